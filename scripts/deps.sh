# Installs the Debian packages a build needs when they are missing: with
# apt-get when run as root, otherwise by printing the command to run.
# Usage: . scripts/deps.sh; qor_require_packages pkg...
qor_require_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# What the library and its tests need on every machine (binutils: objdump reads
# the built library for the check that its prefetches survive compilation).
QOR_BUILD_PACKAGES=(build-essential binutils cmake pkg-config libgtest-dev libfreetype-dev libfontconfig-dev
                    fonts-ipafont-gothic fonts-dejavu-core libpng-dev libsdl2-dev
                    libavformat-dev libavcodec-dev libswscale-dev libavutil-dev xvfb xauth)

# What the test command adds: the clang runtimes for the fuzz targets, the
# GCC sanitizer runtimes for the sanitizer suites, and a symbolizer for
# readable reports.
QOR_CHECK_PACKAGES=(clang libclang-rt-14-dev llvm libasan8 libubsan1 libtsan2)
