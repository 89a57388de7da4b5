#!/bin/sh
# time_stars.sh [OUT_DIR]: builds the reference-data builder optimised and times the building
# of the whole star set (stars.bin with its indexes, names, variable and double stars, then the
# three chart star tiers) from the fetched public sources. Each step prints its own time;
# the total wall time follows. OUT_DIR defaults to a fresh temporary folder, removed after.
set -eu
SRC=$(cd "$(dirname "$0")/../.." && pwd)
CACHE_DIR=${CACHE_DIR:-$SRC/build/refdata-cache}
BUILD_DIR=${BUILD_DIR:-$SRC/build/refdata}
sh "$SRC/tools/refdata/fetch.sh" "$CACHE_DIR"
cmake -G Ninja -S "$SRC" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j "${JOBS:-4}" --target kv_refdata >/dev/null
if [ $# -ge 1 ]; then OUT=$1; CLEAN=; else OUT=$(mktemp -d); CLEAN=$OUT; fi
start=$(date +%s%N)
"$BUILD_DIR/tools/refdata/kv_refdata" --cache "$CACHE_DIR" --out "$OUT" stars startiers
end=$(date +%s%N)
echo "star set built in $(awk "BEGIN { printf \"%.2f\", ($end - $start) / 1e9 }") s wall time ($(du -sh "$OUT" | cut -f1) written)"
[ -n "$CLEAN" ] && rm -rf "$CLEAN"
exit 0
