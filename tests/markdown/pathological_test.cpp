// Hostile inputs: each is large enough that an algorithm quadratic in its size would need
// minutes, and must parse within a bound that only such an algorithm exceeds. They also must
// not crash, and the tree must stay shallow enough for recursive walkers.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <string>

#include "markdown/node.h"

namespace pyx::md {
namespace {

// A linear parse of any input below takes well under a second; quadratic ones take minutes.
constexpr double kSecondsAllowed = 10.0;
// No path from the root may be longer than this, whatever the input.
constexpr int kDepthAllowed = 260;

std::string repeat(std::string_view piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

int depthOf(const Node* root) {
  int depth = 0;
  int deepest = 0;
  walk(root, [&](const Node*, bool entering) {
    depth += entering ? 1 : -1;
    if (depth > deepest) deepest = depth;
    return true;
  });
  return deepest;
}

struct Case {
  const char* name;
  std::function<std::string()> make;
};

const Case kCases[] = {
    {"nested brackets", [] { return repeat("[", 50000) + "a" + repeat("]", 50000); }},
    {"nested images", [] { return repeat("![", 30000) + "a" + repeat("](b)", 30000); }},
    {"nested links", [] { return repeat("[", 30000) + "a" + repeat("](b)", 30000); }},
    {"link openers without closers", [] { return repeat("[a", 100000); }},
    {"link closers without openers", [] { return repeat("a]", 100000); }},
    {"bracket and parenthesis pattern", [] { return repeat("[ (](", 60000); }},
    {"unclosed destinations",
     [] { return repeat("[a](b", 60000) + "\n" + repeat("[a](<b", 60000); }},
    {"unclosed titles", [] { return repeat("[a](b \"c", 60000); }},
    {"emphasis openers without closers", [] { return repeat("*a ", 100000); }},
    {"emphasis closers without openers", [] { return repeat("a* ", 100000); }},
    {"underscore openers", [] { return repeat("_a ", 100000); }},
    {"mismatched delimiters", [] { return repeat("*a_ ", 80000); }},
    {"runs of three", [] { return "a**b" + repeat("c* ", 100000); }},
    {"link openers and emphasis closers", [] { return repeat("[ a_", 80000); }},
    {"nested strong", [] { return repeat("*", 60000) + "a" + repeat("*", 60000); }},
    {"nested strikethrough", [] { return repeat("~~a ", 50000) + repeat(" b~~", 50000); }},
    {"backtick runs of every length",
     [] {
       std::string s;
       for (int i = 1; i < 2000; ++i) s += "e" + repeat("`", i);
       return s;
     }},
    {"one long backtick run", [] { return repeat("`", 200000) + "a"; }},
    {"unclosed comments", [] { return "a " + repeat("<!--", 60000); }},
    {"unclosed declarations and instructions",
     [] {
       return "a " + repeat("<!A ", 40000) + repeat("<?", 40000) + repeat("<![CDATA[", 20000);
     }},
    {"unclosed tags", [] { return "a " + repeat("<a href=\"", 60000); }},
    {"nested block quotes", [] { return repeat("> ", 50000) + "a\n"; }},
    {"many block quote lines", [] { return repeat(repeat("> ", 300) + "a\n", 2000); }},
    {"deeply nested lists",
     [] {
       std::string s;
       for (int i = 0; i < 3000; ++i) s += repeat("  ", i) + "* a\n";
       return s;
     }},
    {"nested ordered lists", [] { return repeat("1. ", 50000) + "a\n"; }},
    {"many reference definitions",
     [] {
       std::string defs;
       std::string uses;
       for (int i = 0; i < 40000; ++i) {
         defs += "[r" + std::to_string(i) + "]: /u" + std::to_string(i) + "\n";
         uses += "[r" + std::to_string(i) + "] ";
       }
       return defs + "\n" + uses + "\n";
     }},
    {"many footnotes",
     [] {
       std::string refs;
       std::string defs;
       for (int i = 0; i < 30000; ++i) {
         refs += "x[^" + std::to_string(i) + "] ";
         defs += "[^" + std::to_string(i) + "]: note\n";
       }
       return refs + "\n\n" + defs;
     }},
    {"wide table",
     [] {
       return repeat("|a", 20000) + "|\n" + repeat("|-", 20000) + "|\n" + repeat("|b|\n", 5000);
     }},
    {"long table", [] { return "|a|b|\n|-|-|\n" + repeat("|c|d|\n", 100000); }},
    {"many setext underlines", [] { return repeat("a\n=\n", 100000); }},
    {"definition list terms", [] { return repeat("term\n: def\n", 50000); }},
    // Entries separated by blank lines close and reopen the list each time.
    {"loose definition list of 5k entries", [] { return repeat("term\n: def\n\n", 5000); }},
    {"loose definition list of 20k entries", [] { return repeat("term\n: def\n\n", 20000); }},
    {"loose definition list of 80k entries", [] { return repeat("term\n: def\n\n", 80000); }},
    {"autolink lookalikes", [] { return repeat("www.a http:/ a@b ", 50000); }},
    {"colons", [] { return repeat(":", 200000); }},
    {"shortcode lookalikes", [] { return repeat(":a", 100000) + repeat(" :smile", 50000); }},
    {"adjacent shortcodes", [] { return repeat(":smile:", 50000); }},
    {"alert quotes", [] { return repeat("> [!NOTE]\n> a\n\n", 30000); }},
    {"one quote of alert markers", [] { return repeat("> [!NOTE]\n", 100000); }},
    {"unclosed front matter", [] { return "---\n" + repeat("a: 1\n", 200000); }},
    {"front matter fences", [] { return repeat("---\n", 100000); }},
    {"carriage returns and nul",
     [] { return repeat(std::string_view("a\r\r\n\0b*\r", 8), 100000); }},
};

class Pathological : public testing::TestWithParam<Case> {};

TEST_P(Pathological, ParsesInLinearTime) {
  std::string source = GetParam().make();
  auto started = std::chrono::steady_clock::now();
  Tree tree = parse(source, Extensions::all());
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_LT(seconds, kSecondsAllowed) << GetParam().name << ": " << source.size() << " bytes";
  EXPECT_LE(depthOf(tree.root()), kDepthAllowed) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, Pathological, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace pyx::md
