#!/usr/bin/env python3
"""wine_run.py command...

Runs one Win32 test executable under Wine. The test's entry point writes its result to the file
that KV_TEST_DONE_FILE names once every result is written, then ends itself; under Wine such a
process at times still never goes away. Once the file is there, the process is given a few
seconds and then killed, and the exit code is the one in the file, so a finished run is never
reported as a timeout. Without the file the exit code is the process's own."""
import os, signal, subprocess, sys, time

GRACE_SECONDS = 10


def main():
    # Relative to the working directory, which the test shares: no Unix-to-Wine path mapping.
    done = "kvtest-%d.done" % os.getpid()
    if os.path.exists(done):
        os.unlink(done)
    proc = subprocess.Popen(sys.argv[1:], env=dict(os.environ, KV_TEST_DONE_FILE=done))
    seen = None
    try:
        while True:
            try:
                code = proc.wait(timeout=0.5)
                break
            except subprocess.TimeoutExpired:
                pass
            if not os.path.exists(done):
                continue
            seen = seen or time.monotonic()
            if time.monotonic() - seen < GRACE_SECONDS:
                continue
            with open(done) as f:
                text = f.read().strip()
            if not text.lstrip("-").isdigit():
                continue  # still being written
            print("wine_run: the test finished but its process did not end; killed", flush=True)
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            code = int(text)
            break
        if os.path.exists(done):
            with open(done) as f:
                text = f.read().strip()
            if text.lstrip("-").isdigit():
                code = int(text)
        return code
    finally:
        if os.path.exists(done):
            os.unlink(done)


if __name__ == "__main__":
    sys.exit(main())
