#!/usr/bin/env python3
"""Draws faults at random from a component's product code and runs its tests against each.

The faults kept in the plants.txt files were chosen by the people who wrote the tests; this
tool measures the tests against faults nobody chose. From the product code of one component
(a folder's .cpp and .h files, not its tests/, tools/ or fuzz/ folders, nor a folder below it
with a CMakeLists.txt of its own, which is a component of its own) it draws lines at random,
from a seed, and makes one ordinary change on each line drawn:

    comparison  a comparison moved by one: < and <=, > and >= swapped
    negated     a condition negated: an if or while condition wrapped in !( ), a ! dropped,
                == and != swapped
    dropped     a statement dropped: a statement standing whole on its line becomes ;
    swapped     two neighbouring arguments of a call swapped
    constant    a constant changed: an integer n becomes n + 1, true and false swapped

For each such mutant it builds the programs of the component's tests, runs the tests (each
test program stopping at its first failing case, CTest at its first failing test) and puts
the line back. A mutant is "caught" when a test fails or the tests run far longer than they
did unchanged (a loop that no longer ends), "survived" when every test passes, and "cannot
build" when it does not compile (it then does not count: a fault the compiler finds is no
fault). Drawing goes on until `--count` mutants have built.

Each component's sample is kept in tools/mutants/<component folder>.txt (Data.txt,
Main/Rest.txt), written by the tool as it goes, so that a run cut short carries on where it
stopped and the figures can be run again:

    component: Data
    tests: vm_data_tests
    seed: 95
    count: 50
    drawn from: 0dde71ac

    mutant: 7
    at: Data/Entities/LeaveBan.cpp:41
    kind: comparison
    -     if (day < m_first)
    +     if (day <= m_first)
    result: survived
    fate: mended: LeaveBanTest.cpp, a ban's first day and the day before it

Each mutant is kept whole (its file, line number and the line before and after), so that it
is applied again exactly, also after the lines around it moved. A survivor is looked into by
hand and its `fate:` line written: "mended: <the test row that catches it>" once a row
catches it (run it again with `run --only N`: its result turns to caught), or "unable: <why
it cannot change any result>" (the line is never reached with a value that tells the two
apart, and why). `figures` sums the files up per component.

Usage:
  sample-faults.py draw COMPONENT [--seed N] [--count N] [--tests TEST...]
                    draws (or carries on drawing) the sample and runs it
  sample-faults.py run COMPONENT [--only N,N...] [--survivors]
                    runs the sample's mutants again (each where its line now stands)
  sample-faults.py fate COMPONENT N "mended: ..." | "unable: ..."
                    writes a survivor's fate
  sample-faults.py figures [COMPONENT...]
                    per component: mutants, caught, survived, unable to change a result,
                    mended, and the share caught of those that can change a result
  sample-faults.py --self-test
                    checks the changes made to lines on a table of lines

Mutants are applied to a copy of the tree in build-mutants/ (the tracked and the new files of
the working tree, copied where they differ), built in its own build folder, so that the
working tree stays free to edit and build during a long run; two runs at once each need a
copy of their own (`--scratch build-mutants-2`). `--in-place` applies the mutants to the
working tree and builds in its build folder instead (to see a new row fail with a mutant).
`--preset asan` builds and runs under the sanitizers (a mutant that only reads out of bounds
or leaks is caught there or nowhere). Builds and CTest use `-j` jobs (2 unless told). The default tests of a component are the
CTest tests that run in its tests/ folder (or its build folder); `--tests` on the first draw
names others, and the file keeps them.
"""

import argparse
import fcntl
import json
import os
import random
import re
import shutil
import subprocess
import sys
import time

from fault_runs import build, changed, ctest_tests, read, run_tests, stop_on_sigterm, test_targets, write

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEDGERS = os.path.join(ROOT, "tools", "mutants")
KEPT = os.path.join(ROOT, "build-mutants", "in-place")
SKIPPED_DIRS = {"tests", "tools", "fuzz"}
KINDS = ("comparison", "negated", "dropped", "swapped", "constant")


# --- Reading lines of C++ --------------------------------------------------------------------

