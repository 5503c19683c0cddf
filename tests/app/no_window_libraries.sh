#!/usr/bin/env bash
# pyx-tui must not link any window, graphics or font library.
set -euo pipefail
linked=$(ldd "$1")
if grep -Ei 'glfw|libGL|libEGL|libX11|libxcb|imgui|freetype|fontconfig|wayland' <<<"$linked"; then
  echo "pyx-tui links a window or graphics library" >&2
  exit 1
fi
echo "pyx-tui links no window or graphics library"
