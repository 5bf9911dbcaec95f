#!/usr/bin/env bash
# Builds the Debian packages (velora and velora-redirect, one cpack run) and
# checks them the way a user meets them: the desktop file and AppStream data
# validate, lintian finds no error (its warnings are shown), the packages
# install with apt-get, the installed commands work from the PATH (the service
# answers on a loopback port, its systemd unit verifies), and removing the
# packages leaves nothing behind.
#
# Usage: scripts/package-check.sh [BUILD-DIR]   (default: build-pkg)
# Needs root or sudo (it installs and removes the package), and: dpkg-dev,
# file, lintian, appstream, desktop-file-utils.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-pkg}")
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)

step() { printf '\n== %s\n' "$*"; }
fail() { printf 'package-check: FAILED: %s\n' "$*" >&2; exit 1; }

step "Building the package in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DVELORA_BUILD_TESTS=OFF -DVELORA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/velora_*.deb "$build"/velora-redirect_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/velora_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single velora_*.deb"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
echo "$(basename "$deb")"
dpkg-deb -f "$deb" Package Version Architecture Section Depends Recommends
# Without dpkg-shlibdeps or file(1) CPack quietly leaves Depends empty.
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
  fail "Depends lacks the Qt libraries (are dpkg-dev and file installed?)"
dpkg-deb -c "$deb" | grep -q velora-redirect && fail "the velora package carries the redirect service"

