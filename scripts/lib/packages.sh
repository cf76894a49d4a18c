# Sourced by the project's scripts: the Debian packages each command needs, installed when
# missing, and the number of build and test jobs.
#
#   need_packages WHO ITEM...   installs the items that are missing, with sudo when not root
#   vemla_jobs                  prints the job count: $VEMLA_JOBS, or the number of cores
#
# An ITEM is a Debian package, installed unless dpkg has it, or COMMAND=PACKAGE, installed unless
# COMMAND is on PATH. npm is such an item: a Node.js from elsewhere brings its own npm, and
# Debian's npm package would replace that Node.js with Debian's.
#
# A package manager that is already at work (an unattended upgrade, another install) holds apt's
# locks; the install waits for them up to $VEMLA_APT_LOCK_TIMEOUT seconds (default 600) instead
# of failing at once.

# What each command needs, by purpose. Programs that Debian's minimal system lacks are named here
# even where another package happens to pull them in today.
vemla_packages_game=(
  build-essential cmake                     # the C++ compiler, make, readelf; the build
  libsdl2-dev libpng-dev                    # the window; the screenshots and icons
  libx11-dev                                # the window asks X11 for a window manager (fullscreen)
  unifont                                   # the text font, converted at build time
  pkg-config nlohmann-json3-dev libcairo2-dev  # the exports, which configuring the build looks for
)
vemla_packages_test=(
  libgtest-dev libbenchmark-dev                     # the unit tests; the benchmarks built beside them
  clang libclang-rt-14-dev                          # the fuzz targets (libFuzzer)
  clang-format                                      # the format check
  xvfb xdotool imagemagick                          # the window's end-to-end test
  x11-utils openbox                                 # the window's tests: xprop, a window manager
  file lintian desktop-file-utils man-db libglib2.0-bin  # the Debian package and its test
  appstream faketime                                # its metainfo; packed again at another time
  fonts-dejavu-core poppler-utils                   # the printed page; its tests (pdfinfo, ...)
)
vemla_packages_exports_test=(
  nodejs npm=npm             # the readers, from npm
  dpkg-dev                   # dpkg-architecture, for the Node.js 18 unpacked beside the build
  # What Debian's Node.js 18 loads from the system's folders; the rest is its own libraries'.
  node-acorn node-cjs-module-lexer node-undici
  libbrotli1 libc-ares2 libicu72 libnghttp2-14 libssl3 libuv1 zlib1g
)
vemla_packages_web=(
  emscripten node-acorn python3  # the browser build (emscripten's tools are Python and Node)
  terser                         # the page's scripts joined, their local names shortened
  chromium nodejs npm=npm        # the page's end-to-end test
)
vemla_packages_windows_build=(
  build-essential cmake pkg-config libpng-dev unifont    # the headless game that draws the icon
  nlohmann-json3-dev libcairo2-dev                       # its exports (the JSON headers serve both)
  libsdl2-dev                                            # names the SDL2 version to build
  g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64  # the cross compiler, windres, strip
  dpkg-dev debian-keyring debian-archive-keyring         # apt-get source and its signature check
  util-linux                                             # flock: one fetch into the cache at a time
  nsis zip                                               # the installer and the zip
)
vemla_packages_windows_test=(
  wine wine64                # the Windows programs, run on Debian
  xvfb xdotool imagemagick   # their window under a virtual X server
  unzip                      # the zip, unpacked as a user would
)
vemla_packages_release=(
  git                                     # the source tarball (git archive), the second clone
  crossbuild-essential-arm64 pkgconf:arm64  # Debian's arm64 cross compiler; its pkg-config
  libsdl2-dev:arm64 libpng-dev:arm64 libx11-dev:arm64 libcairo2-dev:arm64  # the arm64 libraries
  qemu-user-static                        # the arm64 programs run here
  xvfb xdotool imagemagick                # the arm64 window under a virtual X server
  lintian appstream desktop-file-utils    # the packages' checks
  chromium firefox-esr nodejs npm=npm     # vemla.html from the disk in both browsers
  diffoscope-minimal                      # --check: what differs, where
)
vemla_packages_bench=(
  libbenchmark-dev valgrind time  # Google Benchmark; instruction counts and peak memory
  libxext-dev                     # the floor window's shared-memory pictures, as SDL puts them
  xvfb xdotool imagemagick        # the window's idle CPU under a virtual X server
)

vemla_jobs() {
  local jobs=${VEMLA_JOBS:-$(nproc)}
  if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "VEMLA_JOBS must be a positive whole number, not '$jobs'" >&2
    return 2
  fi
  echo "$jobs"
}

# Runs apt-get as root. apt-get update has no wait of its own for the lock on the package lists,
# so it is tried again while another apt holds that lock; apt-get install waits for dpkg's locks
# itself (DPkg::Lock::Timeout).
vemla_apt_get() {
  local timeout=${VEMLA_APT_LOCK_TIMEOUT:-600} sudo=() start=$SECONDS log status
  [[ $timeout =~ ^[0-9]+$ ]] || { echo "VEMLA_APT_LOCK_TIMEOUT must be a number of seconds" >&2; return 2; }
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "not root and no sudo: cannot run apt-get $* (run this as root, or install sudo)" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  local -
  set -o pipefail
  log=$(mktemp "${TMPDIR:-/tmp}/vemla-apt.XXXXXX")
  while :; do
    status=0
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$timeout" "$@" 2>&1 | tee "$log" >&2 || status=$?
    if ((status == 0)); then
      rm -f "$log"
      return 0
    fi
    if grep -q 'Could not get lock' "$log" && ((SECONDS - start < timeout)); then
      echo "waiting for another package manager to let go of apt's lock..." >&2
      sleep 5
      continue
    fi
    rm -f "$log"
    return "$status"
  done
}

need_packages() {
  local who=$1 item wanted missing=() native
  native=$(dpkg --print-architecture)
  shift
  for item in "$@"; do
    if [[ $item == *=* ]]; then
      command -v "${item%%=*}" >/dev/null || missing+=("${item#*=}")
    else
      # A name without an architecture wants this machine's (or an architecture-independent
      # package), not another's installed beside it for a cross build.
      [[ $item == *:* ]] && wanted="$item" || wanted="$item:$native"
      dpkg-query -W -f='${Status} ${Architecture}\n' "${item%%:*}" 2>/dev/null |
        grep -qE "^install ok installed (${wanted#*:}|all)\$" || missing+=("$item")
    fi
  done
  ((${#missing[@]})) || return 0
  # Each package once, in the order first named.
  local -A seen=()
  local unique=()
  for item in "${missing[@]}"; do
    [ -n "${seen[$item]:-}" ] || unique+=("$item")
    seen[$item]=1
  done
  echo "$who: installing ${unique[*]}" >&2
  vemla_apt_get update -qq || return
  vemla_apt_get install -y -qq --no-install-recommends "${unique[@]}"
}
