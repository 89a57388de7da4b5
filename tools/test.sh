#!/bin/sh
# test.sh: installs what is missing, builds both builds and runs every test.
#  1. the portable core, native g++ with AddressSanitizer and UndefinedBehaviorSanitizer;
#  2. the Win32 product, cross-built with MinGW-w64 and tested under Wine (Xvfb for windows).
# Env: BUILD_DIR (default <repo>/build), JOBS (default nproc).
set -eu
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$SRC/build}
JOBS=${JOBS:-$(nproc)}
sh "$SRC/tools/install-deps.sh"

echo "== portable build (ASan + UBSan)"
cmake -G Ninja -S "$SRC" -B "$BUILD_DIR/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_SANITIZE=ON
cmake --build "$BUILD_DIR/native" -j "$JOBS"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$BUILD_DIR/native" && ctest --output-on-failure -j "$JOBS")

echo "== Win32 build (MinGW-w64, tests under Wine)"
cmake -G Ninja -S "$SRC" -B "$BUILD_DIR/win" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/mingw64-posix.cmake"
cmake --build "$BUILD_DIR/win" -j "$JOBS"
cd "$BUILD_DIR/win"
# A Wine process now and then never exits after its last test has passed: such a timeout is
# run once more; a failing test is not.
if [ -n "${DISPLAY:-}" ]; then
    ctest --output-on-failure -j "$JOBS" --repeat after-timeout:2
else
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$JOBS" --repeat after-timeout:2
fi
