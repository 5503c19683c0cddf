// The pictures of the viewer's documents: loaded, fitted and scaled once per picture and width,
// and drawn for the rows of the screen they occupy. With kitty each is sent once and placed,
// moved and erased by its placement; sixel and iTerm2 pictures are written again whenever the
// screen moves, over rows whose text the terminal writes anew first.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "termimage/termimage.h"
#include "termrender/termrender.h"

namespace pyx::tui {

// The terminal the pictures are drawn on.
struct PictureTerminal {
  termimage::Protocol protocol = termimage::Protocol::None;
  termimage::CellSize cell = termimage::kDefaultCellSize;
  termimage::Rgb background;  // what translucent sixel pixels are shown over
};

class PictureStore {
 public:
  explicit PictureStore(PictureTerminal terminal) : terminal_(terminal) {}

  // The sizer for a rendering of a document in `baseDir`; it refers to this store.
  termrender::PictureSizer sizer(std::string baseDir);
  // The screen's height in rows, which bounds a picture's (about half of it).
  void setScreenRows(int rows);
  // The most rows any picture takes.
  int tallest() const;

  // What draws the pictures placed in the text, `top` being the first line shown and `rows` the
  // rows the text takes; kitty placements that no longer show are erased.
  std::string draw(std::span<const termrender::PicturePlace> places, std::int64_t top, int rows);

 private:
  struct Entry {
    termimage::Picture scaled;
    termimage::Fit fit;
    bool sent = false;  // to kitty
    std::string whole;  // its sixel or iTerm2 encoding whole, once made
  };

  PictureTerminal terminal_;
  mutable std::mutex mutex_;  // renderings may size pictures off the loop
  int screenRows_ = 24;
  int tallest_ = 0;
  std::vector<Entry> entries_;  // by id, from 1
  // The id of each picture already fitted: its file, and the columns and rows it was fitted in.
  std::map<std::tuple<std::string, int, int>, std::uint32_t> known_;
  std::vector<std::uint32_t> placed_;  // kitty pictures placed by the last drawing
};

// The pictures placed among lines that show on a screen of `rows` rows from line `top`, none
// taller than `tallest` rows: each one's screen row and the band of its rows that shows.
struct ShownPicture {
  termrender::PicturePlace place;
  int row = 0;  // on the screen
  termimage::Band band;
};
std::vector<ShownPicture> shownPictures(std::span<const termrender::PicturePlace> places,
                                        std::int64_t top, int rows, int tallest);

}  // namespace pyx::tui
