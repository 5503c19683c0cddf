// The pictures of documents printed to a terminal that draws them: each local picture a
// document names is loaded, fitted and scaled once, and drawn over the blank rows the renderer
// left for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/terminal_facts.h"
#include "termrender/termrender.h"

namespace pyx::app {

class PicturePrinter {
 public:
  explicit PicturePrinter(const TerminalFacts& facts) : facts_(facts) {}

  // The sizer for the renderer, for a document in `baseDir`; it refers to this printer.
  termrender::PictureSizer sizer(std::string baseDir);

  // What draws the picture with the cursor at the start of the line under its last row, leaving
  // the cursor there.
  std::string draw(const termrender::PicturePlace& place) const;

 private:
  struct Drawn {
    termimage::Picture scaled;
    termimage::Fit fit;
  };

  TerminalFacts facts_;
  std::vector<Drawn> pictures_;  // by id, from 1
};

}  // namespace pyx::app
