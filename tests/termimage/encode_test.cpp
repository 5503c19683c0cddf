/*
 * Encodes small pictures for sixel, kitty and iTerm2 and checks the result, mostly by decoding it
 * again and comparing pixels. A Fit gives the picture's size in cells and pixels, and a Band picks
 * the rows of cells to draw, so most expectations turn cell rows into pixel rows by the cell
 * height. Sixel output is compared after blending over the background, whereas kitty and iTerm2
 * must receive the original colours with their alpha. The known picture ends halfway through its
 * last row of cells, which exercises cutting in the first case and padding in the other two.
 */
#include "termimage/encode.h"

#include <gtest/gtest.h>
#include <sixel.h>
#include <stb_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sys/base64.h"

namespace pyx::termimage {
namespace {

constexpr CellSize kCell{4, 4};
// Not black, so a transparent pixel blended over it differs from one merely left at zero.
constexpr Rgb kBackground{0, 0, 64};

// 12 x 10 pixels (3 x 3 cells of 4 x 4, the last row of cells half full): red, green, blue and
// white columns of three pixels, with a transparent bottom-right corner and a translucent one
// at the top left.
Picture known() {
  Picture p{12, 10, {}};
  const std::uint8_t columns[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const std::uint8_t* c = columns[x / 3];
      std::uint8_t alpha = 255;
      // Covers x 9 to 11 and y 8 to 9, the part of the white column that lies in the last row of
      // cells.
      if (x >= 9 && y >= 8) alpha = 0;
      if (x == 0 && y == 0) alpha = 128;
      p.rgba.insert(p.rgba.end(), {c[0], c[1], c[2], alpha});
    }
  }
  return p;
}

// Columns and rows come first, then pixels. Ten pixel rows over cells of height 4 are 2.5 cells,
// rounded up to 3.
Fit knownFit() {
  return {3, 3, 12, 10, kCell};
}

// Where pixel (x, y) of a picture begins.
std::size_t at(const Picture& p, int x, int y) {
  // The cast comes first so that the multiplication is done in size_t and not in int.
  return (static_cast<std::size_t>(y) * p.width + x) * 4;
}

// The colour that pixel (x, y) of the known picture shows over kBackground.
std::array<int, 3> shown(const Picture& p, int x, int y) {
  const std::uint8_t* px = &p.rgba[at(p, x, y)];
  const int under[3] = {kBackground.red, kBackground.green, kBackground.blue};
  // Adding 127 rounds to the nearest level. Pixel (0, 0) is red with alpha 128: red gives (255 *
  // 128 + 127) / 255 = 128 and blue gives (64 * 127 + 127) / 255 = 32.
  return {(px[0] * px[3] + under[0] * (255 - px[3]) + 127) / 255,
          (px[1] * px[3] + under[1] * (255 - px[3]) + 127) / 255,
          (px[2] * px[3] + under[2] * (255 - px[3]) + 127) / 255};
}

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<std::array<int, 3>> pixels;
};

// Decodes the one sixel image in a drawing with libsixel's own decoder.
Decoded decodeSixel(const std::string& drawing) {
  const std::size_t start = drawing.find("\x1bP");
  const std::size_t end = drawing.find("\x1b\\", start);
  EXPECT_NE(start, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  // The two extra bytes keep the terminator, ESC and a backslash, in the image passed to the
  // decoder.
  std::string image = drawing.substr(start, end + 2 - start);
  unsigned char* indexes = nullptr;
  unsigned char* palette = nullptr;
  Decoded d;
  int colours = 0;
  // The decoder allocates both buffers and leaves them to the caller. The null allocator selects
  // its default one, so plain free releases them below.
  EXPECT_EQ(sixel_decode_raw(reinterpret_cast<unsigned char*>(image.data()),
                             static_cast<int>(image.size()), &indexes, &d.width, &d.height,
                             &palette, &colours, nullptr),
            SIXEL_OK);
  for (int i = 0; i < d.width * d.height; ++i) {
    // A pixel is a one-byte index into a palette of three bytes per colour.
    const unsigned char* c = &palette[static_cast<std::size_t>(indexes[i]) * 3];
    d.pixels.push_back({c[0], c[1], c[2]});
  }
  std::free(indexes);
  std::free(palette);
  return d;
}

// Sixel colours are percentages: 2.55 levels a step.
constexpr int kSixelTolerance = 2;

TEST(Sixel, DrawsTheKnownPictureOverTheBackground) {
  const Picture p = known();
  const std::string drawing =
      encode(p, knownFit(), Protocol::Sixel, wholeBand(knownFit()), kBackground);
  // The drawing saves the cursor with ESC 7 and restores it with ESC 8. The literals are split
  // because a hex escape takes as many hex digits as follow, so the 7 would otherwise become part
  // of it.
  EXPECT_TRUE(
      drawing.starts_with("\x1b"
                          "7\x1bP"));
  EXPECT_TRUE(
      drawing.ends_with("\x1b\\\x1b"
                        "8"));
  const Decoded d = decodeSixel(drawing);
  ASSERT_EQ(d.width, 12);
  ASSERT_EQ(d.height, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      const std::array<int, 3> want = shown(p, x, y);
      for (int c = 0; c < 3; ++c) {
        // A blue of 32, for instance, is 12.5 % and can only come back as 12 % or 13 %, about 31
        // or 33.
        EXPECT_NEAR(d.pixels[y * 12 + x][c], want[c], kSixelTolerance) << x << "," << y;
      }
    }
  }
}

