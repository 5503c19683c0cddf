// Draws a known picture in the terminal it runs in, to look at: what the terminal answered and
// which protocol was chosen, then the picture as print draws it (rows reserved, alt text below)
// and a band of its middle rows alone; with kitty also a band placed from a picture sent once.
// Then the key "e" erases parts of the band (a whole line, spaces, the end of a line) and the
// kitty placement, to show what a terminal keeps; any other key ends it.
// Usage: termimage_show [--dark] [sixel|kitty|iterm2] [PICTURE] (the protocol detected when none
// is named; the built-in picture when none is given; --dark: sixel over black, not white).
// To look at it without a desktop: under xvfb-run -a -s '-noreset -screen 0 1280x1024x24', start
// "xterm -ti vt340 -e termimage_show" (or LIBGL_ALWAYS_SOFTWARE=1 kitty termimage_show) in the
// background and take the screen with "import -window root x.png".
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "sys/fs.h"
#include "termimage/termimage.h"
#include "termtext/escape.h"
#include "termtext/visible.h"

namespace ti = pyx::termimage;

namespace {

constexpr auto kDeadline = std::chrono::milliseconds(1500);

// Quadrants of red, green, blue and yellow, a grey ramp along the bottom and a white square
// in the middle whose right half fades out to transparency.
ti::Picture knownPicture() {
  ti::Picture p;
  p.width = 240;
  p.height = 160;
  p.rgba.resize(static_cast<std::size_t>(p.width) * p.height * 4);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      unsigned char* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
      const bool right = x >= p.width / 2;
      const bool bottom = y >= p.height / 2;
      const unsigned char quadrant[4][3] = {
          {220, 30, 30}, {30, 180, 60}, {30, 60, 220}, {230, 200, 30}};
      const unsigned char* c = quadrant[(bottom ? 2 : 0) + (right ? 1 : 0)];
      px[0] = c[0];
      px[1] = c[1];
      px[2] = c[2];
      px[3] = 255;
      if (y >= p.height - 16) px[0] = px[1] = px[2] = static_cast<unsigned char>(x * 255 / p.width);
      if (x >= 90 && x < 150 && y >= 50 && y < 110) {
        px[0] = px[1] = px[2] = 255;
        if (x >= 120) px[3] = static_cast<unsigned char>(255 - (x - 120) * 255 / 30);
      }
    }
  }
  return p;
}

bool hasDeviceAttributes(std::string_view bytes) {
  for (std::size_t i = bytes.find('\x1b'); i != std::string_view::npos;
       i = bytes.find('\x1b', i + 1)) {
    const std::size_t n = pyx::termtext::scanEscape(bytes.substr(i)).length;
    const std::string_view s = bytes.substr(i, n);
    if (s.starts_with("\x1b[?") && s.ends_with('c')) return true;
  }
  return false;
}

// Writes the queries and the device-attributes request, and reads until its answer or the
// deadline.
std::string ask(int tty, const ti::Environment& env) {
  std::string out;
  for (std::string_view q : ti::queries(env)) out.append(q);
  if (out.empty()) return {};
  out.append("\x1b[c");
  pyx::sys::writeAll(tty, out);
  std::string in;
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!hasDeviceAttributes(in)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd p{tty, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(tty, buffer, sizeof buffer);
    if (n <= 0) break;
    in.append(buffer, static_cast<std::size_t>(n));
  }
  return in;
}

const char* nameOf(ti::Protocol p) {
  switch (p) {
    case ti::Protocol::None:
      return "none";
    case ti::Protocol::Kitty:
      return "kitty";
    case ti::Protocol::Sixel:
      return "sixel";
    case ti::Protocol::ITerm2:
      return "iterm2";
  }
  return "?";
}

std::string up(int rows) {
  return "\x1b[" + std::to_string(rows) + "A";
}

}  // namespace

