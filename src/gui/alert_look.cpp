/*
 * Draws the alert icons from a table of shapes, kIcons, with one row for each kind. Both the
 * colour role and the drawing come from shapeOf, so a new kind needs just a new row to get both.
 * Points and radii stay in grid units until draw scales them to the widget's side, and the colour
 * is asked of the context on every draw.
 */
#include "gui/alert_look.h"

#include <array>
#include <span>

#include "toolkit/draw_context.h"

namespace pyx::gui {

namespace {

namespace tk = toolkit;

// Icons on a 16 by 16 grid: a closed outline, a ring, a stroke and a dot, each optional.
constexpr float kGrid = 16;
constexpr float kStroke = 1.5f;

struct Ring {
  tk::Point centre;
  float radius = 0;  // none when 0
};

struct IconShape {
  md::AlertType type;
  std::string_view role;
  // A view, not a copy: the points must outlive the table, as the arrays below do by having static
  // storage.
  std::span<const tk::Point> outline;  // closed
  Ring ring;
  std::array<tk::Point, 2> stroke;
  tk::Point dot;  // none at the origin
};

constexpr std::array<tk::Point, 0> kNoOutline{};
// The bulb: the sides narrowing to its neck, the top a half circle.
constexpr std::array kBulb{
    tk::Point{6, 11.5f},     tk::Point{5.6f, 10.2f},   tk::Point{4.3f, 8.5f},
    tk::Point{3.75f, 6.5f},  tk::Point{4.32f, 4.38f},  tk::Point{5.88f, 2.82f},
    tk::Point{8, 2.25f},     tk::Point{10.12f, 2.82f}, tk::Point{11.68f, 4.38f},
    tk::Point{12.25f, 6.5f}, tk::Point{11.7f, 8.5f},   tk::Point{10.4f, 10.2f},
    tk::Point{10, 11.5f},
};
constexpr std::array kBubble{
    tk::Point{2.25f, 2.75f},  tk::Point{13.75f, 2.75f}, tk::Point{13.75f, 11.25f},
    tk::Point{8, 11.25f},     tk::Point{4.75f, 13.75f}, tk::Point{4.75f, 11.25f},
    tk::Point{2.25f, 11.25f},
};
constexpr std::array kTriangle{tk::Point{8, 2}, tk::Point{14.5f, 13.5f}, tk::Point{1.5f, 13.5f}};
constexpr std::array kOctagon{
    tk::Point{5.4f, 1.75f},   tk::Point{10.6f, 1.75f},  tk::Point{14.25f, 5.4f},
    tk::Point{14.25f, 10.6f}, tk::Point{10.6f, 14.25f}, tk::Point{5.4f, 14.25f},
    tk::Point{1.75f, 10.6f},  tk::Point{1.75f, 5.4f},
};

constexpr std::array kIcons{
    IconShape{md::AlertType::Note,
              "alertNote",
              kNoOutline,
              {{8, 8}, 6.25f},
              {tk::Point{8, 7.25f}, tk::Point{8, 11.25f}},
              {8, 4.9f}},
    IconShape{md::AlertType::Tip,
              "alertTip",
              kBulb,
              {},
              {tk::Point{6.25f, 14}, tk::Point{9.75f, 14}},
              {}},
    IconShape{md::AlertType::Important,
              "alertImportant",
              kBubble,
              {},
              {tk::Point{8, 5}, tk::Point{8, 7.75f}},
              {8, 9.4f}},
    IconShape{md::AlertType::Warning,
              "alertWarning",
              kTriangle,
              {},
              {tk::Point{8, 6.25f}, tk::Point{8, 9.5f}},
              {8, 11.5f}},
    IconShape{md::AlertType::Caution,
              "alertCaution",
              kOctagon,
              {},
              {tk::Point{8, 4.75f}, tk::Point{8, 8.5f}},
              {8, 10.9f}},
};

// A type without a row gets the first one, the note, so the reference returned is always valid.
// This relies on kIcons not being empty.
const IconShape& shapeOf(md::AlertType type) {
  for (const IconShape& s : kIcons) {
    if (s.type == type) return s;
  }
  return kIcons.front();
}

}  // namespace

std::string_view alertColorRole(md::AlertType type) {
  return shapeOf(type).role;
}

void AlertIcon::draw(tk::DrawContext& ctx) const {
  const IconShape& shape = shapeOf(type_);
  tk::Color color = ctx.color(shape.role);
  float unit = side_ / kGrid;
  float width = kStroke * unit;
  auto at = [&](tk::Point p) { return tk::Point{p.x * unit, p.y * unit}; };
  for (std::size_t i = 0; i < shape.outline.size(); ++i) {
    // The remainder joins the last point to the first: for the triangle, i = 2 draws from point 2
    // to point 0. An empty outline skips the loop, so there is no division by zero.
    ctx.line(at(shape.outline[i]), at(shape.outline[(i + 1) % shape.outline.size()]), color, width);
  }
  if (shape.ring.radius > 0) {
    float r = shape.ring.radius * unit;
    tk::Point c = at(shape.ring.centre);
    // A square whose corner radius is half its side comes out as a circle. The note's ring,
    // centred on 8 with radius 6.25, spans 1.75 to 14.25 on the grid.
    ctx.strokeRect({{c.x - r, c.y - r}, {2 * r, 2 * r}}, color, width, r);
  }
  // Drawn without a test, so each row of kIcons has to give a stroke.
  ctx.line(at(shape.stroke[0]), at(shape.stroke[1]), color, width);
  // Only x is tested, so a dot must lie to the right of the grid's left edge to appear.
  if (shape.dot.x > 0) {
    // The dot is one and a half line widths across: on a 16-unit icon the line is 1.5 wide and the
    // dot 2.25.
    float r = width * 0.75f;
    tk::Point c = at(shape.dot);
    ctx.fillRect({{c.x - r, c.y - r}, {2 * r, 2 * r}}, color, r);
  }
}

}  // namespace pyx::gui