TEST(Sixel, KnownBytesOfASmallPicture) {
  // Five red pixels, then five blue: the palette in order of appearance, then a pass for each
  // colour in the order they appear, with runs of four or more counted.
  Picture p{10, 1, {}};
  for (int x = 0; x < 10; ++x) {
    p.rgba.insert(p.rgba.end(), {static_cast<std::uint8_t>(x < 5 ? 255 : 0), 0,
                                 static_cast<std::uint8_t>(x < 5 ? 0 : 255), 255});
  }
  const Fit f{1, 1, 10, 1, {10, 20}};
  // After the size 10 by 1 come two palette entries in percent. A sixel character is 63 plus a bit
  // mask of six rows, so @ (64) sets only the top pixel and ? (63) sets none. The $ returns to the
  // left edge, where colour 1 skips five pixels and then draws five.
  EXPECT_EQ(encode(p, f, Protocol::Sixel, wholeBand(f), kBackground),
            "\x1b"
            "7\x1bP0;1;0q\"1;1;10;1#0;2;100;0;0#1;2;0;0;100#0!5@$#1!5?!5@\x1b\\\x1b"
            "8");
}

TEST(Sixel, DrawsABandOfRows) {
  const Picture p = known();
  struct Case {
    Band band;
    int firstPixelRow;
    int height;
  };
  // The middle row of cells; the last, cut where the picture ends; a band reaching past it.
  for (const Case& c : {Case{{1, 1}, 4, 4}, Case{{2, 1}, 8, 2}, Case{{1, 5}, 4, 6}}) {
    const Decoded d = decodeSixel(encode(p, knownFit(), Protocol::Sixel, c.band, kBackground));
    ASSERT_EQ(d.width, 12);
    ASSERT_EQ(d.height, c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < 12; ++x) {
        EXPECT_NEAR(d.pixels[y * 12 + x][0], shown(p, x, c.firstPixelRow + y)[0], kSixelTolerance);
        EXPECT_NEAR(d.pixels[y * 12 + x][2], shown(p, x, c.firstPixelRow + y)[2], kSixelTolerance);
      }
    }
  }
}

TEST(Sixel, AGradientOfManyColoursStaysClose) {
  // 64 x 64 pixels, 4096 colours, with pure white and black corners that must stay pure.
  Picture p{64, 64, {}};
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      p.rgba.insert(p.rgba.end(),
                    {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                     static_cast<std::uint8_t>(255 - x * 2), 255});
    }
  }
  // Overwrites two 8 by 8 corners of the gradient, black at the top left and, by mirrored indexes,
  // white at the bottom right.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      for (int c = 0; c < 3; ++c) {
        p.rgba[(y * 64 + x) * 4 + c] = 0;
        p.rgba[((63 - y) * 64 + 63 - x) * 4 + c] = 255;
      }
    }
  }
  const Fit f{16, 16, 64, 64, kCell};
  // The decoder's indexes are single bytes, so at most 256 colours can come back and the encoder
  // has to reduce the 4096.
  const Decoded d = decodeSixel(encode(p, f, Protocol::Sixel, wholeBand(f), kBackground));
  ASSERT_EQ(d.pixels.size(), 64u * 64);
  long long error = 0;
  for (int i = 0; i < 64 * 64; ++i) {
    for (int c = 0; c < 3; ++c) error += std::abs(d.pixels[i][c] - p.rgba[i * 4 + c]);
  }
  // The mean difference per colour channel, over 64 * 64 * 3 = 12288 samples.
  EXPECT_LT(error / (64LL * 64 * 3), 8);
  EXPECT_GE(d.pixels[63 * 64 + 63][0], 253);  // white, not the 97 % grey of five-bit colours
  EXPECT_LE(d.pixels[0][0], 2);
}

