# Sourced by the set-up scripts. sudo_cmd is empty as root, else sudo;
# velora_install_missing PACKAGE... installs, with apt-get, the packages that
# are not installed yet, and does nothing when all are.
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
velora_install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
