/*
 * Breaks styled spans into terminal lines and measures them for layout. Wrapper gathers a pending
 * word and the spaces before it, and flushWord decides which line they go on; splitPreformatted
 * cuts at the width without regard to words. Both write through LineBuilder, which holds the open
 * line and moves it to the output on finish. Pieces refer to spans by index and byte offset, so
 * the spans must stay unchanged until the run ends.
 */
#include "termrender/wrap.h"

#include <algorithm>
#include <cstdint>

#include "sys/utf8.h"
#include "termtext/width.h"

namespace pyx::termrender {

namespace {

// One character of a span: its bytes and columns.
struct Char {
  std::size_t length = 1;
  int width = 1;
};

Char charAt(std::string_view text, std::size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  // ASCII control characters take no columns, a tab included; an invalid UTF-8 sequence takes one.
  if (byte < 0x80) return {1, byte >= 0x20 && byte < 0x7F ? 1 : 0};
  const sys::DecodedChar decoded = sys::decodeUTF8(text.substr(i));
  return {decoded.length, decoded.valid ? termtext::charWidth(decoded.codePoint) : 1};
}

// Bytes [begin, end) of one span.
struct Piece {
  std::uint32_t span = 0;
  std::size_t begin = 0, end = 0;
  int width = 0;
};

// Builds one line at a time, writing a style change only where the look changes.
class LineBuilder {
 public:
  LineBuilder(std::span<const Span> spans, ColourMode mode, std::vector<Line>& out)
      : spans_(spans), mode_(mode), out_(out) {}

  void put(const Piece& piece) {
    const Span& span = spans_[piece.span];
    // Looks are compared by value, so neighbouring spans with equal styles share one style
    // sequence.
    if (!active_ || !(*active_ == span.style)) {
      appendStyle(line_.text, span.style, mode_);
      active_ = &span.style;
    }
    // The first piece with a known source places the whole line: source 100 and a piece beginning
    // at 12 give 112.
    if (line_.source == kNoSource && span.source != kNoSource) {
      line_.source = span.source + piece.begin;
    }
    if (span.link != 0 && piece.width > 0) {
      std::vector<LinkMark>& links = line_.links;
      // A piece that starts where the same link's last mark ends widens that mark, so several
      // linked words on a line share one.
      if (!links.empty() && links.back().link == span.link &&
          links.back().column + links.back().width == line_.width) {
        links.back().width += piece.width;
      } else {
        links.push_back({span.link, line_.width, piece.width});
      }
    }
    line_.text.append(span.text, piece.begin, piece.end - piece.begin);
    line_.width += piece.width;
    started_ = true;
  }

  // With nothing put, this adds a blank line. Clearing active_ makes the next line write its style
  // again, which the reset has ended.
  void finish() {
    if (active_) appendReset(line_.text, mode_);
    out_.push_back(std::move(line_));
    line_ = Line{};
    active_ = nullptr;
    started_ = false;
  }

  bool started() const { return started_; }
  int width() const { return line_.width; }
  const Span& span(std::uint32_t index) const { return spans_[index]; }

 private:
  std::span<const Span> spans_;
  ColourMode mode_;
  std::vector<Line>& out_;
  Line line_;
  const TextStyle* active_ = nullptr;
  bool started_ = false;
};

class Wrapper {
 public:
  Wrapper(std::span<const Span> spans, int width, ColourMode mode, std::vector<Line>& out)
      : spans_(spans), width_(width < 1 ? 1 : width), line_(spans, mode, out) {}

  void run() {
    // The pending word is not flushed between spans, so a word that changes style midway still
    // wraps as one.
    for (std::uint32_t s = 0; s < spans_.size(); ++s) {
      const Span& span = spans_[s];
      const std::string_view text = span.text;
      std::size_t i = 0;
      while (i < text.size()) {
        const char c = text[i];
        // A newline closes the line even when it is empty: "a\n\nb" gives three lines, but "a\n"
        // only one.
        if (c == '\n') {
          flushWord();
          spaces_.clear();
          spaceWidth_ = 0;
          line_.finish();
          afterWide_ = false;
          ++i;
          continue;
        }
        // With keepSpaces a space goes on to charAt and joins the word, so it offers no break.
        if (c == ' ' && !span.keepSpaces) {
          flushWord();
          add(spaces_, s, i, i + 1, 1);
          spaceWidth_ += 1;
          afterWide_ = false;
          ++i;
          continue;
        }
        if (c > ' ' && c < 0x7f) {
          // A run of printable ASCII joins the word at once.
          std::size_t end = i + 1;
          while (end < text.size() && text[end] > ' ' && text[end] < 0x7f) ++end;
          if (afterWide_ && !word_.empty()) flushWord();
          afterWide_ = false;
          const auto width = static_cast<int>(end - i);
          add(word_, s, i, end, width);
          wordWidth_ += width;
          i = end;
          continue;
        }
        const Char ch = charAt(text, i);
        if (ch.width > 0) {
          // Wide characters are break opportunities on both sides.
          if ((ch.width == 2 || afterWide_) && !word_.empty()) flushWord();
          // Zero-width characters leave the flag alone, so a combining mark stays with its wide
          // base and a break can still follow.
          afterWide_ = ch.width == 2;
        }
        add(word_, s, i, i + ch.length, ch.width);
        wordWidth_ += ch.width;
        i += ch.length;
      }
    }
    flushWord();
    if (line_.started()) line_.finish();
  }

