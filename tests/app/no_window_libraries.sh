#!/usr/bin/env bash
# pyx-tui must not link any window, graphics or font library, and pyx must link them: the check
# cannot pass on two programs built the same way.
# Usage: no_window_libraries.sh PYX_TUI PYX
set -euo pipefail
tui=$(ldd "$1")
if grep -Ei 'glfw|libGL|libEGL|libX11|libxcb|imgui|freetype|fontconfig|wayland' <<<"$tui"; then
  echo "pyx-tui links a window or graphics library" >&2
  exit 1
fi
echo "pyx-tui links no window or graphics library"
gui=$(ldd "$2")
for lib in libglfw libGL libfreetype libfontconfig; do
  if ! grep -q "$lib" <<<"$gui"; then
    echo "pyx does not link $lib" >&2
    exit 1
  fi
done
echo "pyx links GLFW, OpenGL, FreeType and fontconfig"
