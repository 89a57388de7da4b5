#!/usr/bin/env python3
"""wine_run.py command...

Runs one Win32 test executable under Wine. The test's entry point writes its result to the file
that KV_TEST_DONE_FILE names once every result is written, then ends itself; under Wine such a
process at times still never goes away. Once the file is there, the process is given a few
seconds and then killed, and the exit code is the one in the file, so a finished run is never
reported as a timeout. Without the file the exit code is the process's own.

The test's output reaches ours through pipes of the runner's own, copied by reader threads. The
caller's streams are never handed down: a process that Wine starts on the side (the wineserver,
a service) inherits the test's streams and may keep them open long after the test has ended, and
a caller that waits for the end of its pipe (ctest does) would wait for that process too. The
runner ends with the test process, whoever else holds the pipes then."""
import os, signal, subprocess, sys, threading, time

GRACE_SECONDS = 10
# How long the output of an ended test may still take to drain before it is given up.
DRAIN_SECONDS = 3


def copy_stream(source, target):
    """Copies file descriptor `source` to `target` until its end. Raw reads and writes: a thread
    left blocked here holds no lock of a buffered stream that the interpreter's shutdown needs."""
    while True:
        try:
            chunk = os.read(source, 65536)
        except OSError:
            return
        if not chunk:
            return
        # Reads on when our own stream fails: a full pipe would stall the test.
        while chunk:
            try:
                chunk = chunk[os.write(target, chunk):]
            except OSError:
                break


def exit_status(code):
    """An exit code as a process status: a signal's death or a code the status cannot carry fails."""
    if code < 0:
        return 128 - code  # killed by signal -code, as a shell reports it
    return code if code <= 255 else 1


def read_code(done):
    """The exit code the test wrote, or None while the file is missing or still being written."""
    try:
        with open(done) as f:
            text = f.read().strip()
    except OSError:
        return None
    return int(text) if text.lstrip("-").isdigit() else None


def main():
    # Relative to the working directory, which the test shares: no Unix-to-Wine path mapping.
    done = "kvtest-%d.done" % os.getpid()
    if os.path.exists(done):
        os.unlink(done)
    sys.stdout.flush()
    proc = subprocess.Popen(sys.argv[1:], env=dict(os.environ, KV_TEST_DONE_FILE=done), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0)
    # Daemon threads: one blocked on a pipe that an orphan holds open never keeps the runner alive.
    readers = [threading.Thread(target=copy_stream, args=(src.fileno(), dst), daemon=True)
               for src, dst in ((proc.stdout, 1), (proc.stderr, 2))]
    for r in readers:
        r.start()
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
            if time.monotonic() - seen < GRACE_SECONDS or read_code(done) is None:
                continue
            print("wine_run: the test finished but its process did not end; killed", flush=True)
            proc.send_signal(signal.SIGKILL)
            code = proc.wait()
            break
        end = time.monotonic() + DRAIN_SECONDS
        for r in readers:
            r.join(max(0.0, end - time.monotonic()))
        written = read_code(done)
        return exit_status(code if written is None else written)
    finally:
        if os.path.exists(done):
            os.unlink(done)


if __name__ == "__main__":
    sys.exit(main())
