#!/usr/bin/env bash
# freeglut as a static MinGW-w64 library, built once from Debian's own freeglut source package and
# kept outside the clone, in ${XDG_CACHE_HOME:-$HOME/.cache}/papercrowd/freeglut-mingw (remove it
# to rebuild). The Windows cross build (PAPERCROWD_WINDOWS) runs this before it configures.
#
#   bash scripts/freeglut-mingw.sh TOOLCHAIN_FILE
set -euo pipefail

toolchain=$1
cache=${XDG_CACHE_HOME:-$HOME/.cache}/papercrowd/freeglut-mingw
prefix=$cache/prefix
[ -f "$prefix/lib/libfreeglut_static.a" ] && exit 0

# The source package through a private apt configuration (deb-src copies of the machine's
# sources; /etc/apt is only read).
rm -rf "$cache"
apt=$cache/apt
mkdir -p "$apt/sources" "$apt/lists/partial" "$apt/cache/archives/partial" "$cache/src"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$f" ] || continue
  sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" >"$apt/sources/$(basename "$f")"
done
aptopts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/sources"
  -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
apt-get "${aptopts[@]}" -qq update
(cd "$cache/src" && apt-get "${aptopts[@]}" -qq source --download-only freeglut)
orig=$(ls "$cache"/src/freeglut_*.orig.tar.* | head -n 1)
mkdir -p "$cache/src/freeglut"
tar -xf "$orig" -C "$cache/src/freeglut" --strip-components=1
cmake -S "$cache/src/freeglut" -B "$cache/build" --toolchain "$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON \
  >"$cache/configure.log"
cmake --build "$cache/build" -j2 >"$cache/build.log"
cmake --install "$cache/build" >"$cache/install.log"
rm -rf "$cache/build" "$cache/src/freeglut" "$apt"
