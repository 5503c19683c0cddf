/*
 * Turns the places of pictures in a rendered text into the terminal output that draws them. A
 * sizer made by the store loads, fits and scales a picture when it is first asked about and
 * answers with an id; a place carrying that id later leads the drawing back to the stored entry.
 * Sizing therefore has to come before drawing. Both sides share the entries and the greatest
 * height under one mutex, while the choice of what shows is plain line arithmetic that touches no
 * state.
 */
#include "tui/pictures.h"

#include <algorithm>

namespace pyx::tui {

std::vector<ShownPicture> shownPictures(std::span<const termrender::PicturePlace> places,
                                        std::int64_t top, int rows, int tallest) {
  std::vector<ShownPicture> shown;
  if (rows <= 0) return shown;
  const std::int64_t bottom = top + rows;
  // Places are in line order; those ending above the screen are skipped at once.
  auto it = std::lower_bound(places.begin(), places.end(), top - tallest,
                             [](const termrender::PicturePlace& p, std::int64_t line) {
                               // Near the start of the text the value searched for is negative
                               // (`top` 0 less `tallest` 5 is -5), so lines are compared as signed
                               // 64-bit numbers.
                               return static_cast<std::int64_t>(p.line) < line;
                             });
  for (; it != places.end() && static_cast<std::int64_t>(it->line) < bottom; ++it) {
    const auto first = static_cast<std::int64_t>(it->line);
    const std::int64_t end = first + it->rows;
    if (end <= top) continue;
    const std::int64_t from = std::max(first, top);
    const std::int64_t to = std::min(end, bottom);
    shown.push_back({*it,
                     static_cast<int>(from - top),
                     {static_cast<int>(from - first), static_cast<int>(to - from)}});
  }
  return shown;
}

int PictureStore::tallest() const {
  const std::lock_guard lock(mutex_);
  return tallest_;
}

void PictureStore::setScreenRows(int rows) {
  const std::lock_guard lock(mutex_);
  screenRows_ = rows;
}

termrender::PictureSizer PictureStore::sizer(std::string baseDir) {
  return [this, baseDir = std::move(baseDir)](
             std::string_view destination, int columns) -> std::optional<termrender::PictureCells> {
    // Held through loading and scaling, so two renderings that want the same picture at once do
    // not both add an entry; a drawing waits meanwhile.
    const std::lock_guard lock(mutex_);
    // The zero byte keeps directory "a" with "bc" apart from "ab" with "c". The screen's height is
    // part of the key, so a resize adds entries and leaves the ids already handed out valid.
    auto key = std::make_tuple(baseDir + '\0' + std::string(destination), columns, screenRows_);
    if (const auto found = known_.find(key); found != known_.end()) {
      const termimage::Fit& fit = entries_[found->second - 1].fit;
      return termrender::PictureCells{found->second, fit.columns, fit.rows};
    }
    // A picture that cannot be read keeps its text form, as a remote one does.
    auto picture = termimage::load(baseDir, destination);
    // A failure is not remembered, so the next sizing tries the file again.
    if (!picture) return std::nullopt;
    const termimage::Fit fit =
        termimage::fit(picture->width, picture->height, terminal_.cell, columns, screenRows_);
    if (fit.rows <= 0 || fit.columns <= 0) return std::nullopt;
    entries_.push_back({termimage::scale(*picture, fit.width, fit.height), fit, false, {}});
    // Taken after the entry is added, so the first id is 1 and 0 can mean no picture.
    const auto id = static_cast<std::uint32_t>(entries_.size());
    known_.emplace(std::move(key), id);
    tallest_ = std::max(tallest_, fit.rows);
    return termrender::PictureCells{id, fit.columns, fit.rows};
  };
}

std::string PictureStore::draw(std::span<const termrender::PicturePlace> places, std::int64_t top,
                               int rows) {
  const std::lock_guard lock(mutex_);
  std::string out;
  const bool kitty = terminal_.protocol == termimage::Protocol::Kitty;
  std::vector<std::uint32_t> placed;
  // `tallest_` is read directly because `tallest()` would lock the same mutex again, which a plain
  // mutex does not allow.
  for (const ShownPicture& shown : shownPictures(places, top, rows, tallest_)) {
    const std::uint32_t id = shown.place.id;
    if (id == 0 || id > entries_.size()) continue;
    Entry& entry = entries_[id - 1];
    // Cursor positions count from 1, rows and columns here from 0.
    out += "\x1b[" + std::to_string(shown.row + 1) + ";" + std::to_string(shown.place.column + 1) +
           "H";
    if (kitty) {
      if (!entry.sent) {
        out += termimage::kittyTransmit(entry.scaled, entry.fit, id);
        entry.sent = true;
      }
      // One placement per picture: a picture shown twice on a screen shows at its first place.
      if (std::find(placed.begin(), placed.end(), id) != placed.end()) continue;
      out += termimage::kittyPlace(entry.fit, shown.band, id, 1);
      placed.push_back(id);
    } else if (shown.band.first == 0 && shown.band.count == entry.fit.rows) {
      // Shown whole most of the time, and written again at every move: encoded once.
      if (entry.whole.empty()) {
        entry.whole = termimage::encode(entry.scaled, entry.fit, terminal_.protocol, shown.band,
                                        terminal_.background);
      }
      out += entry.whole;
    } else {
      out += termimage::encode(entry.scaled, entry.fit, terminal_.protocol, shown.band,
                               terminal_.background);
    }
  }
  // With the other protocols nothing is ever added to `placed`, so this loop has nothing to erase.
  for (const std::uint32_t id : placed_) {
    if (std::find(placed.begin(), placed.end(), id) == placed.end()) {
      out += termimage::kittyErase(id, 1);
    }
  }
  placed_ = std::move(placed);
  return out;
}

}  // namespace pyx::tui
