// Turns the bytes a terminal sends into key and mouse events. The decoder is a pure object: it
// keeps back an incomplete sequence until more bytes arrive, and the caller asks it to give up
// waiting (`flush`) when nothing came for a short while, which is how a lone ESC is told from
// the start of a sequence. Known CSI and SS3 sequences are matched longest first; other CSI
// sequences are swallowed; SGR mouse reports and bracketed paste are understood.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "termui/termui.h"

namespace pyx::termui {

using InputEvent = std::variant<KeyMsg, MouseMsg>;

class KeyDecoder {
 public:
  // Decodes as much of the bytes so far as is complete.
  std::vector<InputEvent> feed(std::string_view bytes);

  // Decodes what is kept back as it stands: a lone ESC becomes "esc". A paste in progress keeps
  // waiting for its end.
  std::vector<InputEvent> flush();

  // Whether bytes are kept back that a timeout should flush.
  bool pending() const { return !buffer_.empty() && !inPaste_; }

 private:
  std::vector<InputEvent> decode(bool final);
  // Each decodes at the front of b and returns the bytes used, or 0 to wait for more.
  size_t decodePaste(std::string_view b, std::vector<InputEvent>& out);
  size_t decodeEscape(std::string_view b, std::vector<InputEvent>& out, bool final);
  size_t decodeText(std::string_view b, size_t at, bool alt, std::vector<InputEvent>& out,
                    bool final);

  std::string buffer_;
  bool inPaste_ = false;
  std::string paste_;
};

// A key event as the decoder makes it, for tables and tests.
KeyMsg namedKey(std::string name, bool alt = false);
KeyMsg textKey(std::string text, bool alt = false);
KeyMsg pasteKey(std::string text);

}  // namespace pyx::termui