def masked_lines(text):
    """The file's lines with comments blanked and the insides of string and character literals
    filled with '_' (lengths kept, so that a place found in a masked line is the same place in
    the line itself), and a flag per line: True for a line of the preprocessor (a directive and
    its continued lines) or one that lies wholly inside a comment or a raw string."""
    lines = text.split("\n")
    masked, skipped = [], []
    state, raw_end = "code", ""
    directive = False
    for line in lines:
        out = []
        starts_in = state
        i = 0
        stripped = line.lstrip()
        if state == "code" and not directive and stripped.startswith("#"):
            directive = True
            this_directive = True
        else:
            this_directive = directive
        while i < len(line):
            c = line[i]
            if state == "block":
                if line.startswith("*/", i):
                    out.append("  ")
                    i += 2
                    state = "code"
                else:
                    out.append(" ")
                    i += 1
            elif state == "raw":
                if line.startswith(raw_end, i):
                    out.append(raw_end)
                    i += len(raw_end)
                    state = "code"
                else:
                    out.append("_")
                    i += 1
            elif line.startswith("//", i):
                out.append(" " * (len(line) - i))
                break
            elif line.startswith("/*", i):
                out.append("  ")
                i += 2
                state = "block"
            elif c == '"' and re.search(r'(?:\bu8|\b[uUL])?R$', line[max(0, i - 3):i]) and \
                    re.match(r'"([^ ()\\]{0,16})\(', line[i:]):
                delimiter = re.match(r'"([^ ()\\]{0,16})\(', line[i:]).group(1)
                opening = '"' + delimiter + "("
                out.append(opening)
                i += len(opening)
                state, raw_end = "raw", ")" + delimiter + '"'
            elif c in "\"'" and not (c == "'" and i > 0 and line[i - 1].isalnum() and
                                     re.match(r"'[0-9a-fA-F]", line[i:])):
                # A literal (a ' between digits is a digit separator, not a literal).
                out.append(c)
                i += 1
                while i < len(line) and line[i] != c:
                    step = 2 if line[i] == "\\" else 1
                    out.append("_" * min(step, len(line) - i))
                    i += step
                if i < len(line):
                    out.append(c)
                    i += 1
            else:
                out.append(c)
                i += 1
        masked_line = "".join(out)[:len(line)]
        masked.append(masked_line)
        inside = starts_in in ("block", "raw") and state in ("block", "raw") and not masked_line.strip("_ ")
        skipped.append(this_directive or inside or starts_in == "raw")
        directive = this_directive and line.rstrip().endswith("\\")
    return lines, masked, skipped


def matching(masked, start, opening="(", closing=")"):
    """Index of the bracket that closes the one at `start` on this line, or -1."""
    depth = 0
    for i in range(start, len(masked)):
        if masked[i] == opening:
            depth += 1
        elif masked[i] == closing:
            depth -= 1
            if depth == 0:
                return i
    return -1


def balanced(masked):
    return all(masked.count(a) == masked.count(b) for a, b in ("()", "[]", "{}"))


def angles_balanced(text):
    """Template brackets balanced in a piece of code (shifts, arrows and spaced comparisons
    aside), so that a comma inside a template's arguments is not taken for an argument's end."""
    text = re.sub(r"<<|>>|->|<=|>=| < | > ", " ", text)
    return text.count("<") == text.count(">")


NOT_CALLS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "decltype", "alignof",
             "static_assert", "noexcept", "defined", "alignas", "typeid", "requires"}
DECLARATION = re.compile(
    r"^\s*(?:(?:const|constexpr|constinit|static|inline|auto|unsigned|signed|struct|class|union|enum|using|"
    r"typedef|friend|template|return|case|default|public|private|protected|namespace|extern|virtual|"
    r"explicit|mutable|volatile|thread_local|co_return)\b"
    r"|[\w:]+(?:<.*>)?[\s*&]+[*&]*\w+\s*(?:=|\{|\(|;|\[|,))")
STATEMENT_KEYWORDS = re.compile(r"^\s*(?:throw|delete|break|continue|goto)\b")
BODY_HEAD = re.compile(r"^\s*(?:\}\s*)?(?:(?:else\s+)?if|for|while)\b.*\)\s*$|^\s*(?:\}\s*)?else\s*$")


def previous_code(masked, skipped, index):
    for j in range(index - 1, -1, -1):
        if not skipped[j] and masked[j].strip():
            return masked[j].rstrip()
    return ""


