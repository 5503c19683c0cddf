// The kitty graphics protocol: APC commands "ESC _ G keys ; base64 payload ESC \".
#include <string_view>

#include "sys/base64.h"
#include "termimage/encoders.h"

namespace pyx::termimage {

namespace {

// The protocol takes at most this much payload in one command; longer payloads go in chunks,
// each marked m=1 but the last. Every chunk asks for no answer (q=2): an answer would arrive as
// input and be read as keys.
constexpr std::size_t kChunkBytes = 4096;

std::string command(std::string_view keys) {
  std::string out = "\x1b_G";
  out.append(keys).append("\x1b\\");
  return out;
}

std::string number(std::uint32_t n) {
  return std::to_string(n);
}

// The keys that show band rows of the padded picture in exactly the band's cells.
std::string bandKeys(const Fit& fit, Band band) {
  return "x=0,y=" + std::to_string(band.first * fit.cell.height) +
         ",w=" + std::to_string(fit.columns * fit.cell.width) +
         ",h=" + std::to_string(band.count * fit.cell.height) +
         ",c=" + std::to_string(fit.columns) + ",r=" + std::to_string(band.count);
}

}  // namespace

namespace detail {

std::string kittyCommand(const Picture& pixels, std::string_view keys) {
  const std::string_view bytes(reinterpret_cast<const char*>(pixels.rgba.data()),
                               pixels.rgba.size());
  const std::string payload = sys::base64(bytes);
  std::string out;
  out.reserve(payload.size() + payload.size() / kChunkBytes * 16 + 128);
  std::size_t at = 0;
  do {
    const std::string_view chunk = std::string_view(payload).substr(at, kChunkBytes);
    const bool first = at == 0;
    at += chunk.size();
    out.append("\x1b_G");
    // The picture's keys go in the first chunk only; the others carry just m and q.
    if (first) {
      out.append("f=32,s=").append(std::to_string(pixels.width));
      out.append(",v=").append(std::to_string(pixels.height)).append(",");
      out.append(keys).append(",");
    }
    out.append(at < payload.size() ? "m=1" : "m=0").append(",q=2;").append(chunk);
    out.append("\x1b\\");
  } while (at < payload.size());
  return out;
}

}  // namespace detail

std::string kittyTransmit(const Picture& scaled, const Fit& fit, std::uint32_t id) {
  if (fit.rows == 0 || scaled.width != fit.width || scaled.height != fit.height) return {};
  return detail::kittyCommand(detail::bandPixels(scaled, fit, wholeBand(fit), true),
                              "a=t,i=" + number(id));
}

std::string kittyPlace(const Fit& fit, Band band, std::uint32_t id, std::uint32_t placement) {
  band = detail::clampBand(fit, band);
  if (band.count == 0) return {};
  return command("a=p,i=" + number(id) + ",p=" + number(placement) + "," + bandKeys(fit, band) +
                 ",C=1,q=2");
}

std::string kittyErase(std::uint32_t id, std::uint32_t placement) {
  return command("a=d,d=i,i=" + number(id) + ",p=" + number(placement) + ",q=2");
}

std::string kittyForget(std::uint32_t id) {
  return command("a=d,d=I,i=" + number(id) + ",q=2");
}

}  // namespace pyx::termimage
