#!/usr/bin/env bash
# Makes the Windows installer build-windows/Velora-VERSION-x64.msi (BUILD_DIR
# overrides the build folder) with wixl from the staged program folder. Run
# scripts/build-windows.sh first. Prints the installer's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-windows}
stage=$build/stage
[[ -f $stage/ZivavovUri.exe && -f $stage/velora-windows.dll ]] ||
  { echo "$stage holds no program with its windows: run scripts/build-windows.sh first" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || { echo "$build is not a configured build" >&2; exit 1; }
msi=$build/Velora-$version-x64.msi
# wixl takes file sources relative to the .wxs file, so it reads a copy of it
# beside the stage folder.
cp "$root/packaging/windows/Velora.wxs" "$build/Velora.wxs"
wixl -a x64 -D StageDir=stage -D "Version=$version" -o "$msi" "$build/Velora.wxs"
echo "$msi"
