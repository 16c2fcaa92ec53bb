"""One source file changed, the tests that must notice it built and run, and the file put back.

Shared by the two fault runners: plant-faults.py (the faults kept beside the tests in their
plants.txt) and sample-faults.py (faults drawn at random from the product code). Both change one
file at a time in a tree with a configured build folder, build the programs of the CTest tests
named, run those tests and restore the file, also on Ctrl-C, on SIGTERM or on an error.
"""

import json
import os
import re
import signal
import subprocess
from contextlib import contextmanager


def read(path):
    with open(path, encoding="utf-8", newline="") as handle:
        return handle.read()


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="") as handle:
        handle.write(text)


class Stopped(Exception):
    """SIGTERM: raised in the main thread so that a changed file is put back as on Ctrl-C."""


def stop_on_sigterm():
    def stop(signum, frame):
        raise Stopped(f"stopped by signal {signum}")
    signal.signal(signal.SIGTERM, stop)


@contextmanager
def changed(path, text):
    """The file holds `text` inside the block and what it held before after it. Neither signal
    interrupts a write half done."""
    original = read(path)
    quiet = {s: signal.signal(s, signal.SIG_IGN) for s in (signal.SIGINT, signal.SIGTERM)}
    try:
        write(path, text)
        for s, handler in quiet.items():
            signal.signal(s, handler)
        yield original
    finally:
        for s in quiet:
            signal.signal(s, signal.SIG_IGN)
        write(path, original)
        for s, handler in quiet.items():
            signal.signal(s, handler)


def ctest_tests(build_dir):
    """CTest's record of every test of the build: name -> the test with its properties as a dict."""
    out = subprocess.run(["ctest", "--test-dir", build_dir, "--show-only=json-v1"],
                         capture_output=True, text=True, check=True).stdout
    tests = {}
    for test in json.loads(out).get("tests", []):
        test["props"] = {p["name"]: p["value"] for p in test.get("properties", [])}
        tests[test["name"]] = test
    return tests


def test_targets(build_dir, tests, known=None):
    """What to build for the named CTest tests: the program a test runs (a test runs a program of
    the same name unless CTest says otherwise), and every file of the build a script of a test is
    handed (the writer program of a file check, a plug-in a driver loads)."""
    known = known if known is not None else ctest_tests(build_dir)
    targets = set()
    build = os.path.realpath(build_dir)
    for name in tests:
        test = known.get(name)
        if test is None:
            raise SystemExit(f"CTest has no test named {name}")
        command = test.get("command")
        # CTest names no command for a program not built yet: the program is then the test's name
        # (a test that runs part of another test's program, named after it, has none of its own).
        if not command:
            if ninja_knows(build_dir, name):
                targets.add(name)
            continue
        for index, argument in enumerate(command):
            path = os.path.realpath(argument)
            if not path.startswith(build + os.sep):
                continue
            if index == 0:
                targets.add(os.path.basename(path))
            elif os.path.isfile(path) and os.access(path, os.X_OK) or path.endswith(".so"):
                # Ninja builds a file of the build folder named by its path there.
                targets.add(os.path.relpath(path, build))
            elif not os.path.exists(path) and ninja_knows(build_dir, os.path.relpath(path, build)):
                # A program a script is handed that is not built yet.
                targets.add(os.path.relpath(path, build))
    return sorted(targets)


def ninja_knows(build_dir, target):
    return subprocess.run(["ninja", "-C", build_dir, "-t", "query", target], capture_output=True).returncode == 0


def build(build_dir, targets, jobs, env=None):
    """True when the targets built."""
    if not targets:
        return True
    done = subprocess.run(["cmake", "--build", build_dir, "-j", str(jobs), "--target", *targets],
                          capture_output=True, text=True, env=env)
    return done.returncode == 0


def cleanup_tests(known, tests):
    """The fixture cleanups (a throw-away database server stopped) that the named tests need."""
    fixtures = set()
    for name in tests:
        fixtures.update(known[name]["props"].get("FIXTURES_REQUIRED", []))
    return sorted(name for name, test in known.items()
                  if fixtures & set(test["props"].get("FIXTURES_CLEANUP", [])))


def exact(names):
    return "^(" + "|".join(re.escape(n) for n in names) + ")$"


def run_tests(build_dir, tests, jobs, first_failure=False, time_limit=None, env=None, known=None):
    """Runs the named tests. Returns (outcome, detail): "caught" when a test failed (the detail
    names the tests and the test cases that failed), "missed" when every test passed, "broken"
    when a named test did not run, "timeout" when the run outgrew `time_limit` seconds (the run
    is then ended, with its test programs, and the fixtures' cleanups are run).

    `first_failure` stops at the first failing test and, in a GoogleTest program, at its first
    failing case."""
    command = ["ctest", "--test-dir", build_dir, "-j", str(jobs), "-R", exact(tests), "--output-on-failure"]
    env = dict(env if env is not None else os.environ)
    if first_failure:
        command.append("--stop-on-failure")
        env["GTEST_FAIL_FAST"] = "1"
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               env=env, start_new_session=True)

    def end_run():
        # The test programs ended and the fixtures' cleanups run (a throw-away database server
        # stopped), also when the run itself is cut short.
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()
        cleanups = cleanup_tests(known if known is not None else ctest_tests(build_dir), tests)
        if cleanups:
            subprocess.run(["ctest", "--test-dir", build_dir, "-R", exact(cleanups)], capture_output=True)

    try:
        out, _ = process.communicate(timeout=time_limit)
    except subprocess.TimeoutExpired:
        end_run()
        return "timeout", f"the tests ran longer than {time_limit:.0f} s"
    except BaseException:
        quiet = {s: signal.signal(s, signal.SIG_IGN) for s in (signal.SIGINT, signal.SIGTERM)}
        try:
            end_run()
        finally:
            for s, handler in quiet.items():
                signal.signal(s, handler)
        raise
    # CTest's own words; a test's output (shown for a failing test) cannot take their place.
    if re.search(r"Test\s+#\d+:\s+\S+\s+\.*\s*\*\*\*Not Run", out) or "No tests were found!!!" in out:
        return "broken", "a named test did not run"
    if process.returncode != 0:
        failed = re.findall(r"Test\s+#\d+:\s+(\S+)\s+\.*\s*\*\*\*(?:Failed|Timeout|Exception)", out)
        cases = sorted(set(re.findall(r"^\[  FAILED  \] ([\w/]+\.[\w/.]+)", out, re.MULTILINE)))
        if not failed:
            # Not a test's failure in CTest's words: its last lines say what ended the run.
            return "caught", "failed: " + " / ".join(l.strip() for l in out.strip().split("\n")[-3:])
        return "caught", "failed: " + " ".join(failed + cases)
    return "missed", "every test passed"


def build_and_run(build_dir, tests, jobs, first_failure=False, time_limit=None, env=None):
    """Builds the programs of the named tests and runs them: run_tests's outcome, or ("broken",
    "does not build")."""
    known = ctest_tests(build_dir)
    if not build(build_dir, test_targets(build_dir, tests, known), jobs, env):
        return "broken", "does not build"
    return run_tests(build_dir, tests, jobs, first_failure, time_limit, env, known)