rdebs=("$build"/velora-redirect_*.deb)
[[ ${#rdebs[@]} -eq 1 && -f ${rdebs[0]} ]] || fail "cpack made no single velora-redirect_*.deb"
rdeb=${rdebs[0]}
echo "$(basename "$rdeb")"
dpkg-deb -f "$rdeb" Package Version Architecture Section Depends Recommends
[[ $(dpkg-deb -f "$rdeb" Version) == "$version" ]] || fail "the two packages have different versions"
dpkg-deb -f "$rdeb" Depends | grep -q 'libc6' || fail "velora-redirect's Depends is empty"
# The service needs no display and no Qt.
dpkg-deb -f "$rdeb" Depends | grep -Eqi 'qt6|libx11|glib' && fail "velora-redirect depends on Qt, X11 or GLib"

step "Desktop entry and AppStream data"
desktop-file-validate "$root/packaging/velora.desktop"
appstreamcli validate --no-net "$root/packaging/io.velora.Velora.metainfo.xml"
# The installed tree as a whole: the metadata's launchable and icon are there.
tree=$(mktemp -d)
DESTDIR=$tree cmake --install "$build" --prefix /usr >/dev/null
appstreamcli validate-tree --no-net "$tree" || { rm -rf "$tree"; fail "appstreamcli validate-tree"; }
rm -rf "$tree"
# The version lives in CMake; the metadata and the manual page repeat it.
grep -q "<release version=\"$version\"" "$root/packaging/io.velora.Velora.metainfo.xml" ||
  fail "io.velora.Velora.metainfo.xml has no <release> for $version"
grep -q "^\.TH .*\"Velora $version\"" "$root/packaging/ZivavovUri.1" ||
  fail "ZivavovUri.1 names another version than $version"
head -1 "$root/packaging/changelog" | grep -q "^velora ($version)" ||
  fail "packaging/changelog does not start with version $version"
grep -q "^\.TH .*\"Velora $version\"" "$root/packaging/redirect/velora-redirect.8" ||
  fail "velora-redirect.8 names another version than $version"
head -1 "$root/packaging/redirect/changelog" | grep -q "^velora-redirect ($version)" ||
  fail "packaging/redirect/changelog does not start with version $version"

step "lintian (fails on errors only)"
# lintian warns about running as root; that is not a finding on the package.
for package in "$deb" "$rdeb"; do
  lintian --fail-on error --display-info "$package" 2> >(grep -v 'running with root privileges' >&2) ||
    fail "lintian reports errors in $(basename "$package")"
done

step "Installing the packages"
installed=0
service_pid=
cleanup() {
  [[ -n $service_pid ]] && kill "$service_pid" 2>/dev/null
  if ((installed)); then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq velora velora-redirect >/dev/null 2>&1 || true
  fi
  [[ -n ${scratch:-} ]] && rm -rf "$scratch"
}
scratch=$(mktemp -d)
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$deb" "$rdeb" >/dev/null
installed=1

for file in /usr/lib/velora/ZivavovUri /usr/lib/velora/libvelora-windows.so /usr/lib/velora/VeloHlp.HLP /usr/lib/velora/VLeBayIcon24.ico \
            /usr/share/applications/velora.desktop /usr/share/metainfo/io.velora.Velora.metainfo.xml \
            /usr/share/icons/hicolor/scalable/apps/ZivavovUri.svg /usr/share/icons/hicolor/48x48/apps/ZivavovUri.png \
            /usr/share/man/man1/ZivavovUri.1.gz /usr/share/doc/velora/copyright; do
  [[ -f $file ]] || fail "not installed: $file"
done
# The browser side, beside the program.
for file in /usr/lib/velora/velora-native-host /usr/lib/velora/velora.crx /usr/lib/velora/velora.xpi \
            /usr/lib/velora/extension-id /usr/lib/velora/velora-extension/manifest.json; do
  [[ -f $file ]] || fail "not installed: $file"
done
[[ -x /usr/lib/velora/velora-native-host ]] || fail "velora-native-host is not executable"
[[ $(readlink /usr/bin/ZivavovUri) == ../lib/velora/ZivavovUri ]] ||
  fail "/usr/bin/ZivavovUri is not the link ../lib/velora/ZivavovUri"
desktop-file-validate /usr/share/applications/velora.desktop

step "The installed command"
# The windowless paths run without Qt: only the windows module links it.
if ldd /usr/lib/velora/ZivavovUri | grep -i qt; then fail "the installed executable links Qt"; fi
ldd /usr/lib/velora/libvelora-windows.so | grep -q libQt6Widgets || fail "the windows module does not link Qt"
/usr/bin/ZivavovUri --version
[[ $(/usr/bin/ZivavovUri --version) == "ZivavovUri $version" ]] || fail "--version does not say $version"

# A fresh user: temporary data and config folders, the test redirect host.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
    VELORA_REDIRECT_HOST=redirect.test /usr/bin/ZivavovUri "$@"
}
expected='http://redirect.test/eb/eb.asp?v=1.0&encvar=SF%7Cred+shoes%7CSTD%7C0%7CAT%7C0%7CSO%7C0%7CSI%7C%2D1%7CPP%7C0%7CRPP%7C50%7CGIF%7C0'
address=$(run --print-url red shoes) || fail "--print-url red shoes exited with status $?"
echo "$address"
[[ $address == "$expected" ]] || fail "--print-url red shoes printed another address; expected $expected"
[[ -f $scratch/data/ZivavovUri/options.ini ]] || fail "the options file was not created under XDG_DATA_HOME"
# No phrase: the check refuses, says why on standard error and exits 1.
status=0
run --print-url >/dev/null 2>"$scratch/refused" || status=$?
[[ $status -eq 1 && -s $scratch/refused ]] || fail "--print-url without a phrase: status $status, expected 1 and a message"

# A window start finds its windows module through the link on PATH; with no
# display it says so rather than that the module is missing.
status=0
run >/dev/null 2>"$scratch/window" || status=$?
grep -q 'no display' "$scratch/window" && ! grep -q 'cannot be loaded' "$scratch/window" ||
  fail "a window start without a display: $(cat "$scratch/window")"


step "The installed redirect service"
for file in /usr/bin/velora-redirect /usr/lib/systemd/system/velora-redirect.service \
            /usr/share/man/man8/velora-redirect.8.gz /usr/share/doc/velora-redirect/copyright \
            /usr/share/doc/velora-redirect/changelog.gz /usr/share/doc/velora-redirect/redirect.ini \
            /usr/share/doc/velora-redirect/nginx-velora-redirect.conf; do
  [[ -f $file ]] || fail "not installed: $file"
done
[[ $(velora-redirect --version) == "velora-redirect $version" ]] || fail "velora-redirect --version does not say $version"
velora-redirect --config /usr/share/doc/velora-redirect/redirect.ini --check-config ||
  fail "the example configuration does not pass --check-config"
# The unit parses and names what is installed; its hardening is reported.
if command -v systemd-analyze >/dev/null; then
  systemd-analyze verify /usr/lib/systemd/system/velora-redirect.service ||
    fail "systemd-analyze verify refuses the unit"
  systemd-analyze security --offline=true --no-pager /usr/lib/systemd/system/velora-redirect.service | tail -1
fi
# A real start on a free loopback port: health, a redirect, a clean stop.
printf '[server]\nthreads = 1\n' >"$scratch/redirect.ini"
velora-redirect --config "$scratch/redirect.ini" --listen 127.0.0.1:0 >"$scratch/service.out" 2>"$scratch/service.err" &
service_pid=$!
for _ in $(seq 100); do [[ -s $scratch/service.out ]] && break; sleep 0.05; done
address=$(head -1 "$scratch/service.out")
[[ $address == 127.0.0.1:* ]] || fail "velora-redirect printed no address: $(cat "$scratch/service.err")"
request() {  # request TARGET: the status line and the Location header
  local reply
  exec 3<>"/dev/tcp/${address%:*}/${address##*:}"
  printf 'GET %s HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n' "$1" "$address" >&3
  reply=$(timeout 10 cat <&3 | tr -d '\r')
  exec 3<&-
  printf '%s\n' "$reply" | grep -E '^(HTTP/1.1 |Location: )'
}
[[ $(request /healthz) == "HTTP/1.1 200 OK" ]] || fail "/healthz did not answer 200"
redirect=$(request '/eb/eb.asp?v=1.0&encvar=SF%7Cred+shoes%7CSTD%7C0%7CAT%7C0%7CSO%7C0%7CSI%7C%2D1%7CPP%7C0%7CRPP%7C50%7CGIF%7C0')
echo "$redirect"
[[ $redirect == $'HTTP/1.1 302 Found\nLocation: https://www.ebay.com/sch/i.html?_nkw=red+shoes&_sacat=0&_sop=1&_ipg=60' ]] ||
  fail "the redirect answered otherwise"
kill -TERM "$service_pid"
status=0
wait "$service_pid" || status=$?
service_pid=
[[ $status -eq 0 ]] || fail "velora-redirect ended with status $status on SIGTERM"

step "Removing the packages"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq velora velora-redirect >/dev/null
installed=0
for path in /usr/lib/velora /usr/bin/ZivavovUri /usr/share/applications/velora.desktop \
            /usr/share/metainfo/io.velora.Velora.metainfo.xml /usr/share/icons/hicolor/scalable/apps/ZivavovUri.svg \
            /usr/bin/velora-redirect /usr/lib/systemd/system/velora-redirect.service /usr/share/doc/velora-redirect; do
  [[ ! -e $path && ! -L $path ]] || fail "left behind after removal: $path"
done

printf '\npackage-check: %s and %s passed\n' "$(basename "$deb")" "$(basename "$rdeb")"
