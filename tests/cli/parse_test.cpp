#include <gtest/gtest.h>

#include "cli/options.h"

namespace pyx::cli {
namespace {

using Args = std::vector<std::string>;

Options parseOK(const Args& args) {
  auto parsed = Parse(args);
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message);
  return parsed.value_or(Options{});
}

TEST(Parse, DefaultsAndPositionalsAmongFlags) {
  const Options o = parseOK({"a.md", "-print", "b.md"});
  EXPECT_EQ(o.Args, (Args{"a.md", "b.md"}));
  EXPECT_TRUE(o.Print);
  EXPECT_EQ(o.Theme, "auto");
  EXPECT_EQ(o.Width, 0);
  EXPECT_FALSE(o.GUI || o.Watch || o.WatchOn || o.TOC || o.CDN || o.Version || o.Help);
}

TEST(Parse, DoubleDashEndsFlags) {
  const Options o = parseOK({"--", "-print", "--"});
  EXPECT_EQ(o.Args, (Args{"-print", "--"}));
  EXPECT_FALSE(o.Print);
}

TEST(Parse, PositionalForms) {
  EXPECT_EQ(parseOK({"-", "", "x"}).Args, (Args{"-", "", "x"}));
}

TEST(Parse, ValueFlagsTakeTheNextArgumentWhateverItIs) {
  const Options o = parseOK({"-o", "-print", "a.md"});
  EXPECT_EQ(o.Out, "-print");
  EXPECT_FALSE(o.Print);
  EXPECT_EQ(o.Args, Args{"a.md"});
  EXPECT_EQ(parseOK({"--out", "--"}).Out, "--");
  EXPECT_EQ(parseOK({"-o=", "a.md"}).Out, "");
  EXPECT_EQ(parseOK({"-o=x=y"}).Out, "x=y");
}

TEST(Parse, AnyNumberOfDashes) {
  EXPECT_TRUE(parseOK({"---gui"}).GUI);
  EXPECT_EQ(parseOK({"--theme=light"}).Theme, "light");
  EXPECT_EQ(parseOK({"-theme", "light"}).Theme, "light");
}

TEST(Parse, SwitchesIgnoreInlineValues) {
  EXPECT_TRUE(parseOK({"-gui=no"}).GUI);
  EXPECT_TRUE(parseOK({"-help=anything"}).Help);
  EXPECT_TRUE(parseOK({"-h"}).Help);
}

TEST(Parse, Integers) {
  EXPECT_EQ(parseOK({"-width", "80"}).Width, 80);
  EXPECT_EQ(parseOK({"-width=+7"}).Width, 7);
  EXPECT_EQ(parseOK({"-line=-5"}).Line, -5);
  EXPECT_EQ(parseOK({"-line=9223372036854775807"}).Line, INT64_MAX);
}

TEST(Parse, Watch) {
  EXPECT_TRUE(parseOK({"-gui"}).Watch);
  EXPECT_FALSE(parseOK({"-gui", "-watch=false"}).Watch);
  EXPECT_TRUE(parseOK({"-watch=T"}).Watch);
  EXPECT_FALSE(parseOK({"-print"}).Watch);
  const Options o = parseOK({"-watch", "a.md"});
  EXPECT_TRUE(o.Watch && o.WatchOn);
  EXPECT_EQ(o.Args, Args{"a.md"});
}

TEST(Parse, LastValueWins) {
  EXPECT_EQ(parseOK({"-width=3", "-width", "4"}).Width, 4);
}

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
      {{"-x"}, "unknown flag \"-x\" (try pyx -help)"},
      {{"---"}, "unknown flag \"---\" (try pyx -help)"},
      {{"-=x"}, "unknown flag \"-=x\" (try pyx -help)"},
      {{"-Gui"}, "unknown flag \"-Gui\" (try pyx -help)"},
      {{"a.md", "-o"}, "flag -o needs a value"},
      {{"--out"}, "flag -out needs a value"},
      {{"-x", "-o"}, "unknown flag \"-x\" (try pyx -help)"},  // the first error wins
  };
  for (const auto& c : cases) {
    const auto parsed = Parse(c.args);
    ASSERT_FALSE(parsed.has_value()) << c.message;
    EXPECT_EQ(parsed.error().message, c.message);
  }
}

TEST(HelpText, LayoutAndEnding) {
  const std::string_view text = helpText;
  EXPECT_TRUE(text.starts_with("pyx - markdown reader for the terminal and a native window\n\n"));
  EXPECT_TRUE(text.ends_with("r reload  q quit"));
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 23u);
  for (int i : {3, 4, 5, 6}) EXPECT_NE(lines[i][29], ' ') << lines[i];
  for (int i : {3, 4, 5, 6}) EXPECT_EQ(lines[i][28], ' ') << lines[i];
  for (int i = 9; i <= 19; ++i) {
    EXPECT_EQ(lines[i][18], ' ') << lines[i];
    EXPECT_NE(lines[i][19], ' ') << lines[i];
  }
}

}  // namespace
}  // namespace pyx::cli
