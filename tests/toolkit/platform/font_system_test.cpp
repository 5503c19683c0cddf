// The window's fonts without a window: what makes them build their atlas again. Each build
// costs tens of milliseconds, and the first one runs beside the window's start, so a build
// asked for again by the same text would be paid on the first frame.
#include "toolkit/platform/font_system.h"

#include <gtest/gtest.h>

#include <vector>

namespace pyx::toolkit::detail {
namespace {

const std::vector<FontKey> kKeys = {{FontFace::Sans, 14}, {FontFace::SansBold, 24}};

std::vector<char32_t> latinAndGreek() {
  std::vector<char32_t> cps;
  for (char32_t c = 0x20; c < 0x7F; ++c) cps.push_back(c);
  for (char32_t c = 0x391; c <= 0x3C9; ++c) cps.push_back(c);
  return cps;
}

TEST(FontSystemTest, AnnouncingTheSameTextAgainBuildsNothingMore) {
  FontSystem fonts(8192);
  std::vector<char32_t> cps = latinAndGreek();
  fonts.prepare({kKeys, cps}, false);
  EXPECT_TRUE(fonts.hasPending());
  fonts.rebuild();
  EXPECT_FALSE(fonts.needsRebuild());

  fonts.prepare({kKeys, cps}, false);
  EXPECT_FALSE(fonts.hasPending());
  EXPECT_FALSE(fonts.needsRebuild());

  // A new size, or forgetting what was built (a zoom), does ask for a build.
  fonts.prepare({{{FontKey{FontFace::Sans, 18}}}, cps}, false);
  EXPECT_TRUE(fonts.hasPending());
  fonts.rebuild();
  fonts.prepare({kKeys, cps}, true);
  EXPECT_TRUE(fonts.needsRebuild());
}

// A face first met while measuring (not announced) is built with the document's characters;
// announcing the same document again afterwards, as a reload does, builds nothing more.
TEST(FontSystemTest, AFaceMetLaterIsNotBuiltAgainByTheNextAnnouncement) {
  FontSystem fonts(8192);
  std::vector<char32_t> cps = latinAndGreek();
  fonts.prepare({kKeys, cps}, false);
  fonts.rebuild();
  fonts.glyph({FontFace::MonoBold, 12}, 'a');  // met while measuring
  EXPECT_TRUE(fonts.needsRebuild());
  fonts.rebuild();
  fonts.prepare({kKeys, cps}, false);
  EXPECT_FALSE(fonts.needsRebuild());
}

TEST(FontSystemTest, AnAtlasBuiltForAGuessedTextureLimitIsBuiltAgainOnlyWhenItMustBe) {
  std::vector<char32_t> cps = latinAndGreek();
  FontSystem fonts(8192);
  fonts.prepare({kKeys, cps}, false);
  fonts.rebuild();
  ASSERT_GT(fonts.atlas()->TexWidth, 64);

  fonts.setMaxTextureSize(16384);  // room to spare: kept
  EXPECT_FALSE(fonts.needsRebuild());
  fonts.setMaxTextureSize(64);  // too small for it
  EXPECT_TRUE(fonts.needsRebuild());

  // Built with glyphs left out for lack of room: a larger limit builds them in.
  FontSystem cramped(64);
  cramped.prepare({kKeys, cps}, false);
  cramped.rebuild();
  EXPECT_FALSE(cramped.needsRebuild());
  cramped.setMaxTextureSize(8192);
  EXPECT_TRUE(cramped.needsRebuild());
}

// Headings' large sizes hold the headings' characters only, not the whole document's; a size
// that running text shares gets everything.
TEST(FontSystemTest, SizesAnnouncedForAFewCharactersHoldOnlyThose) {
  FontSystem fonts(8192);
  std::vector<char32_t> cps = latinAndGreek();
  const std::vector<FontKey> running = {{FontFace::Sans, 14}};
  const std::vector<FontKey> headings = {{FontFace::SansBold, 30}, {FontFace::Sans, 14}};
  const std::vector<char32_t> inHeadings = {0x3A9};  // Omega
  fonts.prepare({running, cps, headings, inHeadings}, false);
  fonts.rebuild();
  fonts.glyph({FontFace::SansBold, 30}, 0x3A9);
  fonts.glyph({FontFace::Sans, 14}, 0x3B1);  // alpha
  EXPECT_FALSE(fonts.needsRebuild());
  fonts.glyph({FontFace::SansBold, 30}, 0x3B1);  // only in running text
  EXPECT_TRUE(fonts.needsRebuild());
}

// ImGui gives every font of the atlas a look-up table as long as its highest code point. Text
// that is drawn from the shaper's glyphs (marks, variation selectors) must not lengthen them,
// nor make the atlas build again when it is measured.
TEST(FontSystemTest, TextDrawnFromTheShaperStaysOutOfTheAtlas) {
  FontSystem fonts(8192);
  std::vector<char32_t> cps = latinAndGreek();
  cps.insert(cps.end(), {0x0301, 0xFE0F});
  fonts.prepare({kKeys, cps}, false);
  fonts.rebuild();
  for (const ImFont* font : fonts.atlas()->Fonts) {
    EXPECT_LT(font->IndexLookup.Size, 0x3000);
  }
  fonts.glyph(kKeys[0], 0xFE0F);
  fonts.glyph(kKeys[0], 0x0301);
  EXPECT_FALSE(fonts.needsRebuild());
}

}  // namespace
}  // namespace pyx::toolkit::detail
