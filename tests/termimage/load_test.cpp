/*
 * Checks which files the loader turns into RGBA pixels, and which it refuses with what message.
 * The encoders write one small pixel table into strings as PNG, BMP or JPEG, and the tests put
 * such bytes, whole, cut short or made by hand, into a temporary directory. Accepted files are
 * checked by their dimensions, one PNG also byte for byte; refused ones by a part of the error
 * text.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "termimage/picture.h"

namespace pyx::termimage {
namespace {

// An encoder may call this several times for one picture, so each chunk is added to the string
// passed as the context pointer.
void append(void* out, void* data, int size) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                         static_cast<std::size_t>(size));
}

// A 3x2 picture: red, green, blue over white, black, half-transparent grey.
constexpr unsigned char kPixels[] = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                     255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};

std::string png() {
  std::string out;
  // The last argument is the row stride in bytes: 3 pixels of 4 bytes make 12.
  stbi_write_png_to_func(append, &out, 3, 2, 4, kPixels, 12);
  return out;
}

std::string bmp() {
  std::string out;
  stbi_write_bmp_to_func(append, &out, 3, 2, 4, kPixels);
  return out;
}

std::string jpeg() {
  std::string out;
  stbi_write_jpg_to_func(append, &out, 3, 2, 4, kPixels, 90);
  return out;
}

// Only a PNG signature and a header chunk declaring width x height: a few dozen bytes.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
  std::string out = "\x89PNG\r\n\x1a\n";
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  out += std::string("\0\0\0\x0d", 4) + "IHDR";
  for (std::uint32_t v : {width, height}) {
    // PNG stores numbers high byte first: 16384 is 0x4000 and becomes 00 00 40 00.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
  }
  out += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
  out += std::string(4, '\0') + "IEND" + std::string(4, '\0');
  return out;
}

TEST(Load, ReadsPicturesByTheirBytesBesideTheDocument) {
  testing::TempDir dir;
  dir.write("img/a.png", png());
  dir.write("img/photo.png", jpeg());  // named PNG, is a JPEG
  dir.write("img/b.bmp", bmp());
  dir.write("img/noext", png());
  for (const char* name :
       {"img/a.png", "img/photo.png", "img/b.bmp", "img/noext", "./img/../img/a.png"}) {
    const sys::Result<Picture> p = load(dir.path(), name);
    ASSERT_TRUE(p) << name << ": " << p.error().message;
    EXPECT_EQ(p->width, 3) << name;
    EXPECT_EQ(p->height, 2) << name;
    EXPECT_EQ(p->rgba.size(), 3u * 2 * 4) << name;
  }
  const sys::Result<Picture> p = load("", dir / "img/a.png");
  ASSERT_TRUE(p) << p.error().message;
  // PNG is lossless, so even the half-transparent pixel must come back with its exact bytes.
  EXPECT_EQ(std::basic_string<unsigned char>(p->rgba.data(), p->rgba.size()),
            std::basic_string<unsigned char>(kPixels, sizeof kPixels));
}

TEST(Load, RefusesWhatIsNotALocalPictureOfSensibleSize) {
  testing::TempDir dir;
  dir.write("a.png", png());
  dir.write("notes.png", "# not a picture\n");
  dir.write("bomb.png", pngHeader(16384, 16384));
  dir.write("liar.png", pngHeader(4000, 4000));  // few enough pixels, far too few bytes
  std::string broken = png();
  // The cut takes the 12-byte IEND chunk and the last 8 bytes of the chunk before it, while the
  // signature and header stay whole.
  broken.resize(broken.size() - 20);
  dir.write("broken.png", broken);
  dir.mkdir("folder.png");
  std::filesystem::create_directory_symlink(dir / "folder.png", dir / "link.png");
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  dir.write("big.png", png());
  // 9 MiB is just over the limit named in the expected message, and the file still begins with a
  // valid PNG, so its size is the only ground for refusal.
  ASSERT_EQ(::truncate((dir / "big.png").c_str(), 9 << 20), 0);  // sparse: nothing is written
  struct Case {
    std::string base;
    std::string destination;
    std::string reason;  // a part of the message
  };
  const Case cases[] = {
      {dir.path(), "https://example.com/a.png", "not a local picture"},
      {dir.path(), "http://example.com/a.png", "not a local picture"},
      {dir.path(), "data:image/png;base64,iVBORw0KGgo=", "not a local picture"},
      {dir.path(), "file:///etc/passwd", "not a local picture"},
      {"", "a.png", "needs the document's directory"},
      {dir.path(), "", "empty"},
      {dir.path(), "missing.png", "no such file"},
      {dir.path(), "folder.png", "not a regular file"},
      {dir.path(), "link.png", "not a regular file"},
      {dir.path(), "pipe.png", "not a regular file"},
      {dir.path(), "big.png", "larger than 8 MiB"},
      {dir.path(), "notes.png", "not a PNG, JPEG, GIF or BMP"},
      {dir.path(), "bomb.png", "16384x16384 pixels are too many"},
      {dir.path(), "liar.png", "4000x4000 pixels in only"},
      {dir.path(), "broken.png", "broken.png: "},
  };
  for (const Case& c : cases) {
    const sys::Result<Picture> p = load(c.base, c.destination);
    // A file accepted by mistake ends the test here, before error() is read from a successful
    // result.
    ASSERT_FALSE(p) << c.destination;
    EXPECT_NE(p.error().message.find(c.reason), std::string::npos)
        << c.destination << ": " << p.error().message;
  }
}

}  // namespace
}  // namespace pyx::termimage
