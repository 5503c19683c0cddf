/*
 * Guesses a MIME type by holding byte signatures and a few structural parsers against the first
 * kSniffLength bytes. sniffMIMEType cuts the input, gathers one candidate from each group and
 * returns the first that is not empty, so the order of the groups is their priority. The tables
 * are walked by firstMatch, which asks matches() about one entry at a time; audioVideoType adds
 * checks for MP4, WebM and MP3 after its table. Input that no group claims is text unless it holds
 * a binary byte. An empty view means "no match" throughout.
 */
#include "sys/sniff.h"

#include <array>
#include <cstdint>

namespace pyx::sys {

namespace {

using namespace std::string_view_literals;

enum class Leading : std::uint8_t { Exact, SkipWhitespace };

// One signature: the input matches when, after the ignored leading bytes, each byte ANDed with
// the mask byte equals the pattern byte. An empty mask means every mask byte is 0xFF.
// `caseless` masks ASCII letters of the pattern with 0xDF; `tagEnd` requires a space or ">"
// right after the pattern.
struct Signature {
  std::string_view pattern;
  // Must be as long as the pattern, since matches() indexes both with the same position. Where a
  // mask byte is 0 the pattern byte must be 0 too, or the signature could never match.
  std::string_view mask;
  std::string_view type;
  Leading leading = Leading::Exact;
  bool caseless = false;
  bool tagEnd = false;
};

// Patterns must be given in capitals: only 'A' to 'Z' are compared without regard to case, so a
// lowercase letter here would match lowercase input alone.
constexpr Signature html(std::string_view pattern) {
  return {pattern, {}, "text/html", Leading::SkipWhitespace, true, true};
}

// Signatures that name a type able to run script; tried first.
constexpr std::array kScriptable = {
    html("<!DOCTYPE HTML"),
    html("<HTML"),
    html("<HEAD"),
    html("<SCRIPT"),
    html("<IFRAME"),
    html("<H1"),
    html("<DIV"),
    html("<FONT"),
    html("<TABLE"),
    html("<A"),
    html("<STYLE"),
    html("<TITLE"),
    html("<B"),
    html("<BODY"),
    html("<BR"),
    html("<P"),
    html("<!--"),
    Signature{"<?xml", {}, "text/xml", Leading::SkipWhitespace},
    Signature{"%PDF-", {}, "application/pdf"},
};

// The sv suffix keeps embedded NULs, at which a plain literal would end. These entries must come
// before the MP3 check, because the bytes FF FE also pass the sync and layer tests of isMP3Header.
// A masked byte must still be present, so a lone three-byte UTF-8 BOM does not match.
constexpr std::array kOther = {
    Signature{"%!PS-Adobe-", {}, "application/postscript"},
    Signature{"\xFE\xFF\0\0"sv, "\xFF\xFF\0\0"sv, "text/plain"},      // UTF-16BE BOM
    Signature{"\xFF\xFE\0\0"sv, "\xFF\xFF\0\0"sv, "text/plain"},      // UTF-16LE BOM
    Signature{"\xEF\xBB\xBF\0"sv, "\xFF\xFF\xFF\0"sv, "text/plain"},  // UTF-8 BOM
};

constexpr std::array kImages = {
    Signature{"\0\0\x01\0"sv, {}, "image/x-icon"},
    Signature{"\0\0\x02\0"sv, {}, "image/x-icon"},
    Signature{"BM", {}, "image/bmp"},
    Signature{"GIF87a", {}, "image/gif"},
    Signature{"GIF89a", {}, "image/gif"},
    Signature{"RIFF\0\0\0\0WEBPVP"sv, "\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFF\xFF\xFF"sv,
              "image/webp"},
    Signature{"\x89PNG\r\n\x1A\n", {}, "image/png"},
    Signature{"\xFF\xD8\xFF", {}, "image/jpeg"},
};

// In RIFF and FORM files bytes 4 to 7 hold a size that differs from file to file, so the mask
// clears them; the four letters at offset 8 tell AVI from WAVE.
constexpr std::array kAudioVideo = {
    Signature{"FORM\0\0\0\0AIFF"sv, "\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFF"sv, "audio/aiff"},
    Signature{"ID3", {}, "audio/mpeg"},
    Signature{"OggS\0"sv, {}, "application/ogg"},
    Signature{"MThd\0\0\0\x06"sv, {}, "audio/midi"},
    Signature{"RIFF\0\0\0\0AVI "sv, "\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFF"sv, "video/avi"},
    Signature{"RIFF\0\0\0\0WAVE"sv, "\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFF"sv, "audio/wave"},
};

// Only the leading bytes count, so document formats built on ZIP come out as application/zip too.
constexpr std::array kArchives = {
    Signature{"\x1F\x8B\x08", {}, "application/x-gzip"},
    Signature{"PK\x03\x04", {}, "application/zip"},
    Signature{"Rar \x1A\x07\0"sv, {}, "application/x-rar-compressed"},
};

// The font signatures of the standard: a font file without extension is better named than
// "application/octet-stream".
constexpr std::array kFonts = {
    Signature{"\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0LP"sv,
              "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xFF\xFF"sv,
              "application/vnd.ms-fontobject"},
    Signature{"\0\x01\0\0"sv, {}, "font/ttf"},
    Signature{"OTTO", {}, "font/otf"},
    Signature{"ttcf", {}, "font/collection"},
    Signature{"wOFF", {}, "font/woff"},
    Signature{"wOF2", {}, "font/woff2"},
};

bool isWhitespaceByte(unsigned char c) {
  return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

// Tab, line feed, form feed, carriage return and ESC (0x1B) are left out, as is everything from
// 0x20 up, so UTF-8 text and text with terminal escapes do not count as binary.
bool isBinaryByte(unsigned char c) {
  return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1A) || (c >= 0x1C && c <= 0x1F);
}

unsigned char byteAt(std::string_view data, std::size_t i) {
  return static_cast<unsigned char>(data[i]);
}

bool matches(const Signature& sig, std::string_view data) {
  std::size_t s = 0;
  if (sig.leading == Leading::SkipWhitespace) {
    while (s < data.size() && isWhitespaceByte(byteAt(data, s))) ++s;
  }
  // s never passes data.size(), so the subtraction cannot wrap, and after this test the loop needs
  // no bounds check.
  if (data.size() - s < sig.pattern.size()) return false;
  for (std::size_t p = 0; p < sig.pattern.size(); ++p, ++s) {
    const auto want = static_cast<unsigned char>(sig.pattern[p]);
    unsigned char mask = sig.mask.empty() ? 0xFF : static_cast<unsigned char>(sig.mask[p]);
    // Clearing bit 0x20 folds lowercase into capitals: 'h' is 0x68, and 0x68 & 0xDF is 0x48, 'H'.
    // Bytes such as '<' or '1' stay exact.
    if (sig.caseless && want >= 'A' && want <= 'Z') mask = 0xDF;
    if ((byteAt(data, s) & mask) != want) return false;
  }
  // Keeps "<B" from matching "<BODY>" or "<BR>", whose next byte is a letter. Input that ends
  // right after the pattern does not match.
  if (sig.tagEnd) return s < data.size() && (data[s] == ' ' || data[s] == '>');
  return true;
}

template <std::size_t N>
std::string_view firstMatch(const std::array<Signature, N>& table, std::string_view data) {
  for (const Signature& sig : table) {
    if (matches(sig, data)) return sig.type;
  }
  return {};
}

// The caller must ensure that four bytes exist from `at`. Widening before the shift keeps a first
// byte of 0x80 or more out of int's sign bit.
std::uint32_t bigEndian32(std::string_view data, std::size_t at) {
  return (std::uint32_t{byteAt(data, at)} << 24) | (std::uint32_t{byteAt(data, at + 1)} << 16) |
         (std::uint32_t{byteAt(data, at + 2)} << 8) | std::uint32_t{byteAt(data, at + 3)};
}

// An ISO base media file whose "ftyp" box names an "mp4" brand.
bool isMP4(std::string_view data) {
  if (data.size() < 12) return false;
  const std::uint32_t boxSize = bigEndian32(data, 0);
  // The whole box must lie inside the cut data, which keeps the reads below in range and refuses a
  // box longer than kSniffLength.
  if (data.size() < boxSize || boxSize % 4 != 0) return false;
  if (data.substr(4, 4) != "ftyp") return false;
  if (data.substr(8, 3) == "mp4") return true;
  // Bytes 12 to 15 hold a version number, not a brand, so the list starts at 16: a box of 24 bytes
  // has further brands at 16 and 20.
  for (std::size_t at = 16; at < boxSize; at += 4) {
    if (data.substr(at, 3) == "mp4") return true;
  }
  return false;
}

// An EBML header whose DocType element (0x42 0x82), within the first 38 bytes, says "webm".
bool isWebM(std::string_view data) {
  if (data.size() < 4 || data.substr(0, 4) != "\x1A\x45\xDF\xA3") return false;
  constexpr std::size_t kSearchEnd = 38;  // the DocType must start this early
  // The body moves iter as well, so after a DocType with another value the search resumes behind
  // its size field.
  for (std::size_t iter = 4; iter < data.size() && iter < kSearchEnd; ++iter) {
    if (data.substr(iter, 2) != "\x42\x82") continue;
    iter += 2;
    if (iter >= data.size()) return false;
    // The element size is a variable-length integer: its length is one plus the number of
    // leading zero bits of its first byte, at most 8.
    std::size_t numberSize = 1;
    // 0x84 has its top bit set, so the size takes one byte; 0x40 means two. Only this length is
    // used, to step over the size; its value is not read.
    for (unsigned mask = 0x80; numberSize < 8 && !(byteAt(data, iter) & mask); mask >>= 1) {
      ++numberSize;
    }
    iter += numberSize;
    if (iter + 4 >= data.size()) return false;
    std::size_t at = iter;
    while (at < data.size() && data[at] == '\0') ++at;  // the value may be zero-padded
    if (data.substr(at, 4) == "webm") return true;
  }
  return false;
}

// Two consecutive MPEG audio frame headers, the second where the first frame's size says.
struct MP3Frame {
  unsigned version = 0, bitrateIndex = 0, sampleRateIndex = 0, pad = 0;
};

constexpr std::array<std::uint32_t, 15> kMP3Rates = {0,      32000,  40000,  48000,  56000,
                                                     64000,  80000,  96000,  112000, 128000,
                                                     160000, 192000, 224000, 256000, 320000};
constexpr std::array<std::uint32_t, 15> kMP25Rates = {0,     8000,   16000,  24000,  32000,
                                                      40000, 48000,  56000,  64000,  80000,
                                                      96000, 112000, 128000, 144000, 160000};
constexpr std::array<std::uint32_t, 3> kSampleRates = {44100, 48000, 32000};

bool isMP3Header(std::string_view data, std::size_t s) {
  if (data.size() < s + 4) return false;
  if (byteAt(data, s) != 0xFF || (byteAt(data, s + 1) & 0xE0) != 0xE0) return false;
  const unsigned layer = (byteAt(data, s + 1) & 0x06) >> 1;
  const unsigned bitrateIndex = (byteAt(data, s + 2) & 0xF0) >> 4;
  const unsigned sampleRateIndex = (byteAt(data, s + 2) & 0x0C) >> 2;
  return layer != 0 && bitrateIndex != 15 && sampleRateIndex != 3;
}

// Call only after isMP3Header accepted the same position: that guarantees the bytes read here and
// keeps both indexes inside the rate tables, which have no entry for bitrate 15 or sample rate 3.
std::size_t mp3FrameSize(std::string_view data, std::size_t s) {
  const MP3Frame frame{(byteAt(data, s + 1) & 0x18u) >> 3, (byteAt(data, s + 2) & 0xF0u) >> 4,
                       (byteAt(data, s + 2) & 0x0Cu) >> 2, (byteAt(data, s + 2) & 0x02u) >> 1};
  const std::uint32_t bitrate =
      (frame.version & 1) ? kMP25Rates[frame.bitrateIndex] : kMP3Rates[frame.bitrateIndex];
  const std::uint32_t freq = kSampleRates[frame.sampleRateIndex];
  const std::uint32_t scale = frame.version == 1 ? 72 : 144;
  return bitrate * scale / freq + frame.pad;
}

bool isMP3WithoutID3(std::string_view data) {
  if (!isMP3Header(data, 0)) return false;
  const std::size_t skipped = mp3FrameSize(data, 0);
  // Bitrate index 0 yields a size of 0 or 1; without the lower bound, size 0 would let the first
  // header confirm itself.
  if (skipped < 4 || skipped > data.size()) return false;
  return isMP3Header(data, skipped);
}

std::string_view audioVideoType(std::string_view data) {
  if (std::string_view type = firstMatch(kAudioVideo, data); !type.empty()) return type;
  if (isMP4(data)) return "video/mp4";
  if (isWebM(data)) return "video/webm";
  if (isMP3WithoutID3(data)) return "audio/mpeg";
  return {};
}

}  // namespace

std::string_view sniffMIMEType(std::string_view data) {
  data = data.substr(0, kSniffLength);
  // The braces run all six searches before the loop starts; the order decides only which result
  // wins.
  for (std::string_view type :
       {firstMatch(kScriptable, data), firstMatch(kOther, data), firstMatch(kImages, data),
        audioVideoType(data), firstMatch(kArchives, data), firstMatch(kFonts, data)}) {
    if (!type.empty()) return type;
  }
  // Empty input matches no signature and skips this loop, so it is reported as text/plain.
  for (char c : data) {
    if (isBinaryByte(static_cast<unsigned char>(c))) return "application/octet-stream";
  }
  return "text/plain";
}

}  // namespace pyx::sys
