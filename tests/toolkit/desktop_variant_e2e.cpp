// The desktop's light or dark preference, read from a stand-in XDG desktop portal on a private
// session bus (run under dbus-run-session): the value is a variant in a variant, 1 is dark and
// anything else light; without a portal the answer is light, and quickly.
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "toolkit/platform/desktop_variant.h"

namespace tk = pyx::toolkit;

namespace {

std::atomic<std::uint32_t> gScheme{0};
std::atomic<bool> gNested{true};  // Read() wraps the value twice; ReadOne() once

int onMessage(sd_bus_message* m, void*, sd_bus_error*) {
  if (!sd_bus_message_is_method_call(m, "org.freedesktop.portal.Settings", "Read")) return 0;
  const char* ns = nullptr;
  const char* key = nullptr;
  if (sd_bus_message_read(m, "ss", &ns, &key) < 0) return -1;
  sd_bus_message* reply = nullptr;
  sd_bus_message_new_method_return(m, &reply);
  if (gNested) {
    sd_bus_message_open_container(reply, 'v', "v");
    sd_bus_message_open_container(reply, 'v', "u");
    sd_bus_message_append(reply, "u", gScheme.load());
    sd_bus_message_close_container(reply);
    sd_bus_message_close_container(reply);
  } else {
    sd_bus_message_append(reply, "v", "u", gScheme.load());
  }
  sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return 1;
}

}  // namespace

int main() {
  bool ok = true;
  auto timed = [](const char* what) {
    auto start = std::chrono::steady_clock::now();
    tk::Variant v = tk::detail::readDesktopVariant();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (s > 2) std::fprintf(stderr, "desktop_variant: %s took %.1f s\n", what, s);
    return v;
  };
  // No portal on the bus.
  if (timed("no portal") != tk::Variant::Light) {
    std::fprintf(stderr, "desktop_variant: no portal should read as light\n");
    ok = false;
  }

  std::atomic<bool> stop{false};
  std::atomic<bool> ready{false};
  std::thread portal([&] {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return;
    sd_bus_add_object(bus, nullptr, "/org/freedesktop/portal/desktop", onMessage, nullptr);
    sd_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0);
    ready = true;
    while (!stop) {
      while (sd_bus_process(bus, nullptr) > 0) {
      }
      sd_bus_wait(bus, 50'000);
    }
    sd_bus_flush_close_unref(bus);
  });
  for (int i = 0; i < 100 && !ready; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

  struct Case {
    std::uint32_t scheme;
    bool nested;
    tk::Variant expected;
  };
  for (Case c : {Case{1, true, tk::Variant::Dark}, Case{0, true, tk::Variant::Light},
                 Case{2, true, tk::Variant::Light}, Case{1, false, tk::Variant::Dark}}) {
    gScheme = c.scheme;
    gNested = c.nested;
    if (timed("portal") != c.expected) {
      std::fprintf(stderr, "desktop_variant: scheme %u (%s) read wrong\n", c.scheme,
                   c.nested ? "variant in variant" : "one variant");
      ok = false;
    }
  }
  stop = true;
  portal.join();
  if (ok) std::printf("desktop_variant: the portal's colour scheme reads right\n");
  return ok ? 0 : 1;
}
