#!/usr/bin/env python3
"""wine_run_test.py: the Win32 test runner (wine_run.py) on fake test commands, without Wine.

Each case runs the runner as ctest does, with its output on a pipe that is read to its end, and
checks the exit code, the copied output and that the runner came back promptly."""
import os, subprocess, sys, tempfile, time

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine_run.py")
# The grace period after the result file appears, shortened for the test.
PRELUDE = ("import sys; sys.path.insert(0, %r); import wine_run; wine_run.GRACE_SECONDS = 1; "
           "sys.exit(wine_run.main())" % os.path.dirname(RUNNER))

# Far below the minute the fake tests' stray processes hold the output open, far above a runner's
# start on a loaded machine.
LONGEST_SECONDS = 30

CASES = [
    # name, fake test (sh), expected exit code, expected output
    ("passing", "echo all passed; printf 0 > $KV_TEST_DONE_FILE; exit 0", 0, "all passed"),
    ("failing", "echo one failed; printf 1 > $KV_TEST_DONE_FILE; exit 1", 1, "one failed"),
    ("no result file: the process's code", "echo to stderr >&2; exit 3", 3, "to stderr"),
    # A crash ends the process before the result file is written.
    ("crash", "echo about to crash; kill -SEGV $$", 128 + 11, "about to crash"),
    # Something the test started keeps its output open for a minute: the runner ends with the test.
    ("grandchild holds the output", "sleep 60 & echo left behind; exit 4", 4, "left behind"),
    ("grandchild, result file", "sleep 60 & printf 0 > $KV_TEST_DONE_FILE; exit 0", 0, ""),
    # The test writes its result and hangs: killed after the grace period, the file's code counts.
    ("finished but hanging", "printf 1 > $KV_TEST_DONE_FILE; echo done; exec sleep 60", 1, "done"),
    ("finished but hanging, passed", "printf 0 > $KV_TEST_DONE_FILE; exec sleep 60", 0, ""),
]


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, script, code, output in CASES:
            start = time.monotonic()
            # The output goes to a pipe read to its end, as ctest reads it.
            run = subprocess.run([sys.executable, "-c", PRELUDE, "sh", "-c", script], cwd=folder,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            took = time.monotonic() - start
            text = run.stdout.decode(errors="replace")
            problems = []
            if run.returncode != code:
                problems.append("exit code %d, expected %d" % (run.returncode, code))
            if output not in text:
                problems.append("output %r lacks %r" % (text, output))
            if took > LONGEST_SECONDS:
                problems.append("took %.1f s" % took)
            if os.listdir(folder):
                problems.append("left behind: %s" % os.listdir(folder))
            print("%s: %s (%.1f s)" % (name, "; ".join(problems) or "ok", took), flush=True)
            failures += bool(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
