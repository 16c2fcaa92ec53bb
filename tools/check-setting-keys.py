#!/usr/bin/env python3
"""Every setting key the program's sources read is in the table of keys, read as its kind.

The table (Shared/Interfaces/tests/kit/setting-keys.tsv) lists every key the
program reads with the kind of value it holds; the stores of the tests check
each read that a test makes against it. This check reaches the readers no
test runs: it looks through the program's sources (not its tests) for the
reads of a key written out whole,

    settings->GetSetting("Key", true)->GetInt(3)
    settings->GetSettingOr("Key", "FallbackKey", true)->GetColor(0)
    Setting(settings, "Key")->GetDouble(9.0)
    ReadColor(settings, "Key", fallback)          (a reader of the lists below)
    ReadKeyBool("Key", fallback)

and names each key the table lacks and each read through another kind than
the table gives its key (a colour read as a whole number, a font size read as
a whole number). A key built by its reader (a prefix joined to a name) is left
to the tests' stores.

Usage: check-setting-keys.py [SOURCE_ROOT]   exit 0 when every read agrees
       check-setting-keys.py --self-test     the check's own cases
"""

import os
import re
import sys
import tempfile

TABLE = os.path.join("Shared", "Interfaces", "tests", "kit", "setting-keys.tsv")

# The kinds of the table that a typed read of the store reads as itself.
READ_AS = {
    "text": {"text", "list", "time"},
    "flag": {"flag"},
    "number": {"number"},
    "real": {"real"},
    "date": {"date"},
    "colour": {"colour"},
}

# The store's typed getters.
GETTERS = {
    "GetString": "text",
    "GetBool": "flag",
    "GetInt": "number",
    "GetDouble": "real",
    "GetDate": "date",
    "GetColor": "colour",
}

# The program's helpers that read a key of the store through one kind,
# their settings first and the key second.
HELPERS = {
    "ReadInt": "number",
    "ReadSettingInt": "number",
    "ReadIntSetting": "number",
    "ReadClampedInt": "number",
    "ReadBool": "flag",
    "ReadBoolSetting": "flag",
    "ReadSettingFlag": "flag",
    "SettingBool": "flag",
    "ReadString": "text",
    "ReadStringSetting": "text",
    "ReadSettingText": "text",
    "SettingText": "text",
    "StringSetting": "text",
    "ListSetting": "text",
    "ReadDouble": "real",
    "ReadDateSetting": "date",
    "ReadColor": "colour",
    "ReadColour": "colour",
    "ReadScheduleSettingColour": "colour",
    "SettingColor": "colour",
    "SettingInt": "number",
}

# The reports' helpers of the same kind with the key first.
KEY_FIRST = {
    "ReadKeyString": "text",
    "ReadKeyBool": "flag",
    "ReadKeyInt": "number",
}

LITERAL = r'"([A-Za-z][A-Za-z0-9_]*)"'
# A literal that is the whole argument: a comma or the call's end follows.
WHOLE = r"(?=\s*[,)])"
# The accessor's call ends in plain arguments (true, a constant), then the
# getter follows.
DIRECT = re.compile(
    r"\b(?:GetSetting(Or)?\s*\(|Setting\s*\(\s*[\w.>\-]+\s*,)\s*" + LITERAL + WHOLE +
    r"(?:\s*,\s*" + LITERAL + WHOLE + r")?"
    r"[^;{}()\"]*\)\s*->\s*(" + "|".join(GETTERS) + r")\s*\(")
HELPER = re.compile(r"\b(" + "|".join(HELPERS) + r")\s*\(\s*[\w.>\-]+\s*,\s*" + LITERAL + WHOLE)
HELPER_KEY_FIRST = re.compile(r"\b(" + "|".join(KEY_FIRST) + r")\s*\(\s*" + LITERAL + WHOLE)


def read_table(path):
    """The table's rows by key upper-cased: (kinds, line); and its patterns."""
    exact, patterns = {}, []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 3:
                continue
            kinds = set(fields[1].split("/"))
            if "*" in fields[0]:
                pattern = re.escape(fields[0].upper()).replace(r"\*", "[A-Z0-9_-]+")
                patterns.append((re.compile(pattern + r"\Z"), kinds, number))
            else:
                exact[fields[0].upper()] = (kinds, number)
    return exact, patterns


def find_row(key, exact, patterns):
    upper = key.upper()
    if upper in exact:
        return exact[upper]
    for pattern, kinds, number in patterns:
        if pattern.match(upper):
            return kinds, number
    return None


