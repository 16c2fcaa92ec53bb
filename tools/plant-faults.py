#!/usr/bin/env python3
"""Plants known faults in the sources one at a time and checks that the tests catch each.

A plant is a small edit that breaks one behaviour that matters (a figure, an
item stored or shown, a right, a refusal). Plants are kept beside the tests
that must catch them, in a file `plants.txt` in a component's `tests/` folder:

    plant: an update that sets a requirement's maximum to null keeps the old one
    file: Data/Entities/ShiftRequirement.cpp
    tests: vm_data_tests vm_server_data_tests
    <<<
    the exact text to replace (it must occur once in the file)
    ===
    the text that replaces it
    >>>

`file` is relative to the source root; `tests` names the CTest tests (by
their whole names) that are built and run with the plant in place. Lines
starting with `#` outside a plant's text are comments; a blank line ends
nothing, only `>>>` does.

For each plant the runner replaces the text, builds the targets of the named
tests, runs them and puts the file back as it was (also on Ctrl-C or an
error). A plant is "caught" when a test fails, "missed" when every test
passes, and "broken" when its text is not found exactly once or the build
fails (a plant must compile: a fault the compiler finds is no fault).

Usage: plant-faults.py [--build-dir DIR] [--only TEXT] [-j N] [--list]
       plant-faults.py --check     every plant's text stands once in its
                                   file (run by CTest, so a plant cannot rot
                                   when the code it breaks is changed)
Exit 0 when every plant run was caught (with --check: every plant applies).
"""

import argparse
import os
import subprocess
import sys
import time

from fault_runs import build_and_run, changed, read, stop_on_sigterm, test_targets

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Plant:
    def __init__(self, source, line):
        self.source = source  # the plants.txt that holds it
        self.line = line
        self.name = ""
        self.file = ""
        self.tests = []
        self.old = ""
        self.new = ""

    def where(self):
        return f"{os.path.relpath(self.source, ROOT)}:{self.line}"


def parse(path):
    plants = []
    with open(path, encoding="utf-8") as handle:
        lines = handle.read().split("\n")
    i = 0
    current = None
    while i < len(lines):
        text = lines[i]
        stripped = text.strip()
        if stripped.startswith("plant:"):
            current = Plant(path, i + 1)
            current.name = stripped[len("plant:"):].strip()
            plants.append(current)
        elif stripped.startswith("file:") and current:
            current.file = stripped[len("file:"):].strip()
        elif stripped.startswith("tests:") and current:
            current.tests = stripped[len("tests:"):].split()
        elif stripped == "<<<" and current:
            old, new = [], []
            part = "old"
            i += 1
            while i < len(lines) and lines[i] != ">>>":
                # A header or a second separator inside the text means a
                # closing >>> was lost (a merge can drop one), and the text
                # runs on over the plants below it.
                if lines[i].startswith(("plant:", "tests:")) or lines[i] == "<<<" or (
                        lines[i] == "===" and part == "new"):
                    raise SystemExit(f"{path}:{i + 1}: the text of the plant at line {current.line} "
                                     "runs into another plant (a closing >>> is missing)")
                if lines[i] == "===" and part == "old":
                    part = "new"
                elif part == "old":
                    old.append(lines[i])
                else:
                    new.append(lines[i])
                i += 1
            if i >= len(lines):
                raise SystemExit(f"{path}:{current.line}: the plant's text has no closing >>>")
            current.old = "\n".join(old)
            current.new = "\n".join(new)
            current = None
        elif stripped and not stripped.startswith("#") and current is None:
            raise SystemExit(f"{path}:{i + 1}: a line outside a plant: {stripped!r}")
        i += 1
    for plant in plants:
        if not (plant.name and plant.file and plant.tests and plant.old):
            raise SystemExit(f"{plant.where()}: a plant needs plant:, file:, tests: and its text")
        if plant.old == plant.new:
            raise SystemExit(f"{plant.where()}: the plant changes nothing")
    return plants


def all_plants():
    plants = []
    for folder, dirs, files in os.walk(ROOT):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build"))
        if os.path.basename(folder) == "tests" and "plants.txt" in files:
            plants.extend(parse(os.path.join(folder, "plants.txt")))
    return plants


def check(plants):
    bad = 0
    for plant in plants:
        path = os.path.join(ROOT, plant.file)
        if not os.path.isfile(path):
            print(f"{plant.where()}: {plant.file} does not exist ({plant.name})")
            bad += 1
            continue
        count = read(path).count(plant.old)
        if count != 1:
            print(f"{plant.where()}: its text stands {count} times in {plant.file} ({plant.name})")
            bad += 1
    print(f"{len(plants)} plants, {bad} that do not apply")
    return 0 if bad == 0 else 1


def run_one(plant, build_dir, jobs):
    path = os.path.join(ROOT, plant.file)
    original = read(path)
    if original.count(plant.old) != 1:
        return "broken", "its text does not stand exactly once"
    with changed(path, original.replace(plant.old, plant.new, 1)):
        return build_and_run(build_dir, plant.tests, jobs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build"))
    parser.add_argument("--only", help="run only plants whose name, file or plants.txt contains this text")
    parser.add_argument("-j", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--list", action="store_true", help="list the plants and exit")
    parser.add_argument("--check", action="store_true", help="check that every plant applies and exit")
    args = parser.parse_args()

    plants = all_plants()
    if args.only:
        plants = [p for p in plants if args.only in p.name or args.only in p.file or args.only in p.where()]
    if args.check:
        return check(plants)
    if args.list:
        for plant in plants:
            print(f"{plant.where()}\t{plant.file}\t{plant.name}")
        return 0
    if not os.path.isdir(args.build_dir):
        raise SystemExit(f"no build folder {args.build_dir}: configure and build first")

    stop_on_sigterm()
    results = {"caught": 0, "missed": 0, "broken": 0}
    started = time.time()
    touched = set()
    for index, plant in enumerate(plants, 1):
        outcome, detail = run_one(plant, args.build_dir, args.j)
        results[outcome] += 1
        touched.update(plant.tests)
        print(f"[{index}/{len(plants)}] {outcome:6}  {plant.name}  ({plant.where()}; {detail})", flush=True)
    if touched:
        # The programs were last built with a plant in place: build them again from the sources as they are.
        subprocess.run(["cmake", "--build", args.build_dir, "-j", str(args.j), "--target",
                        *test_targets(args.build_dir, sorted(touched))], capture_output=True)
    print(f"{len(plants)} plants: {results['caught']} caught, {results['missed']} missed, "
          f"{results['broken']} broken ({time.time() - started:.0f} s)")
    return 0 if results["missed"] == 0 and results["broken"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
