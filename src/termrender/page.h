// The rendered text as it grows, line by line, under the indentation of the blocks that are
// open (margins, quote bars, list markers). Blocks ask for a blank line between them; blank
// requests merge, so a block never starts or ends a container with an empty line.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "termrender/termrender.h"
#include "termrender/wrap.h"

namespace pyx::termrender {

class Page {
 public:
  // Where the lines go from now on; the page's state (open indentations, a blank line asked
  // for) carries over, so a text written into several outputs reads as one.
  void setOutput(std::string& out) { out_ = &out; }
  // Where the lines' places and link cells are recorded; none records nothing.
  void setNotes(RenderNotes* notes) { notes_ = notes; }
  // The place of lines that say none of their own: the start of the block being written.
  void setBlockSource(std::size_t offset) { blockSource_ = offset; }

  // Writes text outside every indentation (the document's opening and closing line ends).
  void text(std::string_view text);

  // Opens an indentation: `first` goes before the next line written, `rest` before every line
  // after it. Both are styled text of the same width in columns.
  void open(std::string first, std::string rest);
  // Closes the innermost indentation; an item that never wrote a line still shows its marker.
  void close();

  void line(const Line& line);
  void line(std::string_view styledText);

  // Writes the lines a picture covers, blank but for the indentation, and records where it
  // stands.
  void picture(const PictureCells& cells);

  // Asks for one blank line before the next line written.
  void separate();

  // The number of the next line with text, counted from the first written.
  std::size_t nextLine() const { return lines_ + (blankPending_ ? 1 : 0); }

 private:
  struct Indent {
    std::string first, rest;
    std::string firstTrimmed, restTrimmed;  // without trailing spaces, for lines with no text
    int firstWidth = 0, restWidth = 0;      // columns
    bool firstUsed = false;
  };

  void write(std::string_view styledText, std::size_t source, std::span<const LinkMark> links);
  // Writes the indentation of a line and returns its columns.
  int writePrefix();
  void writeBlank();
  // Ends a line whose text came from `source` (or from the block, with kNoSource).
  void endLine(std::size_t source);

  std::string* out_ = nullptr;
  RenderNotes* notes_ = nullptr;
  std::size_t lines_ = 0;  // lines written so far, by every output
  std::size_t blockSource_ = 0;
  std::size_t lastPlace_ = 0;
  int lastIndent_ = 0;  // columns of the last line's indentation
  std::vector<Indent> indents_;
  bool fresh_ = true;  // nothing written since the innermost indentation opened
  bool blankPending_ = false;
  std::size_t blankDepth_ = 0;  // indentations open when the blank was asked for
};

// `text` with trailing spaces removed, looking through the escape sequences around them.
std::string trimTrailingSpaces(std::string_view text);

}  // namespace pyx::termrender