def mutations(lines, masked, skipped, index):
    """Every change this tool makes on line `index`: {kind: [new line, ...]}."""
    line, code = lines[index], masked[index]
    found = {kind: [] for kind in KINDS}
    if skipped[index] or not code.strip():
        return {}

    def replaced(start, end, text):
        return line[:start] + text + line[end:]

    for m in re.finditer(r"(?<= )(<=|>=|<|>)(?= )", code):
        found["comparison"].append(replaced(m.start(), m.end(),
                                            {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}[m.group(1)]))
    for m in re.finditer(r"(?<= )(==|!=)(?= )", code):
        found["negated"].append(replaced(m.start(), m.end(), "!=" if m.group(1) == "==" else "=="))
    for m in re.finditer(r"\b(if|while)\s*\(", code):
        if code[:m.start()].rstrip().endswith(("constexpr", "#")) or re.match(r"if\s+constexpr", code[m.start():]):
            continue
        opening = m.end() - 1
        closing = matching(code, opening)
        condition = code[opening + 1:closing]
        # A condition that declares its variable or has an init-statement cannot be wrapped.
        if ";" in condition or re.match(r"\s*(?:const\s+)?[\w:<>]+[\s*&]+\w+\s*=[^=]", condition):
            continue
        if closing > opening + 1:
            found["negated"].append(line[:opening + 1] + "!(" + line[opening + 1:closing] + ")" + line[closing:])
    for m in re.finditer(r"(?<![!=<>&|])!(?!=)", code):
        found["negated"].append(replaced(m.start(), m.end(), ""))

    before = previous_code(masked, skipped, index)
    stripped = code.strip()
    if (stripped.endswith(";") and stripped != ";" and balanced(code) and
            (STATEMENT_KEYWORDS.match(code) or not DECLARATION.match(code)) and
            not stripped.startswith(("}", "{", "<", ">", "(", ")", ":", "?")) and
            (before.endswith((";", "{", "}", ":")) and not before.endswith("::") or
             BODY_HEAD.match(before) or before == "")):
        indent = line[:len(line) - len(line.lstrip())]
        found["dropped"].append(indent + ";")

    for m in re.finditer(r"([\w>])\s*\(", code):
        word = re.search(r"(\w+)\s*$", code[:m.start() + 1])
        if word and word.group(1) in NOT_CALLS:
            continue
        opening = m.end() - 1
        closing = matching(code, opening)
        if closing < 0:
            continue
        spans, depth, begin = [], 0, opening + 1
        for i in range(opening + 1, closing + 1):
            c = code[i]
            if c in "([{":
                depth += 1
            elif c in ")]}":
                depth -= 1
            if (c == "," and depth == 0) or i == closing:
                spans.append((begin, i))
                begin = i + 1
        if len(spans) < 2 or not all(angles_balanced(code[a:b]) for a, b in spans):
            continue
        for (a1, b1), (a2, b2) in zip(spans, spans[1:]):
            first, second = line[a1:b1].strip(), line[a2:b2].strip()
            if not first or not second or first == second:
                continue
            # A text and something else do not take each other's place (the build would refuse).
            if len([p for p in (first, second) if re.match(r'^(?:u8|u|U|L)?"', p)]) == 1:
                continue
            # Two parameters of a declaration swap only where their types are the same (a
            # definition then reads its arguments the other way round).
            declared = [re.match(r"^(.*?)[\s*&]*\b\w+(\s*=.*)?$", p) for p in (first, second)]
            if all(declared) and all(re.match(r"^[\w:<>,\s*&]+\s[*&]*\w+$", p) for p in (first, second)):
                if declared[0].group(1).strip() != declared[1].group(1).strip():
                    continue
            lead1 = line[a1:b1][:len(line[a1:b1]) - len(line[a1:b1].lstrip())]
            lead2 = line[a2:b2][:len(line[a2:b2]) - len(line[a2:b2].lstrip())]
            trail1 = line[a1:b1][len(line[a1:b1].rstrip()):]
            trail2 = line[a2:b2][len(line[a2:b2].rstrip()):]
            found["swapped"].append(line[:a1] + lead1 + second + trail1 + "," + lead2 + first + trail2 + line[b2:])

    for m in re.finditer(r"(?<![\w.'])(\d+)(?![\w.'])", code):
        found["constant"].append(replaced(m.start(), m.end(), str(int(m.group(1)) + 1)))
    for m in re.finditer(r"\b(true|false)\b", code):
        found["constant"].append(replaced(m.start(), m.end(), "false" if m.group(1) == "true" else "true"))

    return {kind: sorted(set(c for c in changes if c != line)) for kind, changes in found.items()
            if any(c != line for c in changes)}


# --- The component ---------------------------------------------------------------------------

def product_files(tree, component):
    base = os.path.join(tree, component)
    if not os.path.isdir(base):
        raise SystemExit(f"no component folder {component}")
    files = []
    for folder, dirs, names in os.walk(base):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith((".", "build"))
                         and not os.path.isfile(os.path.join(folder, d, "CMakeLists.txt")))
        files.extend(os.path.relpath(os.path.join(folder, n), tree)
                     for n in sorted(names) if n.endswith((".cpp", ".h")))
    return sorted(files)


def compiled_sources(build_dir, tree):
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as handle:
        return {os.path.relpath(os.path.realpath(entry["file"]), os.path.realpath(tree))
                for entry in json.load(handle)}


def candidate_lines(tree, files, compiled):
    """[(file, line index)] of every line of the product code on which a change can be made,
    in a fixed order. A .cpp the build does not compile is no product code."""
    pool = []
    for path in files:
        if path.endswith(".cpp") and path not in compiled:
            continue
        lines, masked, skipped = masked_lines(read(os.path.join(tree, path)))
        pool.extend((path, index) for index in range(len(lines)) if mutations(lines, masked, skipped, index))
    return pool


def draws(tree, files, compiled, seed):
    """The sample in its order: (number, file, line index, kind, old line, new line), endless
    until the candidate lines run out. The same seed on the same code draws the same mutants."""
    pool = candidate_lines(tree, files, compiled)
    generator = random.Random(seed)
    generator.shuffle(pool)
    texts = {}
    for number, (path, index) in enumerate(pool, 1):
        if path not in texts:
            texts[path] = masked_lines(read(os.path.join(tree, path)))
        lines, masked, skipped = texts[path]
        found = mutations(lines, masked, skipped, index)
        kind = generator.choice(sorted(found))
        yield number, path, index, kind, lines[index], generator.choice(found[kind])


def default_tests(build_dir, component):
    tests = []
    for name, test in ctest_tests(build_dir).items():
        props = test["props"]
        if props.get("FIXTURES_SETUP") or props.get("FIXTURES_CLEANUP"):
            continue
        folder = os.path.relpath(props.get("WORKING_DIRECTORY", ""), os.path.dirname(build_dir))
        if folder in (os.path.join(component, "tests"), os.path.join("build", component)):
            tests.append(name)
    return sorted(tests)


# --- The sample's file -----------------------------------------------------------------------

