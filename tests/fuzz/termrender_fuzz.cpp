// libFuzzer target for the terminal renderer, as print mode and the viewer call it. The last
// byte of the input also picks the width, style, colour and base directory. Checks that the
// text holds no escape sequence but SGR and well-formed OSC 8 hyperlinks, no control character
// but the line end (C0, DEL, C1, bidirectional controls), only valid UTF-8, no escape sequence
// at all without colour, and that the pieces the viewer and print mode stream join to the
// whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "sys/utf8.h"
#include "termrender/ansi.h"

namespace {

using pyx::fuzz::broken;

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

bool isBidiControl(char32_t c) {
  return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// The end of the escape sequence that starts at `at`, which must be SGR (ESC "[" digits and
// separators "m") or an OSC 8 hyperlink (ESC "]8;" parameters ";" URI, ended by ESC "\" or BEL,
// with no control character in parameters or URI).
std::size_t afterSequence(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  if (rest.starts_with("\x1b[")) {
    std::size_t i = 2;
    while (i < rest.size() &&
           ((rest[i] >= '0' && rest[i] <= '9') || rest[i] == ';' || rest[i] == ':')) {
      ++i;
    }
    if (i < rest.size() && rest[i] == 'm') return at + i + 1;
    broken("a CSI sequence other than SGR", text, at);
  }
  if (!rest.starts_with("\x1b]8;")) broken("an escape sequence other than SGR and OSC 8", text, at);
  bool inURI = false;
  for (std::size_t i = 4; i < rest.size();) {
    if (rest[i] == '\a' || rest[i] == '\x1b') {
      if (inURI && rest[i] == '\a') return at + i + 1;
      if (inURI && rest.substr(i).starts_with("\x1b\\")) return at + i + 2;
      broken("a malformed OSC 8 hyperlink", text, at + i);
    }
    if (rest[i] == ';' && !inURI) inURI = true;
    const pyx::sys::DecodedChar decoded = pyx::sys::decodeUTF8(rest.substr(i));
    if (!decoded.valid) broken("invalid UTF-8 in an OSC 8 hyperlink", text, at + i);
    if (isControl(decoded.codePoint)) broken("a control in an OSC 8 hyperlink", text, at + i);
    i += decoded.length;
  }
  broken("an unfinished OSC 8 hyperlink", text, at);
}

void checkTerminalText(std::string_view text, bool colour) {
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\x1b') {
      if (!colour) broken("an escape sequence with colour off", text, i);
      i = afterSequence(text, i);
      continue;
    }
    if (text[i] == '\n') {
      ++i;
      continue;
    }
    const pyx::sys::DecodedChar decoded = pyx::sys::decodeUTF8(text.substr(i));
    if (!decoded.valid) broken("invalid UTF-8", text, i);
    if (isControl(decoded.codePoint)) broken("a control character", text, i);
    if (isBidiControl(decoded.codePoint)) broken("a bidirectional control", text, i);
    i += decoded.length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const unsigned knobs = size > 0 ? data[size - 1] : 0;
  static constexpr std::array<std::int64_t, 8> kWidths = {0, 1, 2, 7, 20, 40, 80, 200};
  const std::int64_t width = kWidths[knobs & 7];
  const std::string_view theme = (knobs & 8) != 0 ? "light" : "dark";
  const bool colour = (knobs & 16) == 0;
  const std::string_view baseDir = (knobs & 32) != 0 ? "/docs/base" : "";

  const std::string whole = pyx::termrender::ansi(source, width, theme, colour, baseDir);
  checkTerminalText(whole, colour);

  const pyx::termrender::Document document(source);
  pyx::termrender::AnsiRendering rendering(document, width, theme, colour, baseDir);
  std::string viewed;
  while (rendering.next(viewed)) {
  }
  pyx::fuzz::requireEqual("the viewer's pieces differ from the whole", whole, viewed);

  std::string printed;
  const auto written =
      pyx::termrender::writeAnsi(std::string(source), width, theme, colour, baseDir,
                                 [&](std::string_view piece) -> pyx::sys::Result<void> {
                                   printed += piece;
                                   return {};
                                 });
  if (!written) broken("print mode's pieces failed", written.error().message, 0);
  pyx::fuzz::requireEqual("print mode's pieces differ from the whole", whole, printed);
  return 0;
}