// The commands of a kitty drawing: keys and payload of each.
struct KittyCommand {
  std::string keys;
  std::string payload;
};

std::vector<KittyCommand> kittyCommands(std::string_view drawing) {
  std::vector<KittyCommand> commands;
  for (std::size_t at = drawing.find("\x1b_G"); at != std::string_view::npos;
       at = drawing.find("\x1b_G", at + 1)) {
    const std::size_t end = drawing.find("\x1b\\", at);
    // Skips the three bytes ESC, _ and G and stops before the terminator.
    const std::string_view body = drawing.substr(at + 3, end - at - 3);
    // A command without a payload has no semicolon; its whole body is then taken as keys.
    const std::size_t semicolon = body.find(';');
    commands.push_back(
        {std::string(body.substr(0, semicolon)),
         semicolon == std::string_view::npos ? "" : std::string(body.substr(semicolon + 1))});
  }
  return commands;
}

// The known picture padded with transparency to its 3 x 3 cells, rows [top, bottom).
std::string paddedRows(const Picture& p, int top, int bottom) {
  std::string out;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < 12; ++x) {
      // The picture has rows 0 to 9, so rows 10 and 11 of the last cells are filled with zero
      // bytes.
      if (y < p.height) {
        out.append(reinterpret_cast<const char*>(&p.rgba[at(p, x, y)]), 4);
      } else {
        out.append(4, '\0');
      }
    }
  }
  return out;
}

TEST(Kitty, SendsTheBandPaddedToItsCellsInChunks) {
  const Picture p = known();
  const std::string drawing = encode(p, knownFit(), Protocol::Kitty, {1, 2}, kBackground);
  const std::vector<KittyCommand> commands = kittyCommands(drawing);
  ASSERT_EQ(commands.size(), 1u);
  // Here s and v are pixels while c and r are cells. C=1 leaves the cursor where it is and q=2
  // silences the terminal's replies, which would otherwise arrive as input. The 12 * 8 * 4 = 384
  // bytes fit in one chunk, hence m=0.
  EXPECT_EQ(commands[0].keys, "f=32,s=12,v=8,a=T,c=3,r=2,C=1,m=0,q=2");
  EXPECT_EQ(commands[0].payload, sys::base64(paddedRows(p, 4, 12)));

  // A picture of 40,000 bytes goes in chunks of 4096 payload bytes, only the first with keys.
  const Picture large{100, 100, std::vector<std::uint8_t>(40000, 7)};
  const Fit f{25, 25, 100, 100, kCell};
  const std::vector<KittyCommand> chunks = kittyCommands(kittyTransmit(large, f, 9));
  // 40,000 bytes make 13,334 groups of three, times four characters. Thirteen full chunks hold
  // 53,248 of them and the last one the remaining 88.
  ASSERT_EQ(chunks.size(), 14u);  // 53,336 bytes of base64
  EXPECT_EQ(chunks[0].keys, "f=32,s=100,v=100,a=t,i=9,m=1,q=2");
  std::string payload;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0) {
      // m=1 announces that more follows; only the last chunk has m=0.
      EXPECT_EQ(chunks[i].keys, i + 1 < chunks.size() ? "m=1,q=2" : "m=0,q=2");
    }
    if (i + 1 < chunks.size()) {
      EXPECT_EQ(chunks[i].payload.size(), 4096u);
    }
    payload += chunks[i].payload;
  }
  EXPECT_EQ(payload, sys::base64(std::string(40000, '\x07')));
}