class Mutant:
    def __init__(self, number):
        self.number = number
        self.file = ""
        self.line = 0
        self.kind = ""
        self.old = ""
        self.new = ""
        self.result = ""
        self.fate = ""

    def outcome(self):
        return self.result.split()[0] if self.result else ""


class Ledger:
    def __init__(self, component):
        self.component = component
        self.path = os.path.join(LEDGERS, component + ".txt")
        self.tests = []
        self.seed = None
        self.count = 50
        self.commit = ""
        self.mutants = {}

    def load(self):
        if not os.path.isfile(self.path):
            return False
        current = None
        for number, text in enumerate(read(self.path).split("\n"), 1):
            key, _, value = text.partition(": ")
            if text.startswith("#") or not text.strip():
                continue
            if current is None and key in ("component", "tests", "seed", "count", "drawn from"):
                if key == "tests":
                    self.tests = value.split()
                elif key == "seed":
                    self.seed = int(value)
                elif key == "count":
                    self.count = int(value)
                elif key == "drawn from":
                    self.commit = value
            elif key == "mutant":
                current = self.mutants.setdefault(int(value), Mutant(int(value)))
            elif current is None:
                raise SystemExit(f"{self.path}:{number}: a line outside a mutant: {text!r}")
            elif key == "at":
                current.file, _, line = value.rpartition(":")
                current.line = int(line)
            elif key == "kind":
                current.kind = value
            elif text.startswith("- "):
                current.old = text[2:]
            elif text.startswith("+ "):
                current.new = text[2:]
            elif key == "result":
                current.result = value
            elif key == "fate":
                current.fate = value
            elif text.startswith("  ") and current.fate:
                current.fate += " " + text.strip()
            else:
                raise SystemExit(f"{self.path}:{number}: not a line of a mutant: {text!r}")
        return True

    def save(self):
        out = [f"# Faults drawn at random from the product code of {self.component} and run against its",
               "# tests by tools/sample-faults.py (the head of that file says how to read this one).",
               f"component: {self.component}",
               f"tests: {' '.join(self.tests)}",
               f"seed: {self.seed}",
               f"count: {self.count}",
               f"drawn from: {self.commit}"]
        for number in sorted(self.mutants):
            m = self.mutants[number]
            out += ["", f"mutant: {m.number}", f"at: {m.file}:{m.line}", f"kind: {m.kind}", f"- {m.old}",
                    f"+ {m.new}", f"result: {m.result}"]
            if m.fate:
                out.append(f"fate: {m.fate}")
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        write(self.path, "\n".join(out) + "\n")

    def record(self, mutant):
        """Saves one mutant's result, keeping what was written in the file meanwhile (a fate)."""
        kept = Ledger(self.component)
        if kept.load():
            for number, other in kept.mutants.items():
                if number != mutant.number:
                    self.mutants[number] = other
                elif other.fate and not mutant.fate:
                    mutant.fate = other.fate
        self.mutants[mutant.number] = mutant
        self.save()


# --- Running ---------------------------------------------------------------------------------

def tree_files():
    out = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         capture_output=True, text=True, check=True).stdout
    return sorted(f for f in out.split("\0") if f and os.path.isfile(os.path.join(ROOT, f)))


def sync_scratch(tree):
    """The copy holds the working tree's files as they are now; a file is written only where it
    differs, so that the build redoes only what changed."""
    wanted = set(tree_files())
    for path in sorted(wanted):
        source, target = os.path.join(ROOT, path), os.path.join(tree, path)
        # A file that a run in place holds changed is copied as it was.
        source = kept_anywhere(source) or source
        with open(source, "rb") as handle:
            data = handle.read()
        if os.path.isfile(target):
            with open(target, "rb") as handle:
                if handle.read() == data:
                    continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        # A new modification time, never the source's: an older one would hide the change from the build.
        with open(target, "wb") as handle:
            handle.write(data)
        shutil.copymode(source, target)
    for folder, dirs, names in os.walk(tree):
        if folder == tree:
            dirs[:] = [d for d in dirs if not d.startswith("build") and d != ".git"]
        for name in names:
            relative = os.path.relpath(os.path.join(folder, name), tree)
            if relative not in wanted:
                os.remove(os.path.join(folder, name))


def preset_folder_and_environment(tree, preset):
    """The build folder a configure preset names and the environment its test preset sets."""
    with open(os.path.join(tree, "CMakePresets.json"), encoding="utf-8") as handle:
        presets = json.load(handle)
    configure = {p["name"]: p for p in presets["configurePresets"]}
    if preset not in configure:
        raise SystemExit(f"no configure preset {preset}")
    folder, name = None, preset
    while folder is None and name:
        folder = configure[name].get("binaryDir")
        name = configure[name].get("inherits")
    environment = next((p.get("environment", {}) for p in presets.get("testPresets", [])
                        if p["name"] == preset), {})
    expand = lambda text: text.replace("${sourceDir}", tree)
    return expand(folder), {k: expand(v) for k, v in environment.items()}