int main(int argc, char** argv) {
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) {
    std::fprintf(stderr, "termimage_show: no terminal\n");
    return 1;
  }
  termios saved{};
  ::tcgetattr(tty, &saved);
  termios raw = saved;
  cfmakeraw(&raw);
  raw.c_oflag |= OPOST | ONLCR;
  ::tcsetattr(tty, TCSANOW, &raw);

  const ti::Environment env = ti::processEnvironment(true, ::isatty(STDOUT_FILENO) != 0);
  const std::string answers = ask(tty, env);
  const ti::Replies replies = ti::parseReplies(answers);
  ti::Protocol protocol = ti::choose(env, replies);
  winsize size{};
  ::ioctl(tty, TIOCGWINSZ, &size);
  const ti::CellSize cell =
      ti::cellSize(replies, {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel});
  const bool dark = argc > 1 && std::string_view(argv[1]) == "--dark";
  if (dark) {
    --argc;
    ++argv;
  }
  const std::string forced = argc > 1 ? argv[1] : "";
  if (forced == "sixel") protocol = ti::Protocol::Sixel;
  if (forced == "kitty") protocol = ti::Protocol::Kitty;
  if (forced == "iterm2") protocol = ti::Protocol::ITerm2;

  ti::Picture picture = knownPicture();
  if (argc > 2) {
    pyx::sys::Result<ti::Picture> loaded = ti::load(".", argv[2]);
    if (!loaded) {
      ::tcsetattr(tty, TCSANOW, &saved);
      std::fprintf(stderr, "termimage_show: %s\n", loaded.error().message.c_str());
      return 1;
    }
    picture = std::move(*loaded);
  }
  const ti::Fit f = ti::fit(picture.width, picture.height, cell, 60, 40);
  const ti::Picture scaled = ti::scale(picture, f.width, f.height);
  const ti::Rgb background = dark ? ti::Rgb{0, 0, 0} : ti::Rgb{255, 255, 255};

  std::string out = "answers: " + pyx::termtext::visible(answers) + "\n";
  out += "protocol " + std::string(nameOf(ti::choose(env, replies))) + ", drawn with " +
         nameOf(protocol) + "; cell " + std::to_string(cell.width) + "x" +
         std::to_string(cell.height) + "; picture " + std::to_string(f.columns) + "x" +
         std::to_string(f.rows) + " cells\n";
  // As print draws it: the rows reserved, the alt text under them, then the picture drawn into
  // the rows above.
  out += "whole:\n" + std::string(static_cast<std::size_t>(f.rows), '\n') + "alt text\n";
  out += up(f.rows + 1) + ti::encode(scaled, f, protocol, ti::wholeBand(f), background) + "\x1b[" +
         std::to_string(f.rows + 1) + "B";
  const ti::Band middle{1, f.rows - 2};
  out += "rows 1 to " + std::to_string(f.rows - 2) + ":\n" +
         std::string(static_cast<std::size_t>(middle.count), '\n') + up(middle.count) +
         ti::encode(scaled, f, protocol, middle, background) + "\x1b[" +
         std::to_string(middle.count) + "B";
  if (protocol == ti::Protocol::Kitty) {
    out += "kitty, sent once, first two rows placed:\n\n\n" + up(2);
    out += ti::kittyTransmit(scaled, f, 7) + ti::kittyPlace(f, {0, 2}, 7, 1) + "\x1b[2B";
  }
  out += "e: erase, another key: quit";
  pyx::sys::writeAll(tty, out);
  char key = 0;
  if (::read(tty, &key, 1) == 1 && key == 'e') {
    // Back to the band's first row: its first line erased whole, its second overwritten with
    // spaces, its third erased from column 11 on.
    const int kittyRows = protocol == ti::Protocol::Kitty ? 3 : 0;
    out = "\r" + up(middle.count + kittyRows) + "\x1b[2K\n" + std::string(40, ' ') +
          "\r\n\x1b[10C\x1b[K";
    if (protocol == ti::Protocol::Kitty) out += ti::kittyErase(7, 1);
    out += "\x1b[" + std::to_string(middle.count + kittyRows - 2) + "B\r\x1b[Kerased; a key quits";
    pyx::sys::writeAll(tty, out);
    [[maybe_unused]] const ssize_t got = ::read(tty, &key, 1);
  }
  if (protocol == ti::Protocol::Kitty) pyx::sys::writeAll(tty, ti::kittyForget(7));
  pyx::sys::writeAll(tty, "\r\n");
  ::tcsetattr(tty, TCSANOW, &saved);
  return 0;
}
