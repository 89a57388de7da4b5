#!/bin/sh
# bench.sh [filter]: builds the portable core optimised and prints the time per operation of
# every benchmark (or those whose name contains the filter). The benchmarks on built reference
# data find it through KV_REFDATA_OUT (bench/bench_data.h). bench/compare_peers.py then times the
# peer programs against build/bench/bench/kv_peer_timing.
set -eu
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$SRC/build}
cmake -G Ninja -S "$SRC" -B "$BUILD_DIR/bench" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF
cmake --build "$BUILD_DIR/bench" -j "$(nproc)" --target kv_bench kv_peer_timing
"$BUILD_DIR/bench/bench/kv_bench" "$@"