def reads(text):
    """(key, kind read, offset) of every read of a whole key in a source text."""
    for match in DIRECT.finditer(text):
        kind = GETTERS[match.group(4)]
        yield match.group(2), kind, match.start()
        if match.group(1) and match.group(3):
            yield match.group(3), kind, match.start()
    for match in HELPER.finditer(text):
        yield match.group(2), HELPERS[match.group(1)], match.start()
    for match in HELPER_KEY_FIRST.finditer(text):
        yield match.group(2), KEY_FIRST[match.group(1)], match.start()


def sources(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs
                         if not d.startswith(".") and d not in ("tests", "bench", "tools", "build")
                         and not d.startswith("build-"))
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(folder, name)


def check(root):
    """The disagreements of the program's reads with the table, one a line."""
    exact, patterns = read_table(os.path.join(root, TABLE))
    problems = []
    check.reads = 0
    for path in sources(root):
        with open(path, encoding="utf-8", errors="replace") as source:
            text = source.read()
        for key, kind, offset in reads(text):
            check.reads += 1
            where = f"{os.path.relpath(path, root)}:{text.count(chr(10), 0, offset) + 1}"
            row = find_row(key, exact, patterns)
            if row is None:
                problems.append(f"{where}: {key} is read as {kind}, and the table lacks it")
            elif not (READ_AS[kind] & row[0]):
                problems.append(f"{where}: {key} is read as {kind}, it holds {'/'.join(sorted(row[0]))}"
                                f" ({TABLE}:{row[1]})")
    return problems


def self_test():
    table = ("# key kind default\n"
             "BorderColor\tcolour\t#000000\n"
             "FontSize\treal\t9\n"
             "Numbered*\tnumber\t0\n"
             "Either\tcolour/number\t-1\n"
             "Name\ttext\t\n")
    program = (
        'void f(ISettings* s) {\n'
        '    s->GetSetting("BorderColor", true)->GetColor(0);\n'       # as its kind
        '    s->GetSetting("BorderColor", true)->GetInt(0);\n'         # a colour as a number
        '    ReadInt(s, "FontSize", 9);\n'                              # a font size as a number
        '    ReadDouble(s, "FontSize", 9.0);\n'
        '    size = Setting(s, "FontSize")->GetInt(9);\n'                # a font size as a number
        '    ReadInt(s, "Numbered12", 0);\n'                            # through its pattern
        '    ReadInt(s, "Either", -1); ReadColor(s, "Either", 0);\n'    # both of its kinds
        '    s->GetSettingOr("Name", "Unlisted", true)->GetString(u"");\n'  # the fallback unlisted
        '    s->GetSetting("Name", true)->Exists() && s->GetSetting("Either", true)->GetInt(0);\n'
        '    ReadInt(object, u"member", 0);\n'                          # a JSON member: no key
        '    ReadBool(s, "Prefix" + name, false);\n'                    # built by its reader
        '    ReadBool(s, "Missing", false);\n'
        '    ReadKeyBool("Name", false);\n'                             # a text as a flag
        '}\n')
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, os.path.dirname(TABLE)))
        with open(os.path.join(root, TABLE), "w", encoding="utf-8") as f:
            f.write(table)
        os.makedirs(os.path.join(root, "Views", "tests"))
        with open(os.path.join(root, "Views", "Reader.cpp"), "w", encoding="utf-8") as f:
            f.write(program)
        # A test's own reads are the tests' stores' business.
        with open(os.path.join(root, "Views", "tests", "ReaderTest.cpp"), "w", encoding="utf-8") as f:
            f.write('ReadInt(s, "BorderColor", 0);\n')
        found = check(root)
    expected = [
        "Views/Reader.cpp:3: BorderColor is read as number, it holds colour",
        "Views/Reader.cpp:9: Unlisted is read as text, and the table lacks it",
        "Views/Reader.cpp:4: FontSize is read as number, it holds real",
        "Views/Reader.cpp:6: FontSize is read as number, it holds real",
        "Views/Reader.cpp:13: Missing is read as flag, and the table lacks it",
        "Views/Reader.cpp:14: Name is read as flag, it holds text",
    ]
    got = [problem.split(" (")[0] for problem in found]
    if sorted(got) != sorted(expected):
        print("expected:\n  " + "\n  ".join(expected) + "\nfound:\n  " + "\n  ".join(found))
        return 1
    print("the check's own cases pass")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if sys.argv[1:] in (["--help"], ["-h"]):
        print(__doc__.strip())
        return 0
    if len(sys.argv) > 2 or (len(sys.argv) == 2 and sys.argv[1].startswith("-")):
        print(f"check-setting-keys.py: unknown argument {' '.join(sys.argv[1:])!r} (--help tells the usage)",
              file=sys.stderr)
        return 2
    root = sys.argv[1] if len(sys.argv) == 2 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} reads disagree with {TABLE}")
        return 1
    print(f"{check.reads} reads of a whole key agree with {TABLE}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