def prepare(args):
    """(tree, build folder, environment) where the mutants are applied, configured."""
    env = dict(os.environ)
    if args.in_place:
        # One run in place at a time: a second one would build the first one's mutant.
        os.makedirs(KEPT, exist_ok=True)
        args.lock = open(os.path.join(KEPT, "lock"), "w")
        try:
            fcntl.flock(args.lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            raise SystemExit("another run changes the working tree now; wait for it or run in a copy")
        tree = ROOT
        restore_kept()
    else:
        tree = os.path.join(ROOT, args.scratch, "tree")
        os.makedirs(tree, exist_ok=True)
        sync_scratch(tree)
    folder, test_environment = preset_folder_and_environment(tree, args.preset)
    build_dir = args.build_dir or folder
    env.update(test_environment)
    env.setdefault("CCACHE_DIR", os.path.join(os.path.expanduser("~"), ".cache", "ccache"))
    env.update(CCACHE_BASEDIR=tree, CCACHE_NOHASHDIR="1")
    if not os.path.isfile(os.path.join(build_dir, "build.ninja")):
        print(f"configuring {build_dir}", flush=True)
        subprocess.run(["cmake", "--preset", args.preset, "-B", build_dir], cwd=tree, env=env, check=True,
                       capture_output=True)
    return tree, build_dir, env


def baseline(build_dir, tests, jobs, env):
    """Builds the tests unchanged and runs them: they must pass. Returns how long they ran."""
    known = ctest_tests(build_dir)
    print(f"building {' '.join(test_targets(build_dir, tests, known))}", flush=True)
    if not build(build_dir, test_targets(build_dir, tests, known), jobs, env):
        raise SystemExit("the tests do not build unchanged")
    started = time.monotonic()
    outcome, detail = run_tests(build_dir, tests, jobs, env=env, known=known)
    took = time.monotonic() - started
    if outcome != "missed":
        raise SystemExit(f"the tests do not pass unchanged ({detail})")
    print(f"the tests pass unchanged in {took:.0f} s", flush=True)
    return took


def locate(text, mutant):
    """The index of the mutant's line in the file as it is now (nearest its old place), or None."""
    lines = text.split("\n")
    places = [i for i, line in enumerate(lines) if line == mutant.old]
    if not places:
        return None
    return min(places, key=lambda i: abs(i + 1 - mutant.line))


def kept_original(path, pid=None):
    """Where a file of the working tree changed in place keeps its own text meanwhile (under the
    run's process id): a copy of the tree made then takes it from there, and a later run puts it
    back when the run that changed it was killed before it could."""
    return os.path.join(KEPT, str(pid or os.getpid()), os.path.relpath(path, ROOT))


def kept_anywhere(path):
    if os.path.isdir(KEPT):
        for pid in os.listdir(KEPT):
            if pid == "lock":
                continue
            kept = kept_original(path, pid)
            if os.path.isfile(kept):
                return kept
    return None


def restore_kept():
    if not os.path.isdir(KEPT):
        return
    for pid in os.listdir(KEPT):
        if pid == "lock":
            continue
        try:
            os.kill(int(pid), 0)
            continue  # the run is alive and puts its file back itself
        except (ProcessLookupError, ValueError):
            pass
        for folder, _, names in os.walk(os.path.join(KEPT, pid)):
            for name in names:
                kept = os.path.join(folder, name)
                path = os.path.join(ROOT, os.path.relpath(kept, os.path.join(KEPT, pid)))
                write(path, read(kept))
                os.remove(kept)
                print(f"{os.path.relpath(path, ROOT)} put back as it was before a run that was cut short", flush=True)
        shutil.rmtree(os.path.join(KEPT, pid), ignore_errors=True)


def run_mutant(mutant, tree, build_dir, tests, jobs, env, limit):
    path = os.path.join(tree, mutant.file)
    text = read(path)
    index = locate(text, mutant) if os.path.isfile(path) else None
    if index is None:
        return "gone  its line is no longer in the file"
    lines = text.split("\n")
    lines[index] = mutant.new
    kept = kept_original(path) if tree == ROOT else None
    if kept:
        os.makedirs(os.path.dirname(kept), exist_ok=True)
        write(kept, text)
    try:
        with changed(path, "\n".join(lines)):
            known = ctest_tests(build_dir)
            if not build(build_dir, test_targets(build_dir, tests, known), jobs, env):
                return "cannot build"
            outcome, detail = run_tests(build_dir, tests, jobs, first_failure=True, time_limit=limit, env=env,
                                        known=known)
    finally:
        if kept and os.path.isfile(kept):
            os.remove(kept)
    if outcome == "missed":
        return "survived"
    if outcome == "timeout":
        return "caught  " + detail
    if outcome == "broken":
        raise SystemExit(f"mutant {mutant.number}: {detail}")
    return "caught  " + detail


def time_limit(took):
    # Far beyond a slow run of the tests on a busy machine: only a run that does not end.
    return 4 * took + 120


def head_commit():
    return subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                          capture_output=True, text=True).stdout.strip()


