# The Debian packages a build or test script needs, sourced by the scripts.
#   need_packages WHAT PACKAGE...
# Installs those of the packages that are missing, as root with apt-get (waiting for an
# install that holds the package lock); run by anyone else, prints the command that
# installs them and exits 1. WHAT names who needs them ("The browser build").
need_packages() {
  local what=$1 p
  shift
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "$what needs these Debian packages. Install them with:"
    echo "  sudo apt-get install ${missing[*]}"
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}"
}
