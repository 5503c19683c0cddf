#include "sys/sniff.h"

#include <gtest/gtest.h>

#include <string>

namespace pyx::sys {
namespace {

using namespace std::string_literals;

struct SniffCase {
  std::string data;
  std::string_view want;
};

TEST(Sniff, RecognisesTheSignatures) {
  const SniffCase cases[] = {
      // images
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "image/png"},
      {"\xFF\xD8\xFF\xE0\0\x10JFIF"s, "image/jpeg"},
      {"GIF89a\x01\0\x01\0"s, "image/gif"},
      {"GIF87a"s, "image/gif"},
      {"RIFF\x24\0\0\0WEBPVP8 "s, "image/webp"},
      {"BM\x3A\0\0\0"s, "image/bmp"},
      {"\0\0\x01\0\x01\0"s, "image/x-icon"},
      // markup, case-insensitive and after leading white space, ended by space or ">"
      {"  \n<!doctype html>\n<p>x"s, "text/html"},
      {"<HtMl>"s, "text/html"},
      {"<p class=x>"s, "text/html"},
      {"<!-- note -->"s, "text/html"},
      {"\t<?xml version=\"1.0\"?><svg/>"s, "text/xml"},
      {"%PDF-1.7\n"s, "application/pdf"},
      {"%!PS-Adobe-3.0"s, "application/postscript"},
      // byte order marks
      {"\xEF\xBB\xBFhello"s, "text/plain"},
      {"\xFF\xFE\x68\0"s, "text/plain"},
      // audio and video
      {"ID3\x04\0"s, "audio/mpeg"},
      {"OggS\0\x02"s, "application/ogg"},
      {"RIFF\x24\0\0\0WAVEfmt "s, "audio/wave"},
      {"\0\0\0\x18"
       "ftypmp42\0\0\0\0isommp41"s,
       "video/mp4"},
      {"\0\0\0\x18"
       "ftypisom\0\0\0\0iso2mp41"s,
       "video/mp4"},
      {"\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x84webm\x42\x87"s, "video/webm"},
      // archives and fonts
      {"\x1F\x8B\x08\0"s, "application/x-gzip"},
      {"PK\x03\x04\x14\0"s, "application/zip"},
      {"wOF2\0\x01\0\0"s, "font/woff2"},
      {"\0\x01\0\0\0\x0F"s, "font/ttf"},
      // nothing matches
      {"just some words\n"s, "text/plain"},
      {""s, "text/plain"},
      {"abc\x01"
       "def"s,
       "application/octet-stream"},
  };
  for (const SniffCase& c : cases) {
    EXPECT_EQ(sniffMIMEType(c.data), c.want) << testing::PrintToString(c.data);
  }
}

TEST(Sniff, NearMissesFallThrough) {
  const SniffCase cases[] = {
      {"<htmlx>"s, "text/plain"},        // a tag name must end in a space or ">"
      {"<html"s, "text/plain"},          // nor may the input end right after it
      {" %PDF-1.4"s, "text/plain"},      // only markup signatures skip white space
      {"<?XML version"s, "text/plain"},  // the XML prologue is case-sensitive
      {"\x89PNG\r\n"s, "text/plain"},    // a signature cut short does not match
      {"RIFF\x24\0\0\0WEBPXX"s, "application/octet-stream"},
      {"\0\0\0\x18"
       "ftypqt  \0\0\0\0qt  qt  "s,
       "application/octet-stream"},
  };
  for (const SniffCase& c : cases) {
    EXPECT_EQ(sniffMIMEType(c.data), c.want) << testing::PrintToString(c.data);
  }
}

TEST(Sniff, LooksOnlyAtTheFirstBytes) {
  std::string text(kSniffLength, 'a');
  EXPECT_EQ(sniffMIMEType(text + "\x01"), "text/plain");
  text[kSniffLength - 1] = '\x01';
  EXPECT_EQ(sniffMIMEType(text), "application/octet-stream");
}

TEST(Sniff, FindsAnMP3WithoutTag) {
  // The WHATWG frame-size rule reads this header (version bits 11, bit-rate index 9, 44.1 kHz,
  // no padding) as 80000 * 144 / 44100 = 261 bytes; the next header must stand there.
  constexpr std::size_t kFrame = 261;
  std::string frames(kFrame + 4, '\0');
  frames.replace(0, 3, "\xFF\xFB\x90");
  frames.replace(kFrame, 3, "\xFF\xFB\x90");
  EXPECT_EQ(sniffMIMEType(frames), "audio/mpeg");
  frames[kFrame] = 'x';  // no second frame where the first one ends
  EXPECT_EQ(sniffMIMEType(frames), "application/octet-stream");
}

}  // namespace
}  // namespace pyx::sys
