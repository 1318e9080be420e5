#!/usr/bin/env bash
# The Debian package, built by CPack from this build: its fields, its
# dependencies found by dpkg-shlibdeps, its layout (programs in /usr/games,
# the launcher's relative paths still right there), its AppStream metadata
# valid, and lintian with no errors or warnings.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build="$(realpath "$1")"
fail() { echo "FAIL: $*"; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian file appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup --test)"; exit 77; }
done
# shellcheck source=appstream.bash
source "$(dirname "$0")/appstream.bash"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/trels_*_amd64.deb "$work"/trels_*.deb)
deb="${debs[0]}"
[ -f "$deb" ] || fail "cpack made no trels_*.deb"
echo "package: $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
# The game has no web site of its own: no Homepage field rather than a
# domain that is not ours.
[ -z "$(dpkg-deb -f "$deb" Homepage)" ] || fail "Homepage: $(dpkg-deb -f "$deb" Homepage)"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6gui6 libpng16-16 libsdl2-2.0-0 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib (shlibdeps)"
done

dpkg-deb -x "$deb" "$work/root"
for f in usr/games/trels usr/games/trels-map usr/games/trels-play usr/libexec/trels/trels \
  usr/share/trels/trelscs.png usr/share/doc/trels/copyright usr/share/doc/trels/changelog.gz; do
  [ -f "$work/root/$f" ] || fail "the package has no /$f"
done
# The launcher names the game and the sheet relative to itself.
for rel in $(grep -o '"\$here/[^"]*"' "$work/root/usr/games/trels" | sed 's/"\$here\///; s/"$//'); do
  [ -f "$work/root/usr/games/$rel" ] || fail "the launcher's $rel is missing in the package"
done

# lintian's AppStream check is this validation of the package's tree; where
# the validator needs the one warning let through by name (appstream.bash),
# it runs here in lintian's place.
appstreamcli validate-tree "${appstream_args[@]}" "$work/root" || fail "appstreamcli validate-tree"
lintian_args=(--fail-on "error,warning" --display-info)
[ "$appstream_lenient" = no ] || lintian_args+=(--suppress-tags appstream-metadata-validation-failed)
status=0
lintian "${lintian_args[@]}" "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v "running with root privileges" "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"
echo "package test passed"
