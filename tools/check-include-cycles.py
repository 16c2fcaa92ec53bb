#!/usr/bin/env python3
"""Fails when the folders of the source tree include each other in a cycle.

Reads every `#include "..."` and `#include <...>` line of the C++ sources
under the given root, maps the including file and the included header to
their folders and lists every cycle between folders. A file's folder is the
folder it lies in; a `tests/` folder (with everything below it) is a folder
of its own: a component's test program stands above the program it tests and
may include any part of it (the main frame's whole-program tests start the
application), but no component may include its tests. Headers are found the way the build finds them: a quoted
name next to the including file first, then by its path under any folder of
the tree (includes name headers by file name, the component folders are on
the include path). Headers outside the tree (Qt, the standard library) do not
take part.

Usage: check-include-cycles.py [SOURCE_ROOT]    exit 0: no cycle
       check-include-cycles.py --self-test      checks the checker on small trees
"""

import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)

# Cycles allowed for a while, each written as its folders in the order the
# checker prints it. None are: a cycle is removed, not allowed.
KNOWN_CYCLES = set()


def skipped_dir(name):
    # Build folders, version control and tool folders are not sources.
    return name.startswith(".") or name.startswith("build")


def folder_of(relative_path):
    parts = relative_path.split("/")[:-1]
    if "tests" in parts:
        parts = parts[: parts.index("tests") + 1]
    return "/".join(parts) or "."


def read_sources(root):
    """Relative path -> list of (quoted, included name) of every source file."""
    sources = {}
    for directory, subdirectories, files in os.walk(root):
        subdirectories[:] = sorted(d for d in subdirectories if not skipped_dir(d))
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as text:
                sources[relative] = [(m.group(1) == '"', m.group(2).strip()) for m in INCLUDE.finditer(text.read())]
    return sources


def resolve(including, quoted, name, sources, by_name):
    """The relative path of the included header in the tree, or None."""
    if quoted:
        beside = os.path.normpath(os.path.join(os.path.dirname(including), name)).replace(os.sep, "/")
        if beside in sources:
            return beside
    candidates = [p for p in by_name.get(os.path.basename(name), []) if p == name or p.endswith("/" + name)]
    if len(candidates) == 1:
        return candidates[0]
    # Two headers of one name: the one of the including folder, else none
    # (the build could not tell them apart either).
    own = [p for p in candidates if folder_of(p) == folder_of(including)]
    return own[0] if len(own) == 1 else None


def folder_graph(root):
    """folder -> {included folder -> first include line that makes the edge}."""
    sources = read_sources(root)
    by_name = {}
    for path in sources:
        by_name.setdefault(os.path.basename(path), []).append(path)
    graph = {}
    for including, includes in sources.items():
        source_folder = folder_of(including)
        graph.setdefault(source_folder, {})
        for quoted, name in includes:
            header = resolve(including, quoted, name, sources, by_name)
            if header is None:
                continue
            target = folder_of(header)
            if target != source_folder:
                graph[source_folder].setdefault(target, f"{including} includes {header}")
    return graph


def simple_cycles(graph):
    """Every elementary cycle, each rotated to start at its smallest folder."""
    cycles = []
    nodes = sorted(graph)
    for start in nodes:
        # Cycles through start whose other folders all sort after it.
        stack = [(start, [start])]
        while stack:
            node, path = stack.pop()
            for target in sorted(graph.get(node, {}), reverse=True):
                if target == start:
                    cycles.append(tuple(path))
                elif target > start and target not in path:
                    stack.append((target, path + [target]))
    return sorted(set(cycles))


def check(root, allowed):
    """Prints the cycles; returns the number of cycles not allowed."""
    graph = folder_graph(root)
    cycles = simple_cycles(graph)
    failures = 0
    for cycle in cycles:
        allowance = " (known, allowed for now)" if cycle in allowed else ""
        failures += 0 if allowance else 1
        print("cycle: " + " -> ".join(cycle + (cycle[0],)) + allowance)
        for source, target in zip(cycle, cycle[1:] + (cycle[0],)):
            print(f"    {graph[source][target]}")
    for cycle in sorted(set(allowed) - set(cycles)):
        print("allowed cycle no longer found, remove it from KNOWN_CYCLES: " + " -> ".join(cycle))
    print(f"{len(cycles)} folder cycle(s), {failures} not allowed")
    return failures


def self_test():
    """Small trees with a known answer: the checker must find each cycle."""
    cases = [
        # (files: path -> text, cycles expected)
        ({"A/a.h": "", "B/b.h": '#include <a.h>\n'}, []),
        ({"A/a.h": "#include <b.h>", "B/b.h": '#include "a.h"'}, [("A", "B")]),
        # Tests stand above what they test: they may include other
        # components; a test support header of the same name in two
        # components resolves to the including one.
        ({"A/a.h": "", "A/tests/Support.h": "#include <b.h>", "B/b.h": "", "B/tests/Support.h": "",
          "B/tests/t.cpp": '#include "Support.h"\n#include <a.h>'}, []),
        # ... but a component that includes a test header, and that header
        # the component, is a cycle.
        ({"A/a.h": "#include <Helper.h>", "A/tests/Helper.h": "#include <a.h>"}, [("A", "A/tests")]),
        # Three folders in a ring, a quoted path relative to the file, and a
        # header outside the tree.
        ({"X/x.h": "#include <y.h>\n#include <vector>", "Y/y.h": '#include "../Z/z.h"',
          "Z/z.h": "  #  include <x.h>"}, [("X", "Y", "Z")]),
        # Commented-out and build-folder includes do not count.
        ({"A/a.h": "// no include here", "build/B/b.h": "#include <a.h>", "B/b.h": ""}, []),
    ]
    failed = 0
    for number, (files, expected) in enumerate(cases, 1):
        with tempfile.TemporaryDirectory() as root:
            for relative, text in files.items():
                path = os.path.join(root, relative)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as out:
                    out.write(text)
            found = simple_cycles(folder_graph(root))
            with open(os.devnull, "w") as quiet:
                stdout, sys.stdout = sys.stdout, quiet
                try:
                    unallowed = check(root, set())
                finally:
                    sys.stdout = stdout
        if found != expected or unallowed != len(expected):
            failed += 1
            print(f"case {number}: expected {expected}, found {found} ({unallowed} not allowed)")
    print(f"{len(cases) - failed} of {len(cases)} cases pass")
    return 1 if failed else 0


def main(arguments):
    if arguments[1:2] == ["--self-test"]:
        return self_test()
    root = arguments[1] if len(arguments) > 1 else os.path.join(os.path.dirname(__file__), "..")
    return 1 if check(os.path.abspath(root), KNOWN_CYCLES) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
