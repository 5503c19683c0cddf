// Local images as data URIs, so the page needs no files beside it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "html/writer.h"
#include "sys/base64.h"
#include "sys/path.h"
#include "sys/sniff.h"

namespace pyx::html {

namespace {

// The file at path if it is a regular file of at most kMaxEmbeddedImage bytes. Status is taken
// of the opened descriptor, so the file cannot be swapped for another after the check, and a
// file that grows (or a pseudo-file that reports no size) is read no further than the limit.
std::optional<std::string> readImageFile(const std::string& path) {
  struct stat st {};
  // Checked before opening: opening a device or a pipe can block or have effects.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> data;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::uint64_t>(st.st_size) <= kMaxEmbeddedImage) {
    // One byte more than announced, so that reaching the end needs no reallocation.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    bool ok = true;
    for (;;) {
      if (got == bytes.size()) {
        if (bytes.size() > kMaxEmbeddedImage) break;
        bytes.resize(std::min<std::size_t>(bytes.size() + 4096, kMaxEmbeddedImage + 1));
      }
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    if (ok && got <= kMaxEmbeddedImage) data = std::move(bytes);
  }
  ::close(fd);
  return data;
}

bool isXMLSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether the text is an SVG document: after white space, an XML declaration, comments and a
// document type declaration, its root element is "svg".
bool isSVG(std::string_view text) {
  std::size_t i = 0;
  if (text.starts_with("\xEF\xBB\xBF")) i = 3;
  for (;;) {
    while (i < text.size() && isXMLSpace(text[i])) ++i;
    std::string_view rest = text.substr(i);
    std::string_view close;
    if (rest.starts_with("<?")) {
      close = "?>";
    } else if (rest.starts_with("<!--")) {
      close = "-->";
    } else if (rest.starts_with("<!")) {
      close = ">";
    } else {
      break;
    }
    const std::size_t end = rest.find(close);
    if (end == std::string_view::npos) return false;
    i += end + close.size();
  }
  const std::string_view rest = text.substr(i);
  return rest.starts_with("<svg") && rest.size() > 4 &&
         (isXMLSpace(rest[4]) || rest[4] == '>' || rest[4] == '/');
}

// The ISO media file brands of AVIF images.
bool isAVIF(std::string_view data) {
  if (data.size() < 12 || data.substr(4, 4) != "ftyp") return false;
  const std::string_view brand = data.substr(8, 4);
  return brand == "avif" || brand == "avis";
}

}  // namespace

std::string_view pictureType(std::string_view data) {
  const std::string_view sniffed = sys::sniffMIMEType(data);
  if (sniffed.starts_with("image/")) return sniffed;
  if (isAVIF(data)) return "image/avif";
  if (isSVG(data)) return "image/svg+xml";
  return {};
}

std::optional<std::string> imageDataURI(std::string_view baseDir, std::string_view destination) {
  if (destination.empty() || destination.starts_with("data:") ||
      destination.starts_with("http://") || destination.starts_with("https://") ||
      destination.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string path;
  if (destination.front() == '/') {
    path = destination;
  } else if (baseDir.empty()) {
    return std::nullopt;
  } else {
    path = sys::joinPath(baseDir, destination);
  }
  const std::optional<std::string> data = readImageFile(path);
  if (!data) return std::nullopt;
  // Only pictures, judged by their bytes whatever their name: a page that is shared must not
  // carry other local files along (a link named logo.png may lead to a private key).
  const std::string_view type = pictureType(*data);
  if (type.empty()) return std::nullopt;
  std::string uri;
  uri.reserve(5 + type.size() + 8 + (data->size() + 2) / 3 * 4);
  uri.append("data:").append(type).append(";base64,");
  sys::appendBase64(uri, *data);
  return uri;
}

}  // namespace pyx::html