 private:
  static void add(std::vector<Piece>& pieces, std::uint32_t span, std::size_t begin,
                  std::size_t end, int width) {
    if (!pieces.empty() && pieces.back().span == span && pieces.back().end == begin) {
      pieces.back().end = end;
      pieces.back().width += width;
    } else {
      pieces.push_back({span, begin, end, width});
    }
  }

  void flushWord() {
    // Returning here keeps the pending spaces, so two spaces in a row add up to a width of 2.
    if (word_.empty()) return;
    if (line_.started()) {
      // Spaces are written only along with the word after them. At width 10 with 6 columns used, a
      // space and a 3-letter word just fit; a 4-letter word moves to the next line and the space
      // is dropped.
      if (spaceWidth_ + wordWidth_ > width_ - line_.width()) {
        line_.finish();
      } else {
        for (const Piece& piece : spaces_) {
          line_.put(piece);
        }
      }
    }
    spaces_.clear();
    spaceWidth_ = 0;
    if (wordWidth_ <= width_ - line_.width()) {
      for (const Piece& piece : word_) line_.put(piece);
    } else {
      splitWord();
    }
    word_.clear();
    wordWidth_ = 0;
  }

  // Places a word wider than the room left, character by character.
  void splitWord() {
    for (const Piece& piece : word_) {
      const std::string_view text = line_.span(piece.span).text;
      std::size_t i = piece.begin;
      while (i < piece.end) {
        const Char ch = charAt(text, i);
        // "abcdefg" at width 3 gives abc, def and an open line holding g. The started() test lets
        // a 2-column character stand alone at width 1 without a blank line before it.
        if (line_.started() && ch.width > 0 && line_.width() + ch.width > width_) line_.finish();
        line_.put({piece.span, i, i + ch.length, ch.width});
        i += ch.length;
      }
    }
  }

  std::span<const Span> spans_;
  int width_;
  LineBuilder line_;
  std::vector<Piece> word_, spaces_;
  int wordWidth_ = 0, spaceWidth_ = 0;
  bool afterWide_ = false;
};

}  // namespace

void appendSpan(std::vector<Span>& spans, const TextStyle& style, std::string_view text,
                bool keepSpaces, std::uint32_t link) {
  if (text.empty()) return;
  if (!spans.empty() && spans.back().style == style && spans.back().keepSpaces == keepSpaces &&
      spans.back().link == link && spans.back().picture.rows == 0) {
    spans.back().text += text;
    return;
  }
  spans.push_back({style, std::string(text), keepSpaces, link});
}

void wrapSpans(std::span<const Span> spans, int width, ColourMode mode, std::vector<Line>& out) {
  Wrapper(spans, width, mode, out).run();
}

// The width needed without wrapping, spaces included: "ab\ncdef" gives 4.
int naturalWidth(std::span<const Span> spans) {
  int widest = 0, current = 0;
  for (const Span& span : spans) {
    const std::string_view text = span.text;
    std::size_t i = 0;
    while (i < text.size()) {
      if (text[i] == '\n') {
        current = 0;
        ++i;
        continue;
      }
      const Char ch = charAt(text, i);
      current += ch.width;
      if (current > widest) widest = current;
      i += ch.length;
    }
  }
  return widest;
}

// Must break where Wrapper::run does, because table columns are sized by it; a result too small
// would let words be split.
int longestWord(std::span<const Span> spans) {
  int longest = 0, word = 0;
  for (const Span& span : spans) {
    const std::string_view text = span.text;
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '\n' || (c == ' ' && !span.keepSpaces)) {
        word = 0;
        ++i;
        continue;
      }
      const Char ch = charAt(text, i);
      // Wide characters break on both sides, as the wrapping does.
      word = ch.width == 2 ? 2 : word + ch.width;
      longest = std::max(longest, word);
      if (ch.width == 2) word = 0;
      i += ch.length;
    }
  }
  return longest;
}

// A newline is no break here, only a zero-width character, so the spans should hold a single
// line's text.
void splitPreformatted(std::span<const Span> spans, int width, ColourMode mode,
                       std::vector<Line>& out) {
  if (width < 1) width = 1;
  LineBuilder line(spans, mode, out);
  for (std::uint32_t s = 0; s < spans.size(); ++s) {
    const std::string_view text = spans[s].text;
    std::size_t i = 0;
    while (i < text.size()) {
      // The longest run of characters that still fits on the current line.
      const std::size_t begin = i;
      int runWidth = 0;
      while (i < text.size()) {
        const Char ch = charAt(text, i);
        // An empty line takes its first character whatever its width, so the loop always moves
        // forward.
        if (ch.width > 0 && line.width() + runWidth + ch.width > width &&
            (line.started() || i > begin)) {
          break;
        }
        runWidth += ch.width;
        i += ch.length;
      }
      if (i > begin) line.put({s, begin, i, runWidth});
      // Text left over means the line is full: "abcdef" at width 4 gives abcd and ef. At a span's
      // end the line stays open for the next span.
      if (i < text.size()) line.finish();
    }
  }
  if (line.started()) line.finish();
}

}  // namespace pyx::termrender
