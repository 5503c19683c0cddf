#include "termimage/detect.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "termtext/escape.h"

namespace pyx::termimage {

namespace {

// The kitty query names an image id of its own and a one-pixel picture ("AAAA" is three zero
// bytes); a terminal that speaks the protocol answers with that id and OK without drawing.
constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kKittyAnswer = "i=31;OK";

constexpr std::array<std::string_view, 4> kQueries = {
    kKittyQuery,
    "\x1b[16t",  // the cell size in pixels
    "\x1b[14t",  // the text area in pixels
    "\x1b[18t",  // the text area in cells
};

// Sizes outside these bounds are answers of a terminal that does not know (0) or garbage.
constexpr int kMinCellPixels = 2;
constexpr int kMaxCellPixels = 512;
// Larger parameters are not sizes; clamping keeps the parse free of overflow.
constexpr int kMaxParameter = 1'000'000;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The numeric parameters of a CSI sequence's body (between "ESC [" and the final byte).
std::vector<int> parameters(std::string_view body) {
  std::vector<int> numbers{0};
  for (const char c : body) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = std::min(kMaxParameter, numbers.back() * 10 + (c - '0'));
    }
  }
  return numbers;
}

// A size answer "CSI kind ; height ; width t".
std::optional<CellSize> sizeAnswer(const std::vector<int>& numbers) {
  if (numbers.size() != 3) return std::nullopt;
  return CellSize{numbers[2], numbers[1]};
}

void readCSI(std::string_view sequence, Replies& replies) {
  const char final = sequence.back();
  std::string_view body = sequence.substr(2, sequence.size() - 3);
  if (final == 'c' && body.starts_with('?')) {
    replies.answered = true;
    const std::vector<int> numbers = parameters(body.substr(1));
    // The first parameter is the terminal's class; the ones after it are its features.
    for (std::size_t i = 1; i < numbers.size(); ++i) {
      if (numbers[i] == 4) replies.sixel = true;
    }
    return;
  }
  if (final != 't' || body.empty() || !(body[0] >= '0' && body[0] <= '9')) return;
  const std::vector<int> numbers = parameters(body);
  const std::optional<CellSize> size = sizeAnswer(numbers);
  if (!size) return;
  replies.answered = true;
  switch (numbers[0]) {
    case 6:
      replies.cell = size;
      break;
    case 4:
      replies.textArea = size;
      break;
    case 8:
      replies.textCells = size;
      break;
    default:
      break;
  }
}

void readAPC(std::string_view sequence, Replies& replies) {
  // "ESC _ G keys ; message ESC \"
  if (!sequence.starts_with("\x1b_G") || !sequence.ends_with("\x1b\\")) return;
  replies.answered = true;
  const std::string_view body = sequence.substr(3, sequence.size() - 5);
  if (body == kKittyAnswer) replies.kitty = true;
}

bool plausible(CellSize cell) {
  return cell.width >= kMinCellPixels && cell.width <= kMaxCellPixels &&
         cell.height >= kMinCellPixels && cell.height <= kMaxCellPixels;
}

// Pixels shared out among cells; the remainder is the terminal's border.
std::optional<CellSize> divide(CellSize pixels, CellSize cells) {
  if (cells.width <= 0 || cells.height <= 0) return std::nullopt;
  const CellSize cell{pixels.width / cells.width, pixels.height / cells.height};
  if (!plausible(cell)) return std::nullopt;
  return cell;
}

bool namesITerm2(std::string_view program) {
  return program == "iTerm.app" || program == "WezTerm";
}

}  // namespace

Environment processEnvironment(bool enabled, bool terminal) {
  Environment e;
  e.enabled = enabled;
  e.terminal = terminal;
  e.term = env("TERM");
  e.termProgram = env("TERM_PROGRAM");
  e.multiplexer = !env("TMUX").empty() || !env("STY").empty();
  return e;
}

std::span<const std::string_view> queries(const Environment& env) {
  const bool multiplexed =
      env.multiplexer || env.term.starts_with("screen") || env.term.starts_with("tmux");
  if (!env.enabled || !env.terminal || env.term.empty() || env.term == "dumb" || multiplexed) {
    return {};
  }
  return kQueries;
}

Replies parseReplies(std::string_view bytes) {
  Replies replies;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t esc = bytes.find('\x1b', i);
    if (esc == std::string_view::npos) break;
    const std::size_t length = termtext::scanEscape(bytes.substr(esc)).length;
    const std::string_view sequence = bytes.substr(esc, length);
    if (sequence.size() >= 3 && sequence[1] == '[') readCSI(sequence, replies);
    if (sequence.size() >= 3 && sequence[1] == '_') readAPC(sequence, replies);
    i = esc + length;
  }
  return replies;
}

Protocol choose(const Environment& env, const Replies& replies) {
  if (queries(env).empty() || !replies.answered) return Protocol::None;
  if (replies.kitty) return Protocol::Kitty;
  if (namesITerm2(env.termProgram)) return Protocol::ITerm2;
  if (replies.sixel) return Protocol::Sixel;
  return Protocol::None;
}

CellSize cellSize(const Replies& replies, const WindowSize& window) {
  if (replies.cell && plausible(*replies.cell)) return *replies.cell;
  if (replies.textArea && replies.textCells) {
    const std::optional<CellSize> divided = divide(*replies.textArea, *replies.textCells);
    if (divided) return *divided;
  }
  const std::optional<CellSize> divided =
      divide({window.width, window.height}, {window.columns, window.rows});
  return divided ? *divided : kDefaultCellSize;
}

}  // namespace pyx::termimage
