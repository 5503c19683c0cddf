/*
 * Turns the pictures a document names into scaled copies, then into the escape sequences that show
 * them. The sizer runs first, while the renderer lays out rows, and files each picture under an
 * id; draw later finds it by that id.
 */
#include "app/print_pictures.h"

#include <algorithm>

namespace pyx::app {

termrender::PictureSizer PicturePrinter::sizer(std::string baseDir) {
  return [this, baseDir = std::move(baseDir)](
             std::string_view destination, int columns) -> std::optional<termrender::PictureCells> {
    // Zero columns means the width is unknown, so the renderer's own limit stands.
    if (facts_.columns > 0) columns = std::min(columns, facts_.columns);
    // A picture that cannot be read keeps its text form, as a remote one does.
    auto picture = termimage::load(baseDir, destination);
    if (!picture) return std::nullopt;
    const termimage::Fit fit =
        termimage::fit(picture->width, picture->height, facts_.cell, columns, facts_.rows);
    if (fit.rows <= 0 || fit.columns <= 0) return std::nullopt;
    pictures_.push_back({termimage::scale(*picture, fit.width, fit.height), fit});
    // The size after the push is the id, so the first picture gets 1 and 0 never names one.
    // Entries are only appended, which keeps earlier ids valid.
    return termrender::PictureCells{static_cast<std::uint32_t>(pictures_.size()), fit.columns,
                                    fit.rows};
  };
}

std::string PicturePrinter::draw(const termrender::PicturePlace& place) const {
  if (place.id == 0 || place.id > pictures_.size() || place.rows <= 0) return {};
  const Drawn& drawn = pictures_[place.id - 1];
  // With 3 rows at column 2 this goes up 3, to the line start and right 2. Column 0 is left out
  // below because terminals take a zero count as one.
  std::string out = "\x1b[" + std::to_string(place.rows) + "A\r";
  if (place.column > 0) out += "\x1b[" + std::to_string(place.column) + "C";
  out += termimage::encode(drawn.scaled, drawn.fit, facts_.protocol,
                           termimage::wholeBand(drawn.fit), facts_.background);
  out += "\x1b[" + std::to_string(place.rows) + "B\r";
  return out;
}

}  // namespace pyx::app