def command_draw(args):
    ledger = Ledger(args.component)
    existing = ledger.load()
    tree, build_dir, env = prepare(args)
    if args.seed is not None and existing and args.seed != ledger.seed:
        raise SystemExit(f"{ledger.path} holds the sample of seed {ledger.seed}; "
                         "remove it to draw another")
    ledger.seed = ledger.seed if existing else (args.seed if args.seed is not None else 95)
    ledger.count = args.count or ledger.count
    ledger.tests = args.tests or ledger.tests or default_tests(build_dir, args.component)
    ledger.commit = ledger.commit or head_commit()
    if not ledger.tests:
        raise SystemExit(f"no tests run in {args.component}/tests: name them with --tests")
    ledger.save()
    took = baseline(build_dir, ledger.tests, args.j, env)
    files = product_files(tree, args.component)
    compiled = compiled_sources(build_dir, tree)
    built = sum(1 for m in ledger.mutants.values() if m.outcome() in ("caught", "survived"))
    for number, path, index, kind, old, new in draws(tree, files, compiled, ledger.seed):
        if built >= ledger.count:
            break
        if number in ledger.mutants:
            known = ledger.mutants[number]
            if (known.file, known.line, known.old, known.new) != (path, index + 1, old, new):
                print(f"mutant {number} is drawn differently now (the code changed since "
                      f"{ledger.commit}); the file's record stands", flush=True)
            continue
        mutant = Mutant(number)
        mutant.file, mutant.line, mutant.kind, mutant.old, mutant.new = path, index + 1, kind, old, new
        started = time.monotonic()
        mutant.result = run_mutant(mutant, tree, build_dir, ledger.tests, args.j, env, time_limit(took))
        if mutant.outcome() in ("caught", "survived"):
            built += 1
        ledger.record(mutant)
        print(f"[{built}/{ledger.count}] mutant {number}  {mutant.result}  ({path}:{index + 1} {kind}, "
              f"{time.monotonic() - started:.0f} s)", flush=True)
    finish(build_dir, ledger.tests, args.j, env)
    return print_figures([ledger])


def command_run(args):
    ledger = Ledger(args.component)
    if not ledger.load():
        raise SystemExit(f"no sample for {args.component}: draw one first")
    tree, build_dir, env = prepare(args)
    chosen = [m for n, m in sorted(ledger.mutants.items())
              if (not args.only or n in args.only) and (not args.survivors or m.outcome() == "survived")
              and m.outcome() != "cannot"]
    took = baseline(build_dir, ledger.tests, args.j, env)
    for mutant in chosen:
        mutant.result = run_mutant(mutant, tree, build_dir, ledger.tests, args.j, env, time_limit(took))
        if args.preset != "default" and mutant.outcome() == "caught":
            mutant.result = mutant.result.replace("caught", f"caught under the {args.preset} build:", 1)
        ledger.record(mutant)
        print(f"mutant {mutant.number}  {mutant.result}  ({mutant.file}:{mutant.line} {mutant.kind})", flush=True)
    finish(build_dir, ledger.tests, args.j, env)
    return print_figures([ledger])


def finish(build_dir, tests, jobs, env):
    # The programs were last built with a mutant in place: build them again from the code as it is.
    build(build_dir, test_targets(build_dir, tests), jobs, env)


def figures(ledger):
    counted = [m for m in ledger.mutants.values() if m.outcome() in ("caught", "survived")]
    caught = [m for m in counted if m.outcome() == "caught"]
    unable = [m for m in counted if m.outcome() == "survived" and m.fate.startswith("unable")]
    mended = [m for m in caught if m.fate.startswith("mended")]
    open_ = [m for m in counted if m.outcome() == "survived" and not m.fate.startswith("unable")]
    return {"mutants": len(counted), "caught at once": len(caught) - len(mended),
            "survived": len(counted) - len(caught) + len(mended), "unable": len(unable), "mended": len(mended),
            "open": len(open_), "cannot build": sum(1 for m in ledger.mutants.values() if m.outcome() == "cannot"),
            "can change": len(counted) - len(unable), "caught": len(caught)}


def print_figures(ledgers):
    header = ("component", "mutants", "caught at once", "survived", "unable", "mended", "open", "cannot build",
              "caught of those that can change a result")
    rows = []
    for ledger in ledgers:
        f = figures(ledger)
        share = f"{f['caught']}/{f['can change']} = {100 * f['caught'] / f['can change']:.0f} %" \
            if f["can change"] else "-"
        rows.append((ledger.component, *(str(f[k]) for k in header[1:-1]), share))
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for row in [header] + rows:
        print("  ".join(cell.ljust(w) if i == 0 else cell.rjust(w) for i, (cell, w) in enumerate(zip(row, widths))))
    return 1 if any(figures(l)["open"] for l in ledgers) else 0


def command_fate(args):
    ledger = Ledger(args.component)
    if not ledger.load() or args.number not in ledger.mutants:
        raise SystemExit(f"no mutant {args.number} in the sample of {args.component}")
    if not args.text.startswith(("mended: ", "unable: ")):
        raise SystemExit('a fate reads "mended: <the row that catches it>" or "unable: <why it changes no result>"')
    mutant = ledger.mutants[args.number]
    mutant.fate = args.text
    ledger.record(mutant)
    return 0


def command_figures(args):
    ledgers = []
    names = args.components or sorted(os.path.relpath(os.path.join(folder, n), LEDGERS)[:-len(".txt")]
                                      for folder, _, files in os.walk(LEDGERS) for n in files if n.endswith(".txt"))
    for name in names:
        ledger = Ledger(name)
        if not ledger.load():
            raise SystemExit(f"no sample for {name}")
        ledgers.append(ledger)
    if not ledgers:
        raise SystemExit("no samples drawn yet")
    return print_figures(ledgers)


