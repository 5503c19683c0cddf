#include "termui/keys.h"

#include <utf8proc.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "termtext/escape.h"

namespace pyx::termui {

namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr std::string_view kMouseStart = "\x1b[<";
// Mouse reports carry exactly button, column and row.
constexpr int kMouseFields = 3;

struct Named {
  const char* suffix;  // what follows the introducer and the parameters
  const char* name;
};

// Keys sent as CSI or SS3 and a final letter; xterm adds modifiers as "CSI 1;m letter".
constexpr Named kLetterKeys[] = {
    {"A", "up"},  {"B", "down"}, {"C", "right"}, {"D", "left"}, {"H", "home"},
    {"F", "end"}, {"P", "f1"},   {"Q", "f2"},    {"R", "f3"},   {"S", "f4"},
};

// Keys sent as "CSI n ~"; modifiers come as "CSI n;m ~".
constexpr Named kTildeKeys[] = {
    {"1", "home"},   {"2", "insert"}, {"3", "delete"}, {"4", "end"},  {"5", "pgup"},
    {"6", "pgdown"}, {"7", "home"},   {"8", "end"},    {"11", "f1"},  {"12", "f2"},
    {"13", "f3"},    {"14", "f4"},    {"15", "f5"},    {"17", "f6"},  {"18", "f7"},
    {"19", "f8"},    {"20", "f9"},    {"21", "f10"},   {"23", "f11"}, {"24", "f12"},
};

// The Linux console's function keys.
constexpr Named kConsoleKeys[] = {
    {"[A", "f1"}, {"[B", "f2"}, {"[C", "f3"}, {"[D", "f4"}, {"[E", "f5"},
};

struct Modifier {
  const char* code;    // xterm's parameter: 1 + (1 shift, 2 alt, 4 ctrl)
  const char* prefix;  // Alt first, as key tables expect "alt+..."
  bool alt;
};

constexpr Modifier kModifiers[] = {
    {"2", "shift+", false},         {"3", "alt+", true},         {"4", "alt+shift+", true},
    {"5", "ctrl+", false},          {"6", "ctrl+shift+", false}, {"7", "alt+ctrl+", true},
    {"8", "alt+ctrl+shift+", true},
};

using SequenceTable = std::map<std::string, KeyMsg, std::less<>>;

SequenceTable buildSequences() {
  SequenceTable t;
  const std::string csi = "\x1b[";
  const std::string ss3 = "\x1bO";
  for (const Named& k : kLetterKeys) {
    const std::string suffix = k.suffix;
    // Unmodified P..S exist only as SS3; CSI P..S mean other things.
    if (suffix < "P") t[csi + suffix] = namedKey(k.name);
    t[ss3 + suffix] = namedKey(k.name);
    for (const Modifier& m : kModifiers) {
      std::string sequence = csi;
      sequence.append("1;").append(m.code).append(suffix);
      t[sequence] = namedKey(std::string(m.prefix) + k.name, m.alt);
    }
  }
  for (const Named& k : kTildeKeys) {
    t[csi + k.suffix + "~"] = namedKey(k.name);
    for (const Modifier& m : kModifiers) {
      t[csi + k.suffix + ";" + m.code + "~"] = namedKey(std::string(m.prefix) + k.name, m.alt);
    }
  }
  for (const Named& k : kConsoleKeys) t[csi + k.suffix] = namedKey(k.name);
  t[csi + "Z"] = namedKey("shift+tab");
  return t;
}

const SequenceTable& sequences() {
  static const SequenceTable kTable = buildSequences();
  return kTable;
}

size_t longestSequence() {
  static const size_t kLongest = [] {
    size_t n = 0;
    for (const auto& [seq, key] : sequences()) n = std::max(n, seq.size());
    return n;
  }();
  return kLongest;
}

// The longest known sequence at the start of b, if any.
const SequenceTable::value_type* matchSequence(std::string_view b) {
  const SequenceTable& table = sequences();
  for (size_t len = std::min(b.size(), longestSequence()); len >= 2; --len) {
    auto it = table.find(b.substr(0, len));
    if (it != table.end()) return &*it;
  }
  return nullptr;
}

// Whether more bytes could still complete b into a known sequence.
bool startsSequence(std::string_view b) {
  const SequenceTable& table = sequences();
  auto it = table.lower_bound(b);
  return it != table.end() && it->first.size() > b.size() && it->first.starts_with(b);
}

KeyMsg controlKey(unsigned char c) {
  switch (c) {
    case 0x00:
      return namedKey("ctrl+@");
    case 0x08:
      return namedKey("backspace");  // terminals set to send ^H for backspace
    case 0x09:
      return namedKey("tab");
    case 0x0d:
      return namedKey("enter");
    case 0x1b:
      return namedKey("esc");
    case 0x1c:
      return namedKey("ctrl+\\");
    case 0x1d:
      return namedKey("ctrl+]");
    case 0x1e:
      return namedKey("ctrl+^");
    case 0x1f:
      return namedKey("ctrl+_");
    case 0x7f:
      return namedKey("backspace");
    default:
      return namedKey(std::string("ctrl+") + static_cast<char>('a' + c - 1));
  }
}

bool isControl(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

// Bytes in a UTF-8 sequence that starts with lead, or 0 when lead cannot start one.
size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

MouseMsg mouseEvent(int code, int column, int row, bool release) {
  MouseMsg m;
  m.x = std::max(column - 1, 0);
  m.y = std::max(row - 1, 0);
  m.shift = (code & 4) != 0;
  m.alt = (code & 8) != 0;
  m.ctrl = (code & 16) != 0;
  const int low = code & 3;
  if (code & 64) {
    constexpr MouseButton kWheel[] = {MouseButton::WheelUp, MouseButton::WheelDown,
                                      MouseButton::WheelLeft, MouseButton::WheelRight};
    m.button = kWheel[low];
  } else if (code & 128) {
    constexpr MouseButton kExtra[] = {MouseButton::Backward, MouseButton::Forward,
                                      MouseButton::None, MouseButton::None};
    m.button = kExtra[low];
  } else {
    constexpr MouseButton kPlain[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right,
                                      MouseButton::None};
    m.button = kPlain[low];
  }
  if (code & 32) {
    m.action = MouseAction::Motion;
  } else if (release) {
    m.action = MouseAction::Release;
  } else {
    m.action = MouseAction::Press;
  }
  return m;
}

// An SGR mouse report "CSI < b ; x ; y M|m" at the start of b: its length (event in out), 0 when
// incomplete, or npos when malformed.
size_t decodeMouse(std::string_view b, std::vector<InputEvent>& out) {
  size_t i = kMouseStart.size();
  while (i < b.size() && (std::isdigit(static_cast<unsigned char>(b[i])) || b[i] == ';')) ++i;
  if (i == b.size()) return 0;
  if (b[i] != 'M' && b[i] != 'm') return std::string_view::npos;
  int fields[kMouseFields] = {};
  std::string_view params = b.substr(kMouseStart.size(), i - kMouseStart.size());
  for (int f = 0; f < kMouseFields; ++f) {
    const size_t semi = params.find(';');
    if ((f < kMouseFields - 1) == (semi == std::string_view::npos)) return std::string_view::npos;
    std::string_view field = params.substr(0, semi);
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), fields[f]);
    if (ec != std::errc() || end != field.data() + field.size()) return std::string_view::npos;
    params = semi == std::string_view::npos ? std::string_view() : params.substr(semi + 1);
  }
  out.emplace_back(mouseEvent(fields[0], fields[1], fields[2], b[i] == 'm'));
  return i + 1;
}

