#!/bin/sh
# bench.sh [--win] [filter]: builds the benchmarks optimised and prints the time per operation of
# every benchmark (or those whose name contains the filter).
#   sh tools/bench.sh [filter]         the native build, in build/bench
#   sh tools/bench.sh --win [filter]   the Win32 build (MinGW-w64), in build/win-bench, run under
#                                      Wine: the same benchmarks plus the window-code timings
# The benchmarks on built reference data find it through KV_REFDATA_OUT (bench/bench_data.h).
# bench/compare_peers.py then times the peer programs against build/bench/bench/kv_peer_timing,
# and bench/compare_builds.py the two builds against each other.
set -eu
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$SRC/build}
if [ "${1:-}" = "--win" ]; then
  shift
  cmake -G Ninja -S "$SRC" -B "$BUILD_DIR/win-bench" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/mingw64-posix.cmake"
  cmake --build "$BUILD_DIR/win-bench" -j "$(nproc)" --target kv_bench kv_peer_timing
  export WINEPREFIX="${WINEPREFIX:-$BUILD_DIR/win-bench/wineprefix}" WINEDEBUG=-all
  exec /usr/lib/wine/wine64 "$BUILD_DIR/win-bench/bench/kv_bench.exe" "$@"
fi
cmake -G Ninja -S "$SRC" -B "$BUILD_DIR/bench" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF
cmake --build "$BUILD_DIR/bench" -j "$(nproc)" --target kv_bench kv_peer_timing
"$BUILD_DIR/bench/bench/kv_bench" "$@"
