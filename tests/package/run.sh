#!/usr/bin/env bash
# Checks of the Debian package and of what it installs: cpack -G DEB makes
# velmoran_VERSION-1_ARCH.deb with the expected files and dependencies;
# lintian finds no error; the desktop entry, the AppStream metadata and both
# manual pages pass their validators; the copyright file holds LICENSE; and
# the game, unpacked from the package with dpkg-deb -x, starts from another
# folder (tests/e2e/installed.sh).
# Usage: tests/package/run.sh [BUILD_DIR]   (default: build, as scripts/test.sh leaves it)
set -euo pipefail
cd "$(dirname "$0")/../.."
source=$PWD
build=$(cd "${1:-build}" && pwd)
bash scripts/deps.sh package

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" >/dev/null
rm -f "$build"/velmoran_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log") || fail "cpack: $(cat "$work/cpack.log")"
version=$("$build/VELMORAN/velmoran" --version | cut -d ' ' -f 2)
deb="$build/velmoran_${version}-1_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb: $(ls "$build"/*.deb 2>&1)"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# --- what it holds ---------------------------------------------------------------------
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/files"
sort >"$work/expected" <<'FILES'
/usr/bin/nurvview
/usr/games/velmoran
/usr/lib/games/velmoran/velmoran
/usr/share/applications/velmoran.desktop
/usr/share/doc/velmoran/changelog.Debian.gz
/usr/share/doc/velmoran/copyright
/usr/share/games/velmoran/DATA/TILE.BMP
/usr/share/icons/hicolor/128x128/apps/velmoran.png
/usr/share/icons/hicolor/16x16/apps/velmoran.png
/usr/share/icons/hicolor/256x256/apps/velmoran.png
/usr/share/icons/hicolor/32x32/apps/velmoran.png
/usr/share/icons/hicolor/48x48/apps/velmoran.png
/usr/share/icons/hicolor/64x64/apps/velmoran.png
/usr/share/man/man1/nurvview.1.gz
/usr/share/man/man6/velmoran.6.gz
/usr/share/metainfo/org.velmoran.velmoran.metainfo.xml
FILES
diff -u "$work/expected" "$work/files" || fail "dpkg-deb -c: the files differ from the expected (above)"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2-2.0-0 libstdc++6; do
    grep -q "\b$library (>= " <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section: $(dpkg-deb -f "$deb" Section)"

root="$work/unpacked"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"

# Each icon is the size its folder says.
for size in 16 32 48 64 128 256; do
    got=$(identify -format '%wx%h' "$share/icons/hicolor/${size}x$size/apps/velmoran.png")
    [ "$got" = "${size}x$size" ] || fail "icon ${size}x$size is $got"
done

# The copyright file in Debian's format, with the licence of LICENSE.
copyright="$share/doc/velmoran/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright: not in Debian's format"
sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //; s/^\.$//' | grep . >"$work/licence.deb"
sed -n '/^Permission/,$p' LICENSE | grep . >"$work/licence.tree"
diff -u "$work/licence.tree" "$work/licence.deb" || fail "copyright: not the licence of LICENSE"
zcat "$share/doc/velmoran/changelog.Debian.gz" | head -n 1 | grep -q "^velmoran ($version-1) " ||
    fail "changelog: $(zcat "$share/doc/velmoran/changelog.Debian.gz" | head -n 1)"

# --- validators --------------------------------------------------------------------------
desktop-file-validate "$share/applications/velmoran.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$share/metainfo/org.velmoran.velmoran.metainfo.xml" ||
    fail "appstreamcli validate"
for page in "$share/man/man6/velmoran.6.gz" "$share/man/man1/nurvview.1.gz"; do
    MANWIDTH=80 man --warnings -l "$page" >"$work/page" 2>"$work/warnings" || fail "man $page"
    [ ! -s "$work/warnings" ] || fail "man $page: $(cat "$work/warnings")"
    [ -s "$work/page" ] || fail "man $page rendered nothing"
done

lintian --pedantic "$deb" >"$work/lintian" 2>&1 || true
grep -v '^N:' "$work/lintian" | grep -v 'running with root privileges' || true
if grep -q '^E:' "$work/lintian"; then fail "lintian reports errors"; fi
echo "lintian: $(grep -c '^E:' "$work/lintian" || true) errors, $(grep -c '^W:' "$work/lintian" || true) warnings"

# --- the unpacked game, started as a player would --------------------------------------
bash tests/e2e/installed.sh "$build" "$source" "$root"
echo "package checks: passed"
