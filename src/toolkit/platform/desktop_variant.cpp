#include "toolkit/platform/desktop_variant.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdlib>

namespace pyx::toolkit::detail {

namespace {

// The portal answers at once when it runs; a desktop that is slow to start it must not hold
// up the window.
constexpr std::uint64_t kReplyTimeoutMicroseconds = 500'000;
// Read() wraps the value in one variant more than ReadOne() does; unwrap at most this many.
constexpr int kMaxVariantDepth = 3;

struct BusCall {
  sd_bus* bus = nullptr;
  sd_bus_message* request = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;

  ~BusCall() {
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(request);
    sd_bus_flush_close_unref(bus);
  }
};

// Reads a uint32 inside any number of variants.
bool readScheme(sd_bus_message* m, std::uint32_t& value) {
  for (int depth = 0; depth <= kMaxVariantDepth; ++depth) {
    char type = 0;
    const char* contents = nullptr;
    if (sd_bus_message_peek_type(m, &type, &contents) <= 0) return false;
    if (type == SD_BUS_TYPE_UINT32) return sd_bus_message_read_basic(m, type, &value) > 0;
    if (type != SD_BUS_TYPE_VARIANT || !contents) return false;
    if (sd_bus_message_enter_container(m, SD_BUS_TYPE_VARIANT, contents) <= 0) return false;
  }
  return false;
}

}  // namespace

Variant readDesktopVariant() {
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") && !std::getenv("XDG_RUNTIME_DIR")) {
    return Variant::Light;
  }
  BusCall call;
  if (sd_bus_open_user(&call.bus) < 0) return Variant::Light;
  if (sd_bus_message_new_method_call(call.bus, &call.request, "org.freedesktop.portal.Desktop",
                                     "/org/freedesktop/portal/desktop",
                                     "org.freedesktop.portal.Settings", "Read") < 0) {
    return Variant::Light;
  }
  if (sd_bus_message_append(call.request, "ss", "org.freedesktop.appearance", "color-scheme") < 0) {
    return Variant::Light;
  }
  if (sd_bus_call(call.bus, call.request, kReplyTimeoutMicroseconds, &call.error, &call.reply) <
      0) {
    return Variant::Light;
  }
  std::uint32_t scheme = 0;
  if (!readScheme(call.reply, scheme)) return Variant::Light;
  return scheme == 1 ? Variant::Dark : Variant::Light;
}

}  // namespace pyx::toolkit::detail