# --- The tool's own cases --------------------------------------------------------------------

SELF_TEST_CASES = [
    # (the lines of a file, the line changed (from 0), {kind: the new lines})
    (["    if (a < b && c >= d)"], 0, {
        "comparison": ["    if (a < b && c > d)", "    if (a <= b && c >= d)"],
        "negated": ["    if (!(a < b && c >= d))"]}),
    # Templates, shifts and arrows are no comparisons; text in literals and comments is not code.
    (['    std::vector<int> v = f(x->y << 2, "a < b, 3", z > 1, w); // 1 < 2'], 0, {
        "comparison": ['    std::vector<int> v = f(x->y << 2, "a < b, 3", z >= 1, w); // 1 < 2'],
        "constant": ['    std::vector<int> v = f(x->y << 3, "a < b, 3", z > 1, w); // 1 < 2',
                     '    std::vector<int> v = f(x->y << 2, "a < b, 3", z > 2, w); // 1 < 2'],
        "swapped": ['    std::vector<int> v = f(x->y << 2, "a < b, 3", w, z > 1); // 1 < 2']}),
    (["    total += Count(first, last);"], 0, {
        "dropped": ["    ;"], "swapped": ["    total += Count(last, first);"]}),
    # A declaration is not dropped; equal arguments are not swapped; a ! is dropped.
    (["    const int n = Pick(a, a, !done);"], 0, {
        "negated": ["    const int n = Pick(a, a, done);"], "swapped": ["    const int n = Pick(a, !done, a);"]}),
    (["    return x == y ? true : false;"], 0, {
        "negated": ["    return x != y ? true : false;"],
        "constant": ["    return x == y ? false : false;", "    return x == y ? true : true;"]}),
    # The rest of a statement begun above is not dropped; a body of an if is.
    (["    Call(a,", "         b);", "    if (ready)", "        Start();"], 1, {}),
    (["    Call(a,", "         b);", "    if (ready)", "        Start();"], 3, {"dropped": ["        ;"]}),
    # Preprocessor lines, comments and raw strings are no code.
    (["#define LIMIT 10 \\", "    + 1", "/* if (a < b)", "   x = 1; */"], 1, {}),
    (["/* if (a < b)", "   x = 1; */"], 1, {}),
    (['auto text = R"(', "if (a < b) x = 1;", ')";'], 1, {}),
    # Parameters of one type swap; of two types they do not; hex, floats and digit separators stay.
    (["int Span(int first, int last, QString name)"], 0, {
        "swapped": ["int Span(int last, int first, QString name)"]}),
    (["    double r = 0x1F + 1.5 + 1'000;"], 0, {}),
    (["    const char c = '<';", "    if (c == '>') {"], 1, {
        "negated": ["    if (c != '>') {", "    if (!(c == '>')) {"]}),
    (["    while (it != end)"], 0, {"negated": ["    while (!(it != end))", "    while (it == end)"]}),
    (["    m_items.push_back(item); break;"], 0, {"dropped": ["    ;"]}),
    (["    throw Error(u\"no such file\");"], 0, {"dropped": ["    ;"]}),
    # A condition that declares its variable is not wrapped; a text and a name are not swapped.
    (["    if (Item* item = Find(id))"], 0, {}),
    (["    if (auto it = m.find(k); it != m.end())"], 0, {
        "negated": ["    if (auto it = m.find(k); it == m.end())"]}),
    (['    WriteInt(object, u"id", id);'], 0, {"dropped": ["    ;"]}),
]


def configure(folder, build_dir):
    """Configures a throw-away project with the generator the project's own builds use (a machine
    may have no make), printing what CMake said when it fails."""
    done = subprocess.run(["cmake", "-G", "Ninja", "-S", folder, "-B", build_dir], capture_output=True, text=True)
    if done.returncode != 0:
        sys.stdout.write(done.stdout + done.stderr)
        done.check_returncode()


