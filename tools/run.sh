#!/bin/sh
# run.sh: installs what is missing, builds the reference data and the Win32 programs, and starts
# Kelvaron under Wine in the data folder (its current folder, where kelvaron.ini names ref/, map/
# and ss/, and where it keeps user/).
set -eu
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$SRC/build}
JOBS=${JOBS:-$(nproc)}
sh "$SRC/tools/install-deps.sh"
cmake -G Ninja -S "$SRC" -B "$BUILD_DIR/win" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/mingw64-posix.cmake"
cmake --build "$BUILD_DIR/win" -j "$JOBS"
# The reference data (ref/, map/, ss/, bin/) from public sources, into the program's folder.
DATA_DIR=${DATA_DIR:-$BUILD_DIR/data}
JOBS=$JOBS sh "$SRC/tools/refdata/build.sh" "$DATA_DIR"
# The object-class pictures drawn by the Win32 build go beside the data's other pictures.
mkdir -p "$DATA_DIR/bin"
for f in "$BUILD_DIR"/win/bin/[0-9][0-9].bmp "$BUILD_DIR"/win/bin/[0-9][0-9]d.bmp; do
    [ -f "$f" ] && cp -f "$f" "$DATA_DIR/bin/"
done
EXE="$BUILD_DIR/win/app/Kelvaron.exe"
if [ -f "$EXE" ]; then
    export WINEPREFIX="$BUILD_DIR/win/wineprefix" WINEDEBUG=-all
    cd "$DATA_DIR"
    # Everything the builder made lies below the data folder: install level 2, which
    # kelvaron.ini and the registry record as an installation of the program would.
    [ -f kelvaron.ini ] || printf './ref/\n./ref/\n./ref/\n./map/\n./map/\n./map/\n./ss/\n./ss/\n' > kelvaron.ini
    LEVEL_KEY='HKLM\SOFTWARE\Brindlework\Kelvaron\2.0'
    wine reg query "$LEVEL_KEY" /v 'Install Level' >/dev/null 2>&1 ||
        wine reg add "$LEVEL_KEY" /v 'Install Level' /t REG_DWORD /d 2 /f >/dev/null 2>&1 || true
    exec wine "$EXE"
fi
echo "Reference data built in $DATA_DIR."
echo "Kelvaron.exe was not built (see the build output above). The core's tests: sh tools/test.sh"
