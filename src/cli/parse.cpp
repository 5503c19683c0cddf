/*
 * Turns the arguments into an Options value, or into an error at the first one that does not fit.
 * parse walks them once: documents are collected, and flags are split into name and value and
 * looked up in kFlags, where the kind decides how a value is found. Setters write straight into
 * the Options being built, so the last of several equal value flags wins. The default that depends
 * on two flags waits until the loop has ended.
 */
#include <array>
#include <cerrno>
#include <charconv>
#include <optional>

#include "cli/options.h"
#include "sys/quote.h"

namespace pyx::cli {
namespace {

// Truth: alone it means true; "=false" (or another truth value) sets it as given.
enum class FlagKind { Switch, Value, Watch, Truth };

using ValueSetter = sys::Result<void> (*)(Options&, const std::string& value);
using SwitchSetter = void (*)(Options&);
using TruthSetter = void (*)(Options&, bool);

// Only the setter that belongs to the kind is filled in, and parse calls no other; Watch has none,
// as parse handles it itself.
struct Flag {
  std::string_view name;
  FlagKind kind;
  SwitchSetter setSwitch = nullptr;
  ValueSetter setValue = nullptr;
  TruthSetter setTruth = nullptr;
};

// The whole value has to be a decimal number: "12x" stops the conversion early and fails. "+5"
// gives 5, while "+" and "+-5" keep their plus and are rejected.
sys::Result<std::int64_t> parseInteger(std::string_view flag, const std::string& value) {
  const std::string prefix = "flag -" + std::string(flag) + ": parsing " + sys::quote(value);
  std::int64_t result = 0;
  const char* first = value.data();
  const char* last = value.data() + value.size();
  // from_chars takes no leading "+"; a sign is only valid before at least one digit.
  if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
  const auto [end, error] = std::from_chars(first, last, result);
  // Tested before the general error check, which would otherwise report a number too large for 64
  // bits as bad syntax.
  if (error == std::errc::result_out_of_range) return sys::fail(prefix + ": value out of range");
  if (error != std::errc() || end != last || value.empty()) {
    return sys::fail(prefix + ": invalid syntax");
  }
  return result;
}

// Empty for anything outside the two lists, such as "yes"; the caller turns that into an error.
std::optional<bool> parseTruth(std::string_view value) {
  static constexpr std::array<std::string_view, 6> kTruths = {"1",    "t",    "T",
                                                              "TRUE", "true", "True"};
  static constexpr std::array<std::string_view, 6> kFalsehoods = {"0",     "f",     "F",
                                                                  "FALSE", "false", "False"};
  for (auto t : kTruths) {
    if (value == t) return true;
  }
  for (auto f : kFalsehoods) {
    if (value == f) return false;
  }
  return std::nullopt;
}

// The size must equal the number of entries. A larger one would add flags with an empty name and
// null setters, which an argument like "---" would then match.
const std::array<Flag, 14> kFlags = {{
    {"gui", FlagKind::Switch, [](Options& o) { o.gui = true; }},
    {"print", FlagKind::Switch, [](Options& o) { o.print = true; }},
    {"toc", FlagKind::Switch, [](Options& o) { o.toc = true; }},
    {"cdn", FlagKind::Switch, [](Options& o) { o.cdn = true; }},
    {"version", FlagKind::Switch, [](Options& o) { o.version = true; }},
    {"h", FlagKind::Switch, [](Options& o) { o.help = true; }},
    {"help", FlagKind::Switch, [](Options& o) { o.help = true; }},
    {"o", FlagKind::Value, nullptr,
     [](Options& o, const std::string& v) -> sys::Result<void> {
       o.out = v;
       return {};
     }},
    {"out", FlagKind::Value, nullptr,
     [](Options& o, const std::string& v) -> sys::Result<void> {
       o.out = v;
       return {};
     }},
    {"theme", FlagKind::Value, nullptr,
     [](Options& o, const std::string& v) -> sys::Result<void> {
       o.theme = v;
       // The value is already stored at this point, but a failure makes parse return the error
       // instead of the options.
       if (v == "auto" || v == "dark" || v == "light") return {};
       return sys::fail("flag -theme: " + sys::quote(v) + " is not one of auto, dark, light");
     }},
    {"width", FlagKind::Value, nullptr,
     [](Options& o, const std::string& v) -> sys::Result<void> {
       auto width = parseInteger("width", v);
       if (!width) return std::unexpected(width.error());
       if (*width < 0) return sys::fail("flag -width: " + std::to_string(*width) + " must be >= 0");
       o.width = *width;
       return {};
     }},
    {"line", FlagKind::Value, nullptr,
     [](Options& o, const std::string& v) -> sys::Result<void> {
       auto line = parseInteger("line", v);
       if (!line) return std::unexpected(line.error());
       o.line = *line;
       return {};
     }},
    {"watch", FlagKind::Watch},
    {"images", FlagKind::Truth, nullptr, nullptr, [](Options& o, bool on) { o.images = on; }},
}};

const Flag* findFlag(std::string_view name) {
  for (const auto& flag : kFlags) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

}  // namespace

sys::Result<Options> parse(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // Whatever follows is a document, even "-gui"; the + 1 skips the "--" itself.
      options.args.insert(options.args.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          args.end());
      break;
    }
    if (arg == "-" || arg.empty() || arg.front() != '-') {
      options.args.push_back(arg);
      continue;
    }
    std::string_view rest(arg);
    // An argument of dashes alone, such as "---", leaves an empty name and ends as an unknown
    // flag.
    rest.remove_prefix(rest.find_first_not_of('-') == std::string_view::npos
                           ? rest.size()
                           : rest.find_first_not_of('-'));
    std::string_view name = rest;
    std::optional<std::string> inlineValue;
    // The first "=" splits, so "-o=a=b" has the value "a=b". "-o=" has an empty value, which is
    // not the same as none.
    if (const std::size_t eq = rest.find('='); eq != std::string_view::npos) {
      name = rest.substr(0, eq);
      inlineValue = std::string(rest.substr(eq + 1));
    }
    const Flag* flag = findFlag(name);
    if (!flag) return sys::fail("unknown flag " + sys::quote(arg) + " (try pyx -help)");
    switch (flag->kind) {
      case FlagKind::Switch:
        flag->setSwitch(options);
        break;
      case FlagKind::Watch:
        options.watchOn = true;
        // The next argument is never taken as the value: in "-watch false", "false" is a document.
        if (!inlineValue) {
          options.watch = true;
        } else if (const auto truth = parseTruth(*inlineValue)) {
          options.watch = *truth;
        } else {
          return sys::fail("flag -watch: parsing " + sys::quote(*inlineValue) + ": invalid syntax");
        }
        break;
      case FlagKind::Truth: {
        bool truth = true;
        if (inlineValue) {
          const std::optional<bool> parsed = parseTruth(*inlineValue);
          if (!parsed) {
            return sys::fail("flag -" + std::string(name) + ": parsing " +
                             sys::quote(*inlineValue) + ": invalid syntax");
          }
          truth = *parsed;
        }
        flag->setTruth(options, truth);
        break;
      }
      case FlagKind::Value: {
        if (!inlineValue) {
          if (i + 1 >= args.size()) {
            return sys::fail("flag -" + std::string(name) + " needs a value");
          }
          // Advancing i keeps the loop from seeing the value again. It is taken even with a
          // leading dash, so "-width -5" reaches the setter and fails its range check.
          inlineValue = args[++i];
        }
        if (auto set = flag->setValue(options, *inlineValue); !set) {
          return std::unexpected(set.error());
        }
        break;
      }
    }
  }
  // Done after the loop so that flag order does not matter: "-watch=false -gui" and "-gui
  // -watch=false" both leave watching off.
  if (options.gui && !options.watchOn) options.watch = true;
  return options;
}

}  // namespace pyx::cli
