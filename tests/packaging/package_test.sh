#!/usr/bin/env bash
# The installed form of pyx: the two Debian packages and what they hold, the programs run from
# an unpacked tree with that tree's language files, the desktop entry, the manual page and the
# shell completions, which must name every flag of the help text.
# Usage: package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
work=$(mktemp -d /tmp/pyx-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The packages, made from this build.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >cpack.log 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack"; }
tui=$(ls "$work"/out/pyx-tui_*.deb)
gui=$(ls "$work"/out/pyx_*.deb)

# (Whole outputs are read into variables first: grep -q would close a pipe under pipefail.)
tuiInfo=$(dpkg-deb --info "$tui")
guiInfo=$(dpkg-deb --info "$gui")
grep -q '^ Package: pyx-tui$' <<<"$tuiInfo" || fail "pyx-tui package name"
grep -q '^ Package: pyx$' <<<"$guiInfo" || fail "pyx package name"
# Computed from what the programs link; pyx-tui needs nothing of the window.
tuiDepends=$(grep '^ Depends:' <<<"$tuiInfo")
grep -q 'libsource-highlight' <<<"$tuiDepends" || fail "pyx-tui depends: $tuiDepends"
if grep -Eqi 'glfw|libgl|freetype|fontconfig' <<<"$tuiDepends"; then
  fail "pyx-tui depends on a window library: $tuiDepends"
fi
grep '^ Depends:' <<<"$guiInfo" | grep -q 'pyx-tui (=' || fail "pyx depends on pyx-tui"
tuiFiles=$(dpkg-deb --contents "$tui" | awk '{print $6}')
guiFiles=$(dpkg-deb --contents "$gui" | awk '{print $6}')
for path in ./usr/bin/pyx-tui ./usr/share/pyx/highlight/yaml.lang ./usr/share/man/man1/pyx.1 \
  ./usr/share/man/man1/pyx-tui.1 ./usr/share/bash-completion/completions/pyx \
  ./usr/share/zsh/vendor-completions/_pyx ./usr/share/fish/vendor_completions.d/pyx.fish; do
  grep -qx "$path" <<<"$tuiFiles" || fail "pyx-tui lacks $path"
done
for path in ./usr/bin/pyx ./usr/share/applications/pyx.desktop \
  ./usr/share/icons/hicolor/scalable/apps/pyx.svg ./usr/share/icons/hicolor/48x48/apps/pyx.png; do
  grep -qx "$path" <<<"$guiFiles" || fail "pyx lacks $path"
done

# Unpacked into a clean tree, the programs run and read that tree's language files: a
# definition changed there shows in the exported page.
root=$work/root
dpkg -x "$tui" "$root"
dpkg -x "$gui" "$root"
[[ $("$root/usr/bin/pyx-tui" -version) =~ ^pyx\ [0-9]{8}-[0-9a-f]{7}$ ]] || fail "pyx-tui -version"
[[ $("$root/usr/bin/pyx" -version) =~ ^pyx\ [0-9]{8}-[0-9a-f]{7}$ ]] || fail "pyx -version"
printf '# Doc\n\n```yaml\nalpha: beta\n```\n' >"$work/doc.md"
grep -q 'alpha: beta' <<<"$("$root/usr/bin/pyx-tui" -print "$work/doc.md")" || fail "print"
echo "keyword = '[a-z]+'" >"$root/usr/share/pyx/highlight/yaml.lang"
"$root/usr/bin/pyx-tui" -o "$work/doc.html" "$work/doc.md"
grep -q '<span class="k">alpha</span>' "$work/doc.html" || fail "installed language files unused"

# The desktop entry, the manual page, the completions.
desktop-file-validate "$src/data/pyx.desktop" || fail "desktop entry"
warnings=$(groff -man -ww -Tutf8 "$src/data/pyx.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual page: $warnings"
bash -c "source '$src/data/completions/pyx.bash' && complete -p pyx pyx-tui" >/dev/null ||
  fail "bash completion"
zsh -fc "fpath=('$src/data/completions' \$fpath); autoload -Uz compinit; compinit -u -d '$work/zcd'
  [[ \$_comps[pyx] == _pyx && \$_comps[pyx-tui] == _pyx ]]" || fail "zsh completion"
fishSays=$(fish --no-config -c "source '$src/data/completions/pyx.fish'; complete -C'pyx -the'")
grep -q '^-theme' <<<"$fishSays" || fail "fish completion"

# Every flag of the help text is in the manual page and in each completion.
help=$("$build/pyx-tui" -help)
flags=$(grep -oE '^  -[a-z]+(, -[a-z]+)?' <<<"$help" | grep -oE '[a-z]+')
[ -n "$flags" ] || fail "no flags in the help text"
for flag in $flags; do
  grep -q "\\\\-$flag\\b" "$src/data/pyx.1" || fail "manual page lacks -$flag"
  grep -qE -- "-$flag( |\")" "$src/data/completions/pyx.bash" || fail "bash lacks -$flag"
  grep -q -- "'-$flag\\[" "$src/data/completions/_pyx" || fail "zsh lacks -$flag"
  grep -q -- "-o $flag " "$src/data/completions/pyx.fish" || fail "fish lacks -$flag"
done
echo "packages, manual page, desktop entry and completions are in order"
