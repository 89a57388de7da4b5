#!/usr/bin/python3
"""Counts the samples of bench/win32/sampling_profiler.cpp by function.

    KV_PROFILE='C:\\prof.txt' wine64 build/win-bench/bench/kv_bench.exe FILTER
    bench/profile_report.py build/win-bench/bench/kv_bench.exe $WINEPREFIX/drive_c/prof.txt

Prints the functions (or Wine modules) the samples fell in, the first function of ours on each
sample's stack, and the pairs of the two. Names come from the executable's symbol table.
"""
import bisect
import collections
import subprocess
import sys


def main():
    exe, samples = sys.argv[1], sys.argv[2]
    modules, values = [], []
    for line in open(samples):
        if line.startswith("M "):
            _, base, size, name = line.rstrip("\n").split(" ", 3)
            modules.append((int(base, 16), int(size, 16), name))
        elif line.strip():
            values.append(int(line, 16))
    symbols = []
    nm = subprocess.run(["x86_64-w64-mingw32-nm", "-C", exe], capture_output=True, text=True).stdout
    for line in nm.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[0] and parts[1] in ("T", "t"):
            symbols.append((int(parts[0], 16), parts[2]))
    symbols.sort()
    addresses = [a for a, _ in symbols]

    def name(address):
        if not address:
            return "-"
        for base, size, module in modules:
            if base <= address < base + size:
                if not module.lower().endswith(".exe"):
                    return module
                return symbols[bisect.bisect_right(addresses, address) - 1][1][:110]
        return "unix side"

    leaf, caller, pair = collections.Counter(), collections.Counter(), collections.Counter()
    for i in range(0, len(values) - 1, 2):
        l, c = name(values[i]), name(values[i + 1])
        leaf[l] += 1
        caller[c] += 1
        if l != c:
            pair[(c, l)] += 1
    print("samples", len(values) // 2)
    for title, counter in (("where", leaf), ("first function of ours", caller), ("ours -> where", pair)):
        print("==", title)
        for key, n in counter.most_common(30):
            print(f"{n:6d}  {key}")


if __name__ == "__main__":
    main()
