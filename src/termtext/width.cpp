#include "termtext/width.h"

#include <utf8proc.h>

#include "sys/utf8.h"
#include "termtext/escape.h"

namespace pyx::termtext {

namespace {

constexpr char kEsc = '\x1b';
constexpr std::size_t kTabStop = 8;  // columns between tab stops, as terminals set them
constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

bool isC1(char32_t codePoint) {
  return codePoint >= 0x80 && codePoint < 0xA0;
}

bool printableASCII(char c) {
  return c >= 0x20 && c < 0x7f;
}

// Walks a line as a terminal would show it: onText(bytes, columns) for each character shown
// (a tab as spaces, a malformed byte as U+FFFD), onStyle(sequence, kind) for each SGR sequence
// and hyperlink; everything else takes no room and is skipped. Stops when onText returns false.
// With `Runs`, a run of printable ASCII comes as one piece of one column per byte, which callers
// that only copy or count take much faster than a character at a time.
template <bool Runs = false, class Text, class Style>
void walkLine(std::string_view s, Text onText, Style onStyle) {
  std::size_t column = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto byte = static_cast<unsigned char>(s[i]);
    if (byte >= 0x20 && byte < 0x7f) {
      std::size_t end = i + 1;
      if constexpr (Runs) {
        while (end < s.size() && printableASCII(s[end])) ++end;
      }
      if (!onText(s.substr(i, end - i), end - i)) return;
      column += end - i;
      i = end;
      continue;
    }
    if (byte == static_cast<unsigned char>(kEsc)) {
      const EscapeSequence escape = scanEscape(s.substr(i));
      if (escape.style || escape.hyperlink) onStyle(s.substr(i, escape.length), escape);
      i += escape.length;
      continue;
    }
    if (byte == '\t') {
      for (std::size_t spaces = kTabStop - column % kTabStop; spaces > 0; --spaces) {
        if (!onText(std::string_view(" "), 1)) return;
        ++column;
      }
      ++i;
      continue;
    }
    if (byte < 0x20 || byte == 0x7f) {
      ++i;
      continue;
    }
    const sys::DecodedChar decoded = sys::decodeUTF8(s.substr(i));
    if (!decoded.valid) {
      if (!onText(kReplacement, 1)) return;
      ++column;
    } else if (!isC1(decoded.codePoint)) {  // C1 controls act like escapes: nothing shown
      const auto columns = static_cast<std::size_t>(charWidth(decoded.codePoint));
      if (!onText(s.substr(i, decoded.length), columns)) return;
      column += columns;
    }
    i += decoded.length;
  }
}

}  // namespace

int charWidth(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return 1;
  if (codePoint < 0x20 || isC1(codePoint) || codePoint == 0x7F) return 0;
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(codePoint));
  return width < 0 ? 0 : (width > 2 ? 2 : width);
}

std::size_t displayWidth(std::string_view text) {
  std::size_t columns = 0;
  walkLine<true>(
      text,
      [&](std::string_view, std::size_t width) {
        columns += width;
        return true;
      },
      [](std::string_view, const EscapeSequence&) {});
  return columns;
}

std::string fitLine(std::string_view line, std::size_t width) {
  std::string out;
  out.reserve(line.size());
  std::size_t columns = 0;
  bool linked = false;  // a hyperlink is open
  walkLine<true>(
      line,
      [&](std::string_view bytes, std::size_t columnsTaken) {
        if (columns + columnsTaken > width) {
          // Of a run of ASCII, the part that fits.
          if (columnsTaken > 1 && bytes.size() == columnsTaken && printableASCII(bytes[0])) {
            out.append(bytes.substr(0, width - columns));
          }
          return false;
        }
        out.append(bytes);
        columns += columnsTaken;
        return true;
      },
      [&](std::string_view sequence, const EscapeSequence& kind) {
        out.append(sequence);
        if (kind.hyperlink) linked = !endsHyperlink(sequence);
      });
  if (linked) out.append(kHyperlinkEnd);
  return out;
}

std::string decorate(std::string_view line, std::span<const Decoration> decorations) {
  if (decorations.empty()) return std::string(line);
  std::string out;
  out.reserve(line.size() + decorations.size() * 16);
  std::string_view lineStyle;  // the line's own style where the walk is
  std::size_t column = 0;
  std::size_t next = 0;  // the decoration not yet ended
  bool inside = false;
  const auto endDecoration = [&] {
    const Decoration& d = decorations[next];
    out.append(d.end);
    if (d.styled) out.append(lineStyle);
    inside = false;
    ++next;
  };
  walkLine(
      line,
      [&](std::string_view bytes, std::size_t columns) {
        // A character of no width belongs with the one before it.
        if (columns > 0) {
          while (!inside && next < decorations.size() &&
                 column >= decorations[next].column + decorations[next].width) {
            ++next;
          }
          if (!inside && next < decorations.size() && column >= decorations[next].column) {
            out.append(decorations[next].start);
            inside = true;
          }
        }
        out.append(bytes);
        column += columns;
        if (inside && column >= decorations[next].column + decorations[next].width) endDecoration();
        return true;
      },
      [&](std::string_view sequence, const EscapeSequence& kind) {
        out.append(sequence);
        if (!kind.style) return;
        lineStyle = sequence;
        if (inside && decorations[next].styled) out.append(decorations[next].start);
      });
  if (inside) endDecoration();
  return out;
}

}  // namespace pyx::termtext
