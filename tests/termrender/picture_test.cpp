// Images drawn as pictures: whole blank lines where the picture stands, its alt text under it,
// and its place recorded; the text form wherever no picture is given.
#include <optional>

#include "render_helpers.h"

namespace pyx::termrender {
namespace {

struct Laid {
  std::vector<std::string> lines;
  std::vector<PicturePlace> pictures;
};

// Pictures of 4 x 3 cells for "a.png" and "b c.png", none for anything else.
Laid lay(std::string_view markdown, int width = 40) {
  Renderer renderer(StandardStyle::Dark);
  renderer.setWordWrap(width);
  renderer.setColourMode(ColourMode::None);
  renderer.setPictures(
      [](std::string_view destination, int columns) -> std::optional<PictureCells> {
        EXPECT_GT(columns, 0);
        if (destination == "a.png") return PictureCells{1, 4, 3};
        if (destination == "b c.png") return PictureCells{2, 4, 3};
        return std::nullopt;
      });
  const md::Tree tree = Renderer::parse(markdown);
  BlockRendering blocks = renderer.renderBlocks(tree, markdown);
  std::string text;
  RenderNotes notes;
  while (blocks.next(text)) blocks.takeNotes(notes);
  return {testing::lines(text), notes.pictures};
}

TEST(Pictures, StandOnBlankLinesWithTheirAltTextUnder) {
  const Laid laid = lay("Before ![the alt](a.png) after.\n\n- ![](<b c.png>)\n");
  const std::vector<std::string> want = {"",         "  Before", "",     "", "", "  the alt",
                                         "  after.", "",         "  • ", "", "", "    b c.png"};
  ASSERT_GE(laid.lines.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (i == 8) continue;  // the bullet's line carries the picture's first row
    EXPECT_EQ(laid.lines[i], want[i]) << "line " << i;
  }
  ASSERT_EQ(laid.pictures.size(), 2U);
  EXPECT_EQ(laid.pictures[0].id, 1U);
  EXPECT_EQ(laid.pictures[0].line, 2U);
  EXPECT_EQ(laid.pictures[0].column, 2);
  EXPECT_EQ(laid.pictures[0].rows, 3);
  EXPECT_EQ(laid.pictures[1].id, 2U);
  EXPECT_EQ(laid.pictures[1].column, 4);
}

TEST(Pictures, OthersKeepTheirTextForm) {
  // No picture for the address, in a heading, or without a sizer: the text form as ever.
  const std::string md = "# ![head](a.png)\n\n![gone](missing.png)\n";
  const Laid laid = lay(md);
  EXPECT_TRUE(laid.pictures.empty());
  std::string joined;
  for (const std::string& line : laid.lines) joined += line + "\n";
  EXPECT_EQ(joined, testing::plain(md, 40));
  EXPECT_NE(joined.find("Image: gone → missing.png"), std::string::npos) << joined;
}

}  // namespace
}  // namespace pyx::termrender
