# Sourced by tools/test and tools/run: the build tree, its Wine prefix and its sound sink.
# BUILD_DIR may be set by the caller (each developer or helper can keep a tree of its own).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$(realpath -m "${BUILD_DIR:-$ROOT/build}")"
export WINEPREFIX="$BUILD_DIR/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# A HOME of the harness's own holds the ALSA configuration: the default device is a file sink, so
# DirectSound and wave-out really play and a test can read back what was heard.
export HOME="$BUILD_DIR/home"
export CARROWFOLD_SINK="${CARROWFOLD_SINK:-$BUILD_DIR/sink.raw}"

# A compiler cache kept outside every clone, so that a fresh clone on this machine (CI's, a helper's)
# rebuilds mostly from it. Paths inside the clone are rewritten relative to it and the working folder is
# not hashed, so two clones in different folders share their entries.
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/carrowfold-ccache}"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
# The shared precompiled headers: their macros differ between clones, their content not. The check of
# headers changed during a compile stays on: with it off, a header edited while a tree was building
# once stored an object made from the old header under the new header's hash, and every later build of
# that content (CI's clean clone too) linked a class of the wrong size.
export CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"

# A Unix path as the program under Wine names it: Wine's Z: drive is the Unix root.
windows_path() { echo "Z:$(tr / '\\' <<<"$1")"; }

# The program's arguments as it must see them, in the array program_args. The program starts in the
# build tree's bin folder, so a path given relative to the caller's folder is made absolute from there
# first; a Unix path is then written as a Windows one (the program would take "/x" for a flag). Flags
# ("-x", and "/x" where no such file is), Windows paths ("C:...", anything with a backslash) and empty
# arguments pass as they are.
program_arguments() {
  local arg
  program_args=()
  for arg in "$@"; do
    if [[ -z "$arg" || "$arg" == -* || "$arg" == *\\* || "$arg" =~ ^[A-Za-z]: ]] ||
      { [[ "$arg" == /* ]] && [ ! -e "$arg" ]; }; then
      program_args+=("$arg")
    else
      program_args+=("$(windows_path "$(realpath -ms -- "$arg")")")
    fi
  done
}

configure_build() {
  echo "build: configuring $BUILD_DIR"
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
}

build() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    local t0=$SECONDS
    configure_build || return 1
    echo "time: configure $((SECONDS - t0)) s"
  fi
  echo "build: compiling"
  local log="$BUILD_DIR/build.log"
  if ! cmake --build "$BUILD_DIR" -- -k 0 -j"$(nproc)" ${NINJA_QUIET:---quiet} >"$log" 2>&1; then
    cat "$log"
    return 1
  fi
  grep -v '^ninja: no work to do' "$log" || true
}

prepare_home() {
  mkdir -p "$HOME"
  cat > "$HOME/.asoundrc" <<ASOUND
pcm.!default {
  type plug
  slave.pcm {
    type file
    slave.pcm "null"
    format "raw"
    file { @func getenv vars [ CARROWFOLD_SINK ] default "$BUILD_DIR/sink.raw" }
  }
}
ctl.!default { type hw card 0 }
ASOUND
}

# A program that crashes in prefix $1 ends at once, with Wine's backtrace on its error output and a
# failing exit code. By default Wine's debugger shows a crash dialog on the display instead, which
# nobody closes in a test run: the test then hangs until ctest's time-out and shows no backtrace.
quiet_crashes() {
  grep -q '^"ShowCrashDialog"=dword:00000000' "$1/user.reg" 2>/dev/null && return 0
  WINEPREFIX="$1" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    >/dev/null 2>&1 </dev/null
  # The server that reg started must be gone before a session starts its own on the display: one
  # left running would give the session's programs a desktop without that display.
  WINEPREFIX="$1" wineserver -w
}

prepare_prefix() {
  prepare_home
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  quiet_crashes "$WINEPREFIX"
}

# The test suite's Wine sessions (tools/in-session, the build tree's wine-run): session 0 is the
# prefix above; session N runs in a copy of it, "wineprefix-N", on a display of its own. Tests that
# need a display, the engine or the clipboard to themselves take a session each, so more sessions
# let more of them run at once; beyond three the tests that run alone dominate.
test_session_count() {
  if [ -n "${CARROWFOLD_SESSIONS:-}" ]; then
    echo "$CARROWFOLD_SESSIONS"
  elif [ "$(nproc)" -ge 6 ]; then
    echo 3
  else
    echo 2
  fi
}

prepare_session_prefixes() {
  local count=$1 i
  for ((i = 1; i < count; i++)); do
    if [ ! -f "$WINEPREFIX-$i/system.reg" ]; then
      echo "wine: copying prefix to $WINEPREFIX-$i"
      wineserver -w
      rm -rf "$WINEPREFIX-$i"
      cp -a "$WINEPREFIX" "$WINEPREFIX-$i" || return 1
    fi
    quiet_crashes "$WINEPREFIX-$i"
  done
}
