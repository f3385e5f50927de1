# Shared by the scripts: find the repository and install missing packages.
# shellcheck shell=bash

repo_root() { cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd; }

# The Debian packages the scripts need, in named groups; each script asks
# for the groups it uses with need_groups.
declare -A package_groups=(
  [build]="cmake g++ make"
  [test]="libgtest-dev clang-format"
  [browser]="chromium"
  [answers]="graphviz python3-jsonschema libxml2-utils"
  [windows]="cmake make googletest g++-mingw-w64-x86-64 wine64 wine"
  [fuzz]="cmake make clang libclang-rt-14-dev"
  [package]="cmake g++ make dpkg-dev lintian groff-base g++-mingw-w64-x86-64 unzip"
  [package-test]="unzip wine64 wine"
  [bench]="cmake g++ make python3 time"
  [microbench]="libbenchmark-dev"
)

# need_groups GROUP... : the packages of these groups, as need_packages.
need_groups() {
  local group packages=()
  for group in "$@"; do
    if [ -z "${package_groups[$group]+set}" ]; then
      echo "lib.sh: no package group '$group'" >&2
      return 1
    fi
    # shellcheck disable=SC2206 # the lists are words
    packages+=(${package_groups[$group]})
  done
  need_packages "${packages[@]}"
}

# need_packages PACKAGE... : installs the Debian packages that are missing
# (as root, with apt-get), or names the command that installs them and
# fails. The package lists are updated once, and only when a package is
# missing; scripts run by this one learn it through MBRGRID_APT_UPDATED.
need_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "note: not a Debian system; make sure these are installed: $*" >&2
    return 0
  fi
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      case " ${missing[*]} " in *" $package "*) ;; *) missing+=("$package") ;; esac
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing Debian packages: ${missing[*]}; install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
  # Another apt-get may hold the lock for a while; wait for it, not forever.
  local apt=(apt-get -o DPkg::Lock::Timeout=120 -qq)
  echo "installing ${missing[*]}" >&2
  if [ -z "${MBRGRID_APT_UPDATED:-}" ]; then
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" update >/dev/null
    export MBRGRID_APT_UPDATED=1
  fi
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y "${missing[@]}" >/dev/null
}

build_jobs() { nproc 2>/dev/null || echo 2; }

# use_wine: points wine at a prefix of the project's own
# (build/windows/wineprefix, made on first use), so that the user's wine
# setup is never touched; no display and no offers to install Mono or Gecko,
# so nothing waits for a person. When wine cannot run programs here, fails
# with the reason in wine_problem. The caller ends the wine server when done
# (wineserver -k): it outlives its last program by a few seconds.
# shellcheck disable=SC2034 # wine_problem is read by the scripts
use_wine() {
  wine_problem=
  local windows
  windows="$(repo_root)/build/windows"
  export WINEPREFIX="$windows/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  if ! command -v wine >/dev/null 2>&1; then
    wine_problem="wine is not installed"
    return 1
  fi
  mkdir -p "$windows"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # The first start builds the prefix, which takes a while.
    timeout 600 wineboot --init >"$windows/wineboot.log" 2>&1 || true
    timeout 120 wineserver -w >/dev/null 2>&1 || true
  fi
  if [ "$(timeout 120 wine cmd /c echo ready 2>>"$windows/wineboot.log" | tr -d '\r')" != ready ]; then
    wine_problem="wine cannot run programs here (see build/windows/wineboot.log)"
    rm -rf "$WINEPREFIX"
    return 1
  fi
}
