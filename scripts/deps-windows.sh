#!/usr/bin/env bash
# What the Windows build needs on this (Debian) machine: the MinGW-w64
# cross compilers, Wine to run the result, the installer tools, and Qt 6 for
# Windows. Qt is not packaged for Windows, so it is cross-built once from
# Debian's own qt6-base source (the version of the installed host tools) into
# ${XDG_CACHE_HOME:-~/.cache}/velora-qt6-mingw/<version>-<recipe>, and reused
# after that.
# Prints the Qt prefix on its last line. Safe to run again.
# --prefix prints only where that Qt is (or will be), and installs nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VELORA_JOBS:-2}

# Core, Gui, Widgets, the test library (for the windows' tests), the windows
# platform plugin and the native style; no OpenGL (the source lacks what
# dynamic OpenGL needs), no tablet support (Debian drops the wintab headers),
# none of the other modules. Direct2D stays on: Qt Gui builds its DirectWrite
# font database only with it, and the windows plugin needs that.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_tabletevent=OFF
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_opengl_desktop=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_testlib=ON -DFEATURE_printsupport=OFF
  -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
)

# Qt for Windows, keyed by the source version (which must equal the host
# tools') and by the options above, so that a changed recipe builds anew.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
recipe=$(printf '%s\n' "${qt_options[@]}" | sha256sum | cut -c1-8)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/velora-qt6-mingw
prefix=$cache/$version-$recipe
if [[ ${1:-} == --prefix ]]; then
  echo "$prefix"
  exit 0
fi

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine wine64 fonts-wine msitools wixl nsis
  googletest qt6-base-dev qt6-base-dev-tools
  cmake ninja-build dpkg-dev debian-archive-keyring xvfb xdotool imagemagick util-linux openbox x11-utils
)
source "$root/scripts/apt.sh"
velora_install_missing "${packages[@]}"

[[ -n $version ]] || version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
prefix=$cache/$version-$recipe
if [[ -f $prefix/.complete ]]; then
  echo "Qt $version for Windows: cached in $prefix"
  echo "$prefix"
  exit 0
fi

started=$SECONDS
work=$cache/work-$version
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
# A deb-src list of our own in the scratch folder; the machine's apt sources
# stay as they are.
. /etc/os-release
# The archive's signature is checked against Debian's keyring, and apt checks
# every downloaded file against the signed index.
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$work/apt/sources.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian ${VERSION_CODENAME} main
deb-src [signed-by=$keyring] http://deb.debian.org/debian ${VERSION_CODENAME}-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security ${VERSION_CODENAME}-security main
LIST
apt_opts=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/none"
          -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache")
[[ $(id -u) -ne 0 ]] || apt_opts+=(-o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update -qq
(cd "$work/src" && apt-get "${apt_opts[@]}" source -qq --download-only "qt6-base=$version" &&
  dpkg-source -x ./*.dsc qt6-base >/dev/null)

cmake -S "$work/src/qt6-base" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
  "${qt_options[@]}" >"$work/configure.log" 2>&1 ||
  { tail -40 "$work/configure.log"; exit 1; }
cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; exit 1; }
cmake --install "$work/build" >/dev/null
touch "$prefix/.complete"
rm -rf "$work"
echo "Qt $version for Windows built in $((SECONDS - started)) s into $prefix"
echo "$prefix"
