# Sourced by start and test: installs the Debian packages the build needs when any is missing.
corvo_need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}
# What the programs need to build and run; the tests, benchmarks and install checks need the rest.
CORVO_PACKAGES=(cmake ninja-build g++ qt6-base-dev fonts-dejavu-core)
# dpkg-dev (dpkg-shlibdeps) and lintian: the package test (tests/package).
CORVO_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev appstream desktop-file-utils groff-base dpkg-dev lintian)
