// Asking the terminal about itself: one round trip that writes any number of queries (the
// background colour, graphics support, the window's size in pixels, ...) followed by a request
// for the primary device attributes, which every terminal answers. The replies are read from the
// terminal itself, never from standard input, with echo off so that nothing of them reaches the
// screen, until the device attributes arrive or a short time runs out: a query the terminal does
// not know costs nothing but the round trip, and a terminal that answers nothing costs the time
// once. The terminal's modes are put back before the function returns.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sys/error.h"

namespace pyx::termui {

// The request for the primary device attributes that closes every round trip.
inline constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
// The background colour query (OSC 11).
inline constexpr std::string_view kBackgroundQuery = "\x1b]11;?\x1b\\";

struct QueryOptions {
  // The terminal to ask; -1 opens the controlling terminal (/dev/tty).
  int terminal = -1;
  // How long to wait for the answers of a terminal that does not answer at all.
  std::chrono::milliseconds timeout{200};
};

// What came back: each reply a whole escape sequence, in the order they arrived, the device
// attributes' reply among them. `answered` is false when the time ran out first.
struct QueryReplies {
  std::vector<std::string> replies;
  bool answered = false;
};

// Whether TERM says the terminal takes nothing but text (unset, empty or "dumb"): such a one is
// neither asked anything nor given hyperlinks.
bool dumbTerminal();

// Writes the queries and the device attributes request and collects the replies. Fails only
// when there is no terminal to ask (none can be opened, or it is not a terminal) or when this
// process is not in the terminal's foreground, where changing its modes would stop it. Bytes
// that are no reply (keys typed meanwhile) are dropped; an interrupt key typed meanwhile is
// raised as SIGINT once the terminal is back as it was.
sys::Result<QueryReplies> queryTerminal(std::span<const std::string_view> queries,
                                        const QueryOptions& options = {});

// The replies in bytes read from a terminal: every whole escape sequence, in order; other bytes
// are skipped. An unfinished sequence at the end is left out.
std::vector<std::string> splitReplies(std::string_view bytes);

// Whether a reply is the answer to the device attributes request (ESC "[?" ... "c").
bool isDeviceAttributes(std::string_view reply);

// The colour of an OSC colour reply with the number `code` (11 for the background), as 0xRRGGBB:
// "rgb:" with one to four hexadecimal digits per channel, or "#" with one to four per channel.
std::optional<std::uint32_t> colourReply(std::string_view reply, int code);

}  // namespace pyx::termui
