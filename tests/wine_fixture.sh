#!/bin/sh
# wine_fixture.sh setup|cleanup: prepares the build tree's own WINEPREFIX and keeps one
# wineserver alive for all tests. Every Wine daemon gets /dev/null for its standard streams,
# or ctest would wait on them.
set -e
: "${WINEPREFIX:?}"
q() { "$@" </dev/null >/dev/null 2>&1; }
case "$1" in
setup)
    mkdir -p "$WINEPREFIX"
    WINEDLLOVERRIDES="mscoree,mshtml=" q wineboot -i
    # Without winedbg a crash ends the process with a failing exit code instead of a dialog or 0.
    q wine reg add 'HKCU\Software\Wine\DllOverrides' /v winedbg.exe /d '' /f
    q wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
    if [ -z "${DISPLAY:-}" ]; then
        q wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
    else
        q wine reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f || true
    fi
    # KV_WINE_UNMANAGED=1: the X server has no window manager, so Wine stacks its windows itself
    # (a window placed at the bottom of the z-order stays there).
    if [ "${KV_WINE_UNMANAGED:-0}" = 1 ]; then
        q wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
    fi
    # Chart labels draw Greek letters in the Symbol font: Wine's own (Debian's fonts-wine) is
    # not found outside the prefix, so the prefix's Fonts folder gets it.
    if [ -f /usr/share/wine/fonts/symbol.ttf ]; then
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
        cp -f /usr/share/wine/fonts/symbol.ttf "$WINEPREFIX/drive_c/windows/Fonts/symbol.ttf"
    fi
    # Drive E: is the data CD of the data-installation tests: a folder of the prefix that the
    # tests fill (and that holds no kelvaron2.id, so no CD, outside them).
    mkdir -p "$WINEPREFIX/data-cd"
    ln -sfn ../data-cd "$WINEPREFIX/dosdevices/e:"
    # The settings apply to a fresh server session.
    q wineserver -k || true; q wineserver -w || true
    q wineserver -p
    q wineboot
    echo "wine prefix ready: $WINEPREFIX, display: ${DISPLAY:-none (null driver)}" ;;
cleanup)
    q wineserver -k || true ;;
esac
