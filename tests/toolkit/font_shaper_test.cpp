// Shaping with real font files, where they are installed (scripts/setup test installs them).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/font_shaper.h"

namespace pyx::toolkit {
namespace {

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

struct Shaped {
  std::vector<ShapedCluster> clusters;
  std::vector<ShapedGlyph> glyphs;
};

Shaped shape(FontShaper& shaper, const char* path, std::string_view text, bool rightToLeft) {
  Shaped out;
  std::uint32_t font = shaper.open(path, 0);
  EXPECT_NE(font, 0u) << path;
  shaper.shape(font, 20, text, 0, rightToLeft, 1, out.clusters, out.glyphs);
  return out;
}

// The glyph a letter has on its own, isolated.
std::uint32_t alone(FontShaper& shaper, std::string_view letter) {
  Shaped s = shape(shaper, kSans, letter, true);
  return s.glyphs.empty() ? 0 : s.glyphs.front().index;
}

TEST(FontShaperTest, ArabicLettersTakeTheirJoinedForms) {
  if (!std::filesystem::exists(kSans)) GTEST_SKIP() << kSans << " not installed";
  FontShaper shaper;
  std::string word = "سلم";  // seen, lam, meem: initial, medial and final forms
  Shaped s = shape(shaper, kSans, word, true);
  ASSERT_EQ(s.clusters.size(), 3u);
  // In stored order, each cluster one letter of two bytes.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(s.clusters[i].begin, 2 * i);
    EXPECT_EQ(s.clusters[i].end, 2 * i + 2);
    ASSERT_EQ(s.clusters[i].glyphCount, 1u);
    EXPECT_GT(s.clusters[i].advance, 0);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    std::uint32_t joined = s.glyphs[s.clusters[i].firstGlyph].index;
    EXPECT_NE(joined, 0u);
    EXPECT_NE(joined, alone(shaper, word.substr(2 * i, 2))) << "letter " << i;
  }
}

TEST(FontShaperTest, EmojiSequencesAreOneGlyphOfTheColourFont) {
  if (!std::filesystem::exists(kEmoji)) GTEST_SKIP() << kEmoji << " not installed";
  FontShaper shaper;
  for (std::string_view sequence :
       {"\U0001F1EF\U0001F1F5", "\U0001F44D\U0001F3FD",
        "\U0001F468\u200D\U0001F469\u200D\U0001F467", "1\uFE0F\u20E3", "\u2764\uFE0F"}) {
    SCOPED_TRACE(sequence);
    Shaped s = shape(shaper, kEmoji, sequence, false);
    ASSERT_EQ(s.clusters.size(), 1u);
    EXPECT_EQ(s.clusters[0].end, sequence.size());
    ASSERT_EQ(s.glyphs.size(), 1u);
    EXPECT_NE(s.glyphs[0].index, 0u);
  }
}

// Runs of marks far longer than any script needs are shaped in pieces: quickly (one piece of
// 100,000 took HarfBuzz minutes), still covering every byte in order, and with no dotted
// circle standing in for the base that a later piece lacks. In both directions.
TEST(FontShaperTest, ALongRunOfMarksIsShapedInPiecesWithoutDottedCircles) {
  if (!std::filesystem::exists(kSans)) GTEST_SKIP() << kSans << " not installed";
  FontShaper shaper;
  struct Case {
    std::string base;
    std::string mark;
    bool rightToLeft;
  };
  for (const Case& c : {Case{"a", "\u0301", false}, Case{"\u05E9", "\u05B8", true}}) {
    SCOPED_TRACE(c.base);
    std::string text = c.base;
    constexpr std::size_t kMarks = 100000;
    for (std::size_t i = 0; i < kMarks; ++i) text += c.mark;
    text += "b";
    Shaped s = shape(shaper, kSans, text, c.rightToLeft);
    ASSERT_FALSE(s.clusters.empty());
    std::uint32_t at = 0;
    for (const ShapedCluster& cluster : s.clusters) {
      ASSERT_EQ(cluster.begin, at);
      at = cluster.end;
    }
    EXPECT_EQ(at, text.size());
    // Every mark is drawn (a base may take the first into a composed glyph), none beside a
    // dotted circle.
    EXPECT_GE(s.glyphs.size(), kMarks + 1);
    std::uint32_t dottedCircle = alone(shaper, "\u25CC");
    ASSERT_NE(dottedCircle, 0u);
    for (const ShapedGlyph& g : s.glyphs) ASSERT_NE(g.index, dottedCircle);
  }
}

TEST(FontShaperTest, AFileThatIsNotAFontShapesNothing) {
  FontShaper shaper;
  EXPECT_EQ(shaper.open("/nonexistent/font.ttf", 0), 0u);
  std::vector<ShapedCluster> clusters;
  std::vector<ShapedGlyph> glyphs;
  shaper.shape(0, 20, "abc", 0, false, 1, clusters, glyphs);
  EXPECT_TRUE(clusters.empty());
}

}  // namespace
}  // namespace pyx::toolkit
