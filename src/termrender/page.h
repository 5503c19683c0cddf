// The rendered text as it grows, line by line, under the indentation of the blocks that are
// open (margins, quote bars, list markers). Blocks ask for a blank line between them; blank
// requests merge, so a block never starts or ends a container with an empty line.
#pragma once

#include <string>
#include <vector>

#include "termrender/wrap.h"

namespace pyx::termrender {

class Page {
 public:
  // Where the lines go from now on; the page's state (open indentations, a blank line asked
  // for) carries over, so a text written into several outputs reads as one.
  void setOutput(std::string& out) { out_ = &out; }

  // Opens an indentation: `first` goes before the next line written, `rest` before every line
  // after it. Both are styled text of the same width in columns.
  void open(std::string first, std::string rest);
  // Closes the innermost indentation; an item that never wrote a line still shows its marker.
  void close();

  void line(const Line& line);
  void line(std::string_view styledText);

  // Asks for one blank line before the next line written.
  void separate();

 private:
  struct Indent {
    std::string first, rest;
    std::string firstTrimmed, restTrimmed;  // without trailing spaces, for lines with no text
    bool firstUsed = false;
  };

  void writePrefix();
  void writeBlank();

  std::string* out_ = nullptr;
  std::vector<Indent> indents_;
  bool fresh_ = true;  // nothing written since the innermost indentation opened
  bool blankPending_ = false;
  std::size_t blankDepth_ = 0;  // indentations open when the blank was asked for
};

// `text` with trailing spaces removed, looking through the escape sequences around them.
std::string trimTrailingSpaces(std::string_view text);

}  // namespace pyx::termrender
