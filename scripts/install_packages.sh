# install_packages PKG...: makes sure the Debian packages are installed. As root it runs
# apt-get (updating the package lists first); as anyone else it prints the apt-get line to run
# and stops the calling script. Meant to be sourced.
install_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "This machine has no dpkg: install these packages with its own tools: $*" >&2
    exit 1
  fi
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    if ! apt-get update -qq >&2; then
      echo "apt-get update failed; cannot install: ${missing[*]}" >&2
      exit 1
    fi
    if ! apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2; then
      echo "apt-get install failed for: ${missing[*]}" >&2
      exit 1
    fi
  else
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them, then run this again:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}
