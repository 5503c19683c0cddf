/*
 * Tells typed characters from named keys: only a name that is exactly one printable code point
 * counts.
 */
#include "toolkit/events.h"

#include "sys/utf8.h"

namespace pyx::toolkit {

bool KeyEvent::typed() const {
  if (name.empty()) return false;
  sys::DecodedChar d = sys::decodeUTF8(name);
  return d.valid && d.length == name.size() && d.codePoint >= 0x20 && d.codePoint != 0x7F;
}

}  // namespace pyx::toolkit