// The length of a complete CSI sequence at the start of b, 0 when it may still be incomplete,
// or npos when a byte that cannot belong to one interrupts it.
size_t csiLength(std::string_view b) {
  size_t i = 2;
  while (i < b.size() && b[i] >= 0x30 && b[i] <= 0x3f) ++i;  // parameters
  while (i < b.size() && b[i] >= 0x20 && b[i] <= 0x2f) ++i;  // intermediates
  if (i == b.size()) return 0;
  if (b[i] >= 0x40 && b[i] <= 0x7e) return i + 1;
  return std::string_view::npos;
}

}  // namespace

KeyMsg namedKey(std::string name, bool alt) {
  KeyMsg k;
  k.type = KeyType::Named;
  k.name = std::move(name);
  k.alt = alt;
  return k;
}

KeyMsg textKey(std::string text, bool alt) {
  KeyMsg k;
  k.type = KeyType::Text;
  k.name = alt ? "alt+" + text : text;
  k.text = std::move(text);
  k.alt = alt;
  return k;
}

KeyMsg pasteKey(std::string text) {
  KeyMsg k;
  k.type = KeyType::Text;
  k.name = "[" + text + "]";
  k.text = std::move(text);
  k.paste = true;
  return k;
}

std::vector<InputEvent> KeyDecoder::feed(std::string_view bytes) {
  buffer_.append(bytes);
  return decode(false);
}

std::vector<InputEvent> KeyDecoder::flush() {
  return decode(true);
}