def fixture_cleaned_when_stopped():
    """A run stopped (SIGTERM) while a test that needs a fixture runs still runs the fixture's
    cleanup: a throw-away database server is not left behind by a run cut short."""
    import tempfile
    with tempfile.TemporaryDirectory() as folder:
        marker = os.path.join(folder, "build", "fixture-up")
        write(os.path.join(folder, "CMakeLists.txt"), "\n".join([
            "cmake_minimum_required(VERSION 3.20)", "project(fixture NONE)", "enable_testing()",
            f"add_test(NAME up COMMAND {sys.executable} -c \"open('{marker}', 'w')\")",
            "set_tests_properties(up PROPERTIES FIXTURES_SETUP server)",
            f"add_test(NAME down COMMAND {sys.executable} -c \"import os; os.remove('{marker}')\")",
            "set_tests_properties(down PROPERTIES FIXTURES_CLEANUP server)",
            # A test that does not end by itself: the run is stopped while it runs.
            f"add_test(NAME endless COMMAND {sys.executable} -c \"import time\nwhile True: time.sleep(1)\")",
            "set_tests_properties(endless PROPERTIES FIXTURES_REQUIRED server)", ""]))
        build_dir = os.path.join(folder, "build")
        configure(folder, build_dir)
        runner = ("import sys; sys.path.insert(0, sys.argv[1]); import fault_runs; fault_runs.stop_on_sigterm(); "
                  "fault_runs.run_tests(sys.argv[2], ['endless'], 1)")
        child = subprocess.Popen([sys.executable, "-c", runner, os.path.dirname(os.path.abspath(__file__)),
                                  build_dir], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while not os.path.exists(marker) and child.poll() is None:
            time.sleep(0.05)
        child.terminate()
        child.wait()
        return not os.path.exists(marker)


def unbuilt_program_of_a_script_built():
    """A test that runs a script and hands it a program of the build not built yet (a first build
    of a copy): the program is among the targets to build."""
    import tempfile
    with tempfile.TemporaryDirectory() as folder:
        write(os.path.join(folder, "CMakeLists.txt"), "\n".join([
            "cmake_minimum_required(VERSION 3.20)", "project(script NONE)", "enable_testing()",
            "add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/writer COMMAND ${CMAKE_COMMAND} -E touch writer)",
            "add_custom_target(writer_program ALL DEPENDS ${CMAKE_BINARY_DIR}/writer)",
            f"add_test(NAME check COMMAND {sys.executable} -c pass ${{CMAKE_BINARY_DIR}}/writer "
            "${CMAKE_BINARY_DIR}/output)", ""]))
        build_dir = os.path.join(folder, "build")
        configure(folder, build_dir)
        return test_targets(build_dir, ["check"]) == ["writer"]


def self_test():
    failed = 0
    for number, (lines, index, expected) in enumerate(SELF_TEST_CASES, 1):
        text, masked, skipped = masked_lines("\n".join(lines))
        found = mutations(text, masked, skipped, index)
        expected = {k: sorted(v) for k, v in expected.items()}
        if found != expected:
            failed += 1
            print(f"case {number}: line {lines[index]!r}\n  expected {expected}\n  found    {found}")
    # The same seed draws the same sample, another seed another.
    import tempfile
    with tempfile.TemporaryDirectory() as tree:
        os.makedirs(os.path.join(tree, "C"))
        source = "\n".join(f"int F{i}(int a, int b) {{ return a < b ? {i} : G(a, b); }}" for i in range(40))
        write(os.path.join(tree, "C", "c.cpp"), source)
        first = list(draws(tree, ["C/c.cpp"], {"C/c.cpp"}, 7))
        again = list(draws(tree, ["C/c.cpp"], {"C/c.cpp"}, 7))
        other = list(draws(tree, ["C/c.cpp"], {"C/c.cpp"}, 8))
        if first != again or first == other or len(first) != 40:
            failed += 1
            print("the draw does not follow its seed")
        if list(draws(tree, ["C/c.cpp"], set(), 7)):
            failed += 1
            print("a source the build does not compile was drawn from")
    if not fixture_cleaned_when_stopped():
        failed += 1
        print("a run stopped while its tests ran left their fixture set up")
    if not unbuilt_program_of_a_script_built():
        failed += 1
        print("a program handed to a test's script was not built because it did not exist yet")
    cases = len(SELF_TEST_CASES) + 4
    print(f"{cases - failed} of {cases} cases pass")
    return 1 if failed else 0


def main():
    if sys.argv[1:2] == ["--self-test"]:
        return self_test()
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    for name in ("draw", "run"):
        command = sub.add_parser(name)
        command.add_argument("component", help="the component's folder, as Data or Main/Rest")
        command.add_argument("-j", type=int, default=2, help="jobs of the build and of CTest (2)")
        command.add_argument("--in-place", action="store_true",
                             help="apply the mutants to the working tree and build in its build folder")
        command.add_argument("--scratch", default="build-mutants",
                             help="the folder of the tree's copy (build-mutants; one per run at a time)")
        command.add_argument("--preset", default="default",
                             help="the configure preset of the build (default; asan: the sanitizers judge)")
        command.add_argument("--build-dir", help="the build folder (the preset's, in the copy or in place)")
    draw, run = sub.choices["draw"], sub.choices["run"]
    draw.add_argument("--seed", type=int, help="the seed of a new sample (95)")
    draw.add_argument("--count", type=int, help="mutants that build, at least (50)")
    draw.add_argument("--tests", nargs="+", help="the CTest tests to run (those of the component's tests/)")
    run.add_argument("--only", type=lambda s: {int(n) for n in s.split(",")}, help="these mutants only")
    run.add_argument("--survivors", action="store_true", help="the survivors only")
    fate = sub.add_parser("fate")
    fate.add_argument("component")
    fate.add_argument("number", type=int)
    fate.add_argument("text", help='"mended: <the row>" or "unable: <why>"')
    shown = sub.add_parser("figures")
    shown.add_argument("components", nargs="*")
    args = parser.parse_args()
    if hasattr(args, "component"):
        args.component = os.path.normpath(args.component).strip("/")
    stop_on_sigterm()
    return {"draw": command_draw, "run": command_run, "fate": command_fate,
            "figures": command_figures}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
