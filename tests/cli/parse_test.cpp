/*
 * Checks how the command line parser turns an argument list into an Options value or a single
 * error message. The success tests go through one helper that records a failure and hands back the
 * parsed options, so each test can compare fields directly. The error cases call parse themselves
 * and match the message exactly, wording and quoting included. Nothing is run or opened here: file
 * names are plain strings, and no state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include "cli/options.h"

namespace pyx::cli {
namespace {

using Args = std::vector<std::string>;

// A failed parse is recorded with its message and default options are returned, so the caller's
// later checks still run and may fail as well. The error is read only when there is no value.
Options parseOK(const Args& args) {
  auto parsed = parse(args);
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message);
  return parsed.value_or(Options{});
}

// A positional between or after flags keeps its place in args, and a flag after the first
// positional still counts as a flag.
TEST(Parse, DefaultsAndPositionalsAmongFlags) {
  const Options o = parseOK({"a.md", "-print", "b.md"});
  EXPECT_EQ(o.args, (Args{"a.md", "b.md"}));
  EXPECT_TRUE(o.print);
  EXPECT_EQ(o.theme, "auto");
  EXPECT_EQ(o.width, 0);
  EXPECT_FALSE(o.gui || o.watch || o.watchOn || o.toc || o.cdn || o.version || o.help);
}

TEST(Parse, DoubleDashEndsFlags) {
  const Options o = parseOK({"--", "-print", "--"});
  // Only the first "--" is consumed; the second comes after the end of flags and is kept as a
  // positional.
  EXPECT_EQ(o.args, (Args{"-print", "--"}));
  EXPECT_FALSE(o.print);
}

// A lone dash is a positional, not a flag with an empty name, and an empty argument is kept rather
// than dropped.
TEST(Parse, PositionalForms) {
  EXPECT_EQ(parseOK({"-", "", "x"}).args, (Args{"-", "", "x"}));
}

TEST(Parse, ValueFlagsTakeTheNextArgumentWhateverItIs) {
  const Options o = parseOK({"-o", "-print", "a.md"});
  EXPECT_EQ(o.out, "-print");
  EXPECT_FALSE(o.print);
  EXPECT_EQ(o.args, Args{"a.md"});
  EXPECT_EQ(parseOK({"--out", "--"}).out, "--");
  // An inline value, even an empty one, stops the flag from taking the next argument: out stays ""
  // instead of becoming "a.md".
  EXPECT_EQ(parseOK({"-o=", "a.md"}).out, "");
  // The split is at the first equals sign, so "-o=x=y" yields "x=y".
  EXPECT_EQ(parseOK({"-o=x=y"}).out, "x=y");
}

TEST(Parse, AnyNumberOfDashes) {
  EXPECT_TRUE(parseOK({"---gui"}).gui);
  EXPECT_EQ(parseOK({"--theme=light"}).theme, "light");
  EXPECT_EQ(parseOK({"-theme", "light"}).theme, "light");
}

TEST(Parse, SwitchesIgnoreInlineValues) {
  EXPECT_TRUE(parseOK({"-gui=no"}).gui);
  EXPECT_TRUE(parseOK({"-help=anything"}).help);
  EXPECT_TRUE(parseOK({"-h"}).help);
}

TEST(Parse, Integers) {
  EXPECT_EQ(parseOK({"-width", "80"}).width, 80);
  EXPECT_EQ(parseOK({"-width=+7"}).width, 7);
  EXPECT_EQ(parseOK({"-line=-5"}).line, -5);
  EXPECT_EQ(parseOK({"-line=9223372036854775807"}).line, INT64_MAX);
}

// Watching follows -gui unless -watch gives a value, so "-gui -watch=false" ends up off. A bare
// -watch does not take "a.md" as its value.
TEST(Parse, Watch) {
  EXPECT_TRUE(parseOK({"-gui"}).watch);
  EXPECT_FALSE(parseOK({"-gui", "-watch=false"}).watch);
  EXPECT_TRUE(parseOK({"-watch=T"}).watch);
  EXPECT_FALSE(parseOK({"-print"}).watch);
  const Options o = parseOK({"-watch", "a.md"});
  EXPECT_TRUE(o.watch && o.watchOn);
  EXPECT_EQ(o.args, Args{"a.md"});
}

TEST(Parse, Images) {
  EXPECT_TRUE(parseOK({}).images);
  EXPECT_TRUE(parseOK({"-images=false", "--images"}).images);
  EXPECT_FALSE(parseOK({"-images=0", "a.md"}).images);
  const Options o = parseOK({"-images", "a.md"});  // a switch: the next argument is a document
  EXPECT_EQ(o.args, Args{"a.md"});
}

// The inline and the separate form set the same field, so 3 is replaced by 4.
TEST(Parse, LastValueWins) {
  EXPECT_EQ(parseOK({"-width=3", "-width", "4"}).width, 4);
}

// Unknown flags are quoted as typed, dashes included, whereas a missing value names the flag with
// one dash: "--out" is reported as -out.
TEST(Parse, Errors) {
  const struct {
    Args args;
    std::string message;
  } cases[] = {
      {{"-theme", "Dark"}, "flag -theme: \"Dark\" is not one of auto, dark, light"},
      {{"-width=-1"}, "flag -width: -1 must be >= 0"},
      {{"-width="}, "flag -width: parsing \"\": invalid syntax"},
      {{"-width", "12a"}, "flag -width: parsing \"12a\": invalid syntax"},
      {{"-line=99999999999999999999"},
       "flag -line: parsing \"99999999999999999999\": value out of range"},
      {{"-watch=maybe"}, "flag -watch: parsing \"maybe\": invalid syntax"},
      {{"-images=no"}, "flag -images: parsing \"no\": invalid syntax"},
      {{"-x"}, "unknown flag \"-x\" (try pyx -help)"},
      {{"---"}, "unknown flag \"---\" (try pyx -help)"},
      {{"-=x"}, "unknown flag \"-=x\" (try pyx -help)"},
      {{"-Gui"}, "unknown flag \"-Gui\" (try pyx -help)"},
      {{"a.md", "-o"}, "flag -o needs a value"},
      {{"--out"}, "flag -out needs a value"},
      {{"-x", "-o"}, "unknown flag \"-x\" (try pyx -help)"},  // the first error wins
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.args);
    // Ends the test on an unexpected success, because the next line may read the error only when
    // there is no value.
    ASSERT_FALSE(parsed.has_value()) << c.message;
    EXPECT_EQ(parsed.error().message, c.message);
  }
}

TEST(HelpText, IsExactlyTheText) {
  // Descriptions start in column 30 under "usage:" and in column 20 under "flags:"; the last
  // line has no line end.
  EXPECT_EQ(kHelpText,
            "pyx - markdown reader for the terminal and a native window\n"
            "\n"
            "usage:\n"
            "  pyx FILE.md                read in the terminal (TUI)\n"
            "  pyx FILE.md -gui           open in a native window\n"
            "  pyx A.md B.md DIR/         several documents; [ and ] switch\n"
            "  pyx -                      read from stdin (-print only)\n"
            "\n"
            "flags:\n"
            "  -gui             open a native window instead of the TUI\n"
            "  -print           print rendered ANSI to stdout and exit\n"
            "  -o FILE          export a standalone HTML file and exit\n"
            "  -theme NAME      auto (default), dark or light\n"
            "  -width N         wrap width; 0 follows the terminal or window\n"
            "  -watch           reload when the file changes (default on with -gui)\n"
            "  -line N          start near source line N\n"
            "  -toc             open the table of contents pane\n"
            "  -images=false    show pictures as text in the terminal (also PYX_IMAGES=0)\n"
            "  -cdn             let the exported HTML pull mermaid/KaTeX from a CDN\n"
            "  -version         print the version\n"
            "  -h, -help        this text\n"
            "\n"
            "keys (TUI):  j/k scroll  space/b page  g/G top/bottom  / search  n/N next hit\n"
            "             [ ] document  T list  o open in window  r reload  q quit");
}

}  // namespace
}  // namespace pyx::cli
