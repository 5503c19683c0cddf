#include "toolkit/platform/image_loader.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "toolkit/context.h"

namespace pyx::toolkit::detail {
namespace {

void put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, unsigned v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}
void put32be(std::string& s, unsigned v) {
  for (int shift : {24, 16, 8, 0}) s += static_cast<char>((v >> shift) & 0xFF);
}

// Files of a few dozen bytes whose headers claim 16384 x 16384 pixels (a gigabyte of RGBA).
std::string hugeBMP() {
  std::string s = "BM";
  put32(s, 70);
  put32(s, 0);
  put32(s, 54);
  put32(s, 40);
  put32(s, 16384);
  put32(s, 16384);
  put16(s, 1);
  put16(s, 24);
  for (int i = 0; i < 6; ++i) put32(s, 0);
  s.append(16, '\0');
  return s;
}

std::string hugeGIF() {
  std::string s = "GIF89a";
  put16(s, 16384);
  put16(s, 16384);
  s += '\0';
  s += '\0';
  s += '\0';
  s += ',';
  put16(s, 0);
  put16(s, 0);
  put16(s, 16384);
  put16(s, 16384);
  s += '\0';
  s += '\x02';
  s += '\x02';
  s += "\x4c\x01";
  s += '\0';
  s += ';';
  return s;
}

std::string hugePNG() {
  std::string s = "\x89PNG\r\n\x1a\n";
  put32be(s, 13);
  s += "IHDR";
  put32be(s, 16384);
  put32be(s, 16384);
  s += "\x08\x06";
  s.append(3, '\0');
  put32be(s, 0);  // the checksum, which the decoder does not check
  put32be(s, 0);
  s += "IEND";
  put32be(s, 0);
  return s;
}

// Decoding the tiny files that claim to be huge, in a child process: each is refused on its
// header, quickly, and the child never takes more than a little memory (before, a decode of one
// took a gigabyte and its copy another).
TEST(PictureLoaderTest, PicturesThatClaimToBeHugeAreRefusedOnTheirHeader) {
  testing::TempDir dir;
  dir.write("huge.bmp", hugeBMP());
  dir.write("huge.gif", hugeGIF());
  dir.write("huge.png", hugePNG());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
#ifndef __SANITIZE_ADDRESS__
    // The machine's safety, should the limits fail. (AddressSanitizer reserves terabytes of
    // address space for its shadow memory, which such a ceiling breaks.)
    rlimit ceiling{4ull << 30, 4ull << 30};
    setrlimit(RLIMIT_AS, &ceiling);
#endif
    auto start = std::chrono::steady_clock::now();
    int refused = 0;
    for (const char* name : {"huge.bmp", "huge.gif", "huge.png"}) {
      DecodedImage image = decodePicture(dir / name, 4096);
      if (image.error == "picture too large" && !image.pixels) ++refused;
    }
    bool quick = std::chrono::steady_clock::now() - start < std::chrono::seconds(1);
    _exit(refused == 3 && quick ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a huge picture was not refused quickly";
  EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "kilobytes at the peak";
}

TEST(PictureLoaderTest, PicturesDecodeAndLargeOnesShrinkToTheLimit) {
  testing::TempDir dir;
  std::vector<std::uint8_t> pixels(std::size_t{300} * 100 * 4, 0x80);
  ASSERT_TRUE(stbi_write_png((dir / "wide.png").c_str(), 300, 100, 4, pixels.data(), 300 * 4));
  DecodedImage same = decodePicture(dir / "wide.png", 4096);
  EXPECT_TRUE(same.error.empty()) << same.error;
  EXPECT_EQ(same.width, 300);
  EXPECT_EQ(same.height, 100);
  DecodedImage smaller = decodePicture(dir / "wide.png", 150);
  EXPECT_EQ(smaller.width, 150);
  EXPECT_EQ(smaller.height, 50);
  EXPECT_EQ(smaller.bytes(), 150u * 50 * 4);
  dir.write("not.png", "not a picture at all");
  EXPECT_EQ(decodePicture(dir / "not.png", 4096).error, "not a picture");
  EXPECT_EQ(decodePicture(dir / "missing.png", 4096).error, "cannot open");
  EXPECT_EQ(decodePicture(dir.path(), 4096).error, "not a regular file");
}

// The loader hands what it decoded to the thread that runs the queue, which makes the texture
// and tells the handle.
TEST(PictureLoaderTest, ResultsArriveThroughTheQueue) {
  Context ctx;
  std::vector<std::string> uploaded;
  PictureLoader loader(ctx.queue(), 4096,
                       {[&](const DecodedImage& image) -> std::uintptr_t {
                          uploaded.push_back(std::to_string(image.width));
                          return 7;
                        },
                        [](std::uintptr_t) {}},
                       [](const std::string& path, int) {
                         DecodedImage out;
                         if (path == "bad") {
                           out.error = "picture too large";
                           return out;
                         }
                         out.pixels = std::shared_ptr<std::uint8_t>(
                             new std::uint8_t[4], std::default_delete<std::uint8_t[]>());
                         out.width = out.height = 1;
                         return out;
                       });
  auto good = loader.load("good");
  auto bad = loader.load("bad");
  int finished = 0;
  good->setOnFinished([&] { ++finished; });
  bad->setOnFinished([&] { ++finished; });
  for (int i = 0; i < 500 && finished < 2; ++i) {
    ctx.runPosted();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(good->state(), ImageHandle::State::Ready);
  EXPECT_EQ(good->texture(), 7u);
  EXPECT_EQ(good->pixelSize(), (Size{1, 1}));
  EXPECT_EQ(bad->state(), ImageHandle::State::Failed);  // its place shows the placeholder
  EXPECT_EQ(uploaded, std::vector<std::string>{"1"});
  EXPECT_EQ(loader.pending(), 0u);
}

// Quitting while a picture decodes does not wait for it (before, it waited for the decode to
// end: 22 s on a huge picture).
TEST(PictureLoaderTest, ClosingNeverWaitsForADecode) {
  Context ctx;
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto started = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<ImageHandle> handle;
  auto begin = std::chrono::steady_clock::now();
  {
    PictureLoader loader(
        ctx.queue(), 4096,
        {[](const DecodedImage&) -> std::uintptr_t { return 1; }, [](std::uintptr_t) {}},
        [release, started](const std::string&, int) {
          *started = true;
          // A decode that takes long: it ends only when the test says so.
          while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
          return DecodedImage{};
        });
    handle = loader.load("slow");
    while (!*started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
  *release = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ctx.runPosted();
  EXPECT_EQ(handle->state(), ImageHandle::State::Loading);  // abandoned, never finished
}

}  // namespace
}  // namespace pyx::toolkit::detail