TEST(Kitty, PlacesErasesAndForgetsBands) {
  const Fit f = knownFit();
  EXPECT_EQ(kittyPlace(f, {1, 2}, 7, 3),
            "\x1b_Ga=p,i=7,p=3,x=0,y=4,w=12,h=8,c=3,r=2,C=1,q=2\x1b\\");
  // Nine rows are asked for from row 2, but only one is left, so the height is cut to 4 pixels and
  // r to 1.
  EXPECT_EQ(kittyPlace(f, {2, 9}, 7, 3),
            "\x1b_Ga=p,i=7,p=3,x=0,y=8,w=12,h=4,c=3,r=1,C=1,q=2\x1b\\");
  // Rows count from 0, so row 3 is past the end and nothing is sent.
  EXPECT_EQ(kittyPlace(f, {3, 1}, 7, 3), "");
  EXPECT_EQ(kittyErase(7, 3), "\x1b_Ga=d,d=i,i=7,p=3,q=2\x1b\\");
  EXPECT_EQ(kittyForget(7), "\x1b_Ga=d,d=I,i=7,q=2\x1b\\");
  const std::vector<KittyCommand> sent = kittyCommands(kittyTransmit(known(), f, 7));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].payload, sys::base64(paddedRows(known(), 0, 12)));
}

// The position in the alphabet is the value. The character must be in it, which is why unbase64
// stops at the padding first.
int base64Value(char c) {
  const std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  return static_cast<int>(alphabet.find(c));
}

std::string unbase64(std::string_view text) {
  std::string out;
  int bits = 0;
  int value = 0;
  for (const char c : text) {
    if (c == '=') break;
    // Each character adds six bits, and a byte is taken from the top once eight are there. For
    // "QU" the value is 16 * 64 + 20 = 1044; with 12 bits held, shifting right by 4 gives 65, the
    // letter A. The mask drops bits already written out.
    value = value << 6 | base64Value(c);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>(value >> bits & 0xff));
    }
  }
  return out;
}

TEST(ITerm2, SendsAPNGOfTheBandSizedInCells) {
  const Picture p = known();
  const std::string drawing = encode(p, knownFit(), Protocol::ITerm2, {1, 2}, kBackground);
  const std::string head =
      "\x1b"
      "7\x1b]1337;File=inline=1;size=";
  ASSERT_TRUE(drawing.starts_with(head));
  ASSERT_TRUE(
      drawing.ends_with("\a\x1b"
                        "8"));
  const std::size_t colon = drawing.find(':');
  const std::string keys = drawing.substr(head.size(), colon - head.size());
  // The payload lies between the colon and the last three bytes, which are BEL, ESC and 8; with
  // the colon itself that makes 4 to subtract.
  const std::string png = unbase64(drawing.substr(colon + 1, drawing.size() - colon - 4));
  // The size counts the bytes of the PNG before base64, while width and height are in cells.
  EXPECT_EQ(keys, std::to_string(png.size()) + ";width=3;height=2;preserveAspectRatio=1");
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 asks for RGBA whatever the PNG holds, so the pixels compare directly with
  // paddedRows.
  stbi_uc* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                            static_cast<int>(png.size()), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 12);
  EXPECT_EQ(height, 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pixels), std::size_t{12} * 8 * 4),
            paddedRows(p, 4, 12));
  stbi_image_free(pixels);
}

TEST(Encode, NothingForNoProtocolAnEmptyBandOrAWrongSize) {
  const Picture p = known();
  const Fit f = knownFit();
  EXPECT_EQ(encode(p, f, Protocol::None, wholeBand(f), kBackground), "");
  for (Protocol protocol : {Protocol::Sixel, Protocol::Kitty, Protocol::ITerm2}) {
    // The rows are 0 to 2, so a band from row 3 is empty, as is one of zero rows.
    EXPECT_EQ(encode(p, f, protocol, {3, 2}, kBackground), "");
    EXPECT_EQ(encode(p, f, protocol, {0, 0}, kBackground), "");
    // The fit claims 12 pixel rows where the picture has 10; the mismatch gives an empty drawing.
    EXPECT_EQ(encode(p, {3, 3, 12, 12, kCell}, protocol, wholeBand(f), kBackground), "");
  }
}

}  // namespace
}  // namespace pyx::termimage