std::vector<InputEvent> KeyDecoder::decode(bool final) {
  std::vector<InputEvent> out;
  size_t at = 0;
  while (at < buffer_.size()) {
    std::string_view b = std::string_view(buffer_).substr(at);
    const auto c = static_cast<unsigned char>(b[0]);
    size_t used;
    if (inPaste_) {
      used = decodePaste(b, out);
    } else if (c == kEsc) {
      used = decodeEscape(b, out, final);
    } else if (isControl(c)) {
      out.emplace_back(controlKey(c));
      used = 1;
    } else if (c == ' ') {
      out.emplace_back(namedKey(" "));
      used = 1;
    } else {
      used = decodeText(b, 0, false, out, final);
    }
    if (used == 0) break;
    at += used;
  }
  buffer_.erase(0, at);
  return out;
}

size_t KeyDecoder::decodePaste(std::string_view b, std::vector<InputEvent>& out) {
  const size_t end = b.find(kPasteEnd);
  if (end != std::string_view::npos) {
    paste_.append(b.substr(0, end));
    out.emplace_back(pasteKey(std::move(paste_)));
    paste_.clear();
    inPaste_ = false;
    return end + kPasteEnd.size();
  }
  // Keep back a tail that may be the start of the end marker.
  size_t keep = std::min(b.size(), kPasteEnd.size() - 1);
  while (keep > 0 && !kPasteEnd.starts_with(b.substr(b.size() - keep))) --keep;
  paste_.append(b.substr(0, b.size() - keep));
  return b.size() - keep;
}

size_t KeyDecoder::decodeEscape(std::string_view b, std::vector<InputEvent>& out, bool final) {
  if (b.size() == 1) {
    if (!final) return 0;
    out.emplace_back(namedKey("esc"));
    return 1;
  }
  if (b.starts_with(kPasteStart)) {
    inPaste_ = true;
    paste_.clear();
    return kPasteStart.size();
  }
  if (b.starts_with(kMouseStart)) {
    const size_t n = decodeMouse(b, out);
    if (n == 0 && !final) return 0;
    if (n != 0 && n != std::string_view::npos) return n;
  }
  if (const auto* hit = matchSequence(b)) {
    out.emplace_back(hit->second);
    return hit->first.size();
  }
  if (b[1] == ']' || b[1] == 'P' || b[1] == '_' || b[1] == '^' || b[1] == 'X') {
    // A string a terminal sends unasked or late (an answer to a query) is no key. Unfinished,
    // it waits for its end, until the wait gives up: then it was Alt with that key.
    const std::size_t length = termtext::scanEscape(b).length;
    const std::string_view string = b.substr(0, length);
    if (string.size() > 2 && (string.back() == '\a' || string.ends_with("\x1b\\"))) return length;
    if (!final) return 0;
  }
  if (!final && startsSequence(b)) return 0;
  if (b[1] == '[') {
    const size_t n = csiLength(b);
    if (n == 0 && !final) return 0;
    if (n != 0 && n != std::string_view::npos) return n;  // a sequence no key table knows
  }
  if (b[1] == 'O' && b.size() >= 3 && b[2] >= 0x40 && b[2] <= 0x7e) return 3;
  if (b[1] == kEsc) {
    // ESC before a whole sequence is Alt with that key; otherwise it was a lone ESC.
    if (const auto* hit = matchSequence(b.substr(1))) {
      KeyMsg k = hit->second;
      if (!k.alt) k.name = "alt+" + k.name;
      k.alt = true;
      out.emplace_back(std::move(k));
      return 1 + hit->first.size();
    }
    if (!final && (b.size() == 2 || startsSequence(b.substr(1)))) return 0;
    out.emplace_back(namedKey("esc"));
    return 1;
  }
  const auto c = static_cast<unsigned char>(b[1]);
  if (isControl(c) || c == ' ') {
    KeyMsg k = c == ' ' ? namedKey(" ") : controlKey(c);
    k.name = "alt+" + k.name;
    k.alt = true;
    out.emplace_back(std::move(k));
    return 2;
  }
  return decodeText(b, 1, true, out, final);
}

size_t KeyDecoder::decodeText(std::string_view b, size_t at, bool alt, std::vector<InputEvent>& out,
                              bool final) {
  const size_t len = utf8Length(static_cast<unsigned char>(b[at]));
  if (len == 0) return at + 1;  // not UTF-8: drop the byte
  if (b.size() < at + len) {
    for (size_t i = at + 1; i < b.size(); ++i) {
      if ((static_cast<unsigned char>(b[i]) & 0xc0) != 0x80) return at + 1;
    }
    return final ? at + 1 : 0;
  }
  utf8proc_int32_t cp;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(b.data() + at);
  if (utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(len), &cp) != static_cast<long>(len)) {
    return at + 1;
  }
  out.emplace_back(textKey(std::string(b.substr(at, len)), alt));
  return at + len;
}

}  // namespace pyx::termui
