#!/usr/bin/env bash
# The installer: made by scripts/package-windows.sh, installed and removed
# silently with msiexec under Wine. Installed: the program folder in Program
# Files\Velora (the program runs from there), the Start-menu entry and the
# uninstall entry. Removed: all of them, while the user's options stay.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
command -v wixl >/dev/null || { echo "SKIP: no wixl"; exit 77; }
build=$(cd "$VELORA_STAGE/.." && pwd)
msi=$(BUILD_DIR=$build "$VELORA_SOURCE_DIR/scripts/package-windows.sh" 2>"$W_ROOT/wixl.log" | tail -1) ||
  w_fail "package-windows.sh failed: $(cat "$W_ROOT/wixl.log")"
[[ -f $msi ]] || w_fail "no installer made"
w_options <<<$'[Global]\nLocation=15'
before=$(cat "$W_OPTIONS")

program_files=$(w_unix_path '%ProgramFiles%')
# Wine puts a per-machine Start-menu entry in the user's Start menu, Windows in
# the common one: either will do.
start_menus=("$(w_unix_path '%ProgramData%')/Microsoft/Windows/Start Menu/Programs"
  "$(w_unix_path '%APPDATA%')/Microsoft/Windows/Start Menu/Programs")
menu_entry() { [[ -f ${start_menus[0]}/Velora.lnk || -f ${start_menus[1]}/Velora.lnk ]]; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
listed() { w_run reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | grep -q 'DisplayName.*REG_SZ.*Velora$'; }

w_run msiexec /i "$(w_windows_path "$msi")" /qn || w_fail "msiexec /i failed"
for file in ZivavovUri.exe velora-native-host.exe velora-windows.dll Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll \
  libgcc_s_seh-1.dll libwinpthread-1.dll VeloHlp.HLP VLeBayIcon24.ico platforms/qwindows.dll \
  styles/qwindowsvistastyle.dll; do
  [[ -f $program_files/Velora/$file ]] || w_fail "not installed: Program Files/Velora/$file"
done
menu_entry || w_fail "no Start-menu entry in ${start_menus[*]}"
listed || w_fail "no uninstall entry named Velora"
w_assert_eq "$(w_run "$program_files/Velora/ZivavovUri.exe" --version | tr -d '\r')" \
  "$(w_run "$W_EXE" --version | tr -d '\r')" "the installed program's --version"

w_run msiexec /x "$(w_windows_path "$msi")" /qn || w_fail "msiexec /x failed"
[[ ! -e $program_files/Velora/ZivavovUri.exe ]] || w_fail "the program is still installed"
! menu_entry || w_fail "the Start-menu entry is still there"
! listed || w_fail "the uninstall entry is still there"
w_assert_eq "$(cat "$W_OPTIONS")" "$before" "the user's options after uninstalling"
echo PASS
