#!/usr/bin/python3
"""Prints every report of the reports plug-in on the generated sample schedule
(50 employees, the whole of 2024) at the default settings and with every
column and amount shown, reads each PDF back with pdftotext and fails on any
figure broken in print: a number, time or date split across lines, cut
with an ellipsis or short of its decimals, a weekday or the end of a time cut
with an ellipsis, or a figure running past its column into the text beside it.

The reports whose tables are tightest print again with six decimals and at
a 20-point font (with --every-setting every report does).

Usage: check_print_figures.py [--every-setting] <vm-report-run> <plug-in> <resources> <folder>

A missing pdftotext is a failure, not a skip.
"""

import os
import re
import shutil
import subprocess
import sys

EMPLOYEES = "50"
DAYS = "366"
YEAR = "2024"
START, END = "2024-01-01", "2024-12-31"
NO_SUCH_OUTPUT = 7

REPORTS = [
    "VM6ReportCalendar", "VM6ReportEmployeesAddresses", "VM6ReportEmployeesBirthdays",
    "VM6ReportEmployeesBookings0", "VM6ReportEmployeesBookings1", "VM6ReportEmployeesEmploymentPeriods",
    "VM6ReportEmployeesIndividualWorkingTimes", "VM6ReportEmployeesLeaveRequest", "VM6ReportEmployeesMasterData",
    "VM6ReportEmployeesMemberships", "VM6ReportEmployeesShiftCycleAssignments",
    "VM6ReportEmployeesShiftTypeRestrictions", "VM6ReportGroupsGroupStructure", "VM6ReportGroupsLeaveBans",
    "VM6ReportGroupsMembers", "VM6ReportGroupsShiftRequirements", "VM6ReportGroupsSpecialPeriods",
    "VM6ReportOrganizationHolidays", "VM6ReportOrganizationLeaveTypes", "VM6ReportOrganizationShiftCycles",
    "VM6ReportOrganizationShiftTypes", "VM6ReportOrganizationSurchargeTypes",
    "VM6ReportOrganizationWorkingTimeModels", "VM6ReportOrganizationWorkplaces", "VM6ReportRosterMisc",
    "VM6ReportRosterSpecial", "VM6ReportScheduleHalfYear", "VM6ReportScheduleItemsNotes",
    "VM6ReportScheduleItemsScheduleItems", "VM6ReportScheduleItemsSurchargeTimes", "VM6ReportScheduleMisc",
    "VM6ReportScheduleMonth", "VM6ReportScheduleQuarter", "VM6ReportScheduleSpecial", "VM6ReportScheduleYear",
    "VM6ReportStatisticsAbsences", "VM6ReportStatisticsGeneral", "VM6ReportStatisticsLeaveEntitlements",
    "VM6ReportStatisticsShifts", "VM6ReportStatisticsSurchargeTimes",
]

# Every column and amount a report can show, by the report's settings prefix.
STATISTICS_ALL = ["AmountPerEmployee=1", "AmountTotal=1", "LayoutSideBySide=1"]
ALL_COLUMNS = {
    "ReportStatisticsGeneral": STATISTICS_ALL + ["DataTypeSelection=0,1,2,3,4,5,6,7,8,9,10,11,12"],
    "ReportStatisticsAbsences": STATISTICS_ALL,
    "ReportStatisticsLeaveEntitlements": STATISTICS_ALL,
    "ReportStatisticsShifts": STATISTICS_ALL,
    "ReportStatisticsSurchargeTimes": STATISTICS_ALL,
    "ReportScheduleItemsScheduleItems": ["ColumnTimeOfDay=1", "ColumnActualHours=1", "ColumnModification=1",
                                         "ColumnWorkplace=1", "ColumnNote=1", "AmountPerEmployee=1",
                                         "AmountTotal=1"],
    "ReportScheduleItemsSurchargeTimes": ["AmountPerEmployee=1", "AmountTotal=1"],
}
# Further runs: the general statistics by months, the leave types in portrait.
EXTRA_RUNS = [("VM6ReportStatisticsGeneral", "months", ALL_COLUMNS["ReportStatisticsGeneral"] + ["Subdivision=3"]),
              ("VM6ReportOrganizationLeaveTypes", "portrait", ["PrinterOrientation=1"])]

# Settings that widen a table's texts: a figure's decimals and the font. Every
# run prints at the first; the runs that show most of what the others change
# print at them too.
SETTINGS = [
    ("defaults", [], 2),
    ("6 decimals", ["ReportsCustomDecimalPrecision=6"], 6),
    ("20 pt", ["ReportsPrintFontSize=20"], 2),
]
# The runs printed at further settings (with --every-setting every run is
# printed at every setting), with the end of the range they print there: the
# widest list table (over January: its 1,060 dates), the widest statistics
# table, a data table of figures on the narrow side of the paper, and a list
# of periods beside names.
TIGHTEST = {
    ("VM6ReportScheduleItemsScheduleItems", "all"): ("2024-01-31", ["6 decimals", "20 pt"]),
    ("VM6ReportStatisticsGeneral", "months"): (END, ["20 pt"]),
    ("VM6ReportOrganizationLeaveTypes", "portrait"): (END, ["6 decimals", "20 pt"]),
    ("VM6ReportEmployeesIndividualWorkingTimes", "defaults"): (END, ["20 pt"]),
}

WEEKDAYS = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}
DATE = re.compile(r"^\d{2}/\d{2}/\d{4}$")
ELLIPSIS = re.compile(r"(\.\.\.|\u2026)$")


def broken_patterns(decimals):
    """Pieces that no whole figure at the given decimals leaves on a line: a
    number short of its decimals, a time of day or a date cut short, a figure
    cut with an ellipsis."""
    return [
        (re.compile(r"^-?\d[\d,]*\.\d{0,%d}$" % (decimals - 1)), "a number without its decimals"),
        (re.compile(r"^\d{2}:\d?$"), "a time of day cut short"),
        (re.compile(r"^\d{1,2}/(\d{1,2}(/\d{0,3})?)?$"), "a date cut short"),
        (re.compile(r"\d(\.\.\.|\u2026)"), "a figure cut with an ellipsis"),
    ]


def tokens(line):
    return [(m.start(), m.end(), m.group()) for m in re.finditer(r"\S+", line)]


def cut_word(word):
    """What a word cut with an ellipsis was, where it is a date or a time:
    "Mond..." and "Fri..." the weekday of a date, "A..." and "PM..." the end
    of a time of day."""
    match = ELLIPSIS.search(word)
    stem = word[:match.start()] if match else ""
    if not stem:
        return None
    if any(day.startswith(stem) and day != stem for day in WEEKDAYS):
        return "a weekday cut with an ellipsis"
    if any(suffix.startswith(stem) for suffix in ("AM", "PM")):
        return "a time of day cut with an ellipsis"
    return None


def broken_figures(text, decimals=2):
    """The figures of a page text (pdftotext -layout) broken across lines or
    cut, and the number of words read."""
    found = []
    patterns = broken_patterns(decimals)
    lines = text.split("\n")
    words_read = 0
    for index, line in enumerate(lines):
        words = tokens(line)
        words_read += len(words)
        for position, (start, end, word) in enumerate(words):
            for pattern, what in patterns:
                if pattern.search(word):
                    found.append("%s: %r in %r" % (what, word, line.strip()))
            what = cut_word(word)
            if what:
                found.append("%s: %r in %r" % (what, word, line.strip()))
            # A weekday whose date went to the next line.
            if word in WEEKDAYS and index + 1 < len(lines):
                following = words[position + 1][2] if position + 1 < len(words) else ""
                if not DATE.match(following) and any(
                        DATE.match(w) and s < end + 12 and e > start - 12 for s, e, w in tokens(lines[index + 1])):
                    found.append("a date apart from its weekday: %r over %r" % (line.strip(), lines[index + 1].strip()))
    return found, words_read


WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')
# Plans clip their cells' texts by design; the figures of their tables are
# drawn by their own code.
PLANS = ("VM6ReportSchedule", "VM6ReportRoster", "VM6ReportCalendar")


def overlapping_figures(bbox):
    """Figures drawn over the text beside them (pdftotext -bbox): a text that
    can neither wrap nor show an ellipsis runs past its column when its
    column is too narrow, and its cut part is still in the file."""
    found = []
    for page in bbox.split("<page ")[1:]:
        lines = {}
        for match in WORD.finditer(page):
            x0, y0, x1, y1 = (float(v) for v in match.groups()[:4])
            lines.setdefault(round(y0 * 2), []).append((x0, x1, match.group(5)))
        for words in lines.values():
            words.sort()
            for (a0, a1, a), (b0, b1, b) in zip(words, words[1:]):
                if b0 < a1 - 0.5 and re.search(r"\d", a + b):
                    found.append("%r runs into %r" % (a, b))
    return found


def main():
    arguments = sys.argv[1:]
    every_setting = "--every-setting" in arguments
    arguments = [a for a in arguments if a != "--every-setting"]
    run, plugin, resources, folder = arguments[:4]
    pdftotext = shutil.which("pdftotext")
    if pdftotext is None:
        print("FAIL: pdftotext is not installed (tools/install-deps.sh installs it)")
        return 1
    os.makedirs(folder, exist_ok=True)
    runs = []
    for report in REPORTS:
        prefix = report[3:]
        dates = ["%sStartDate=%s" % (prefix, START), "%sEndDate=%s" % (prefix, END)]
        runs.append((report, "defaults", dates))
        if prefix in ALL_COLUMNS:
            runs.append((report, "all", dates + [prefix + s for s in ALL_COLUMNS[prefix]]))
    for report, name, settings in EXTRA_RUNS:
        prefix = report[3:]
        runs.append((report, name, ["%sStartDate=%s" % (prefix, START), "%sEndDate=%s" % (prefix, END)] +
                     [prefix + s for s in settings]))
    failures = 0
    printed = 0
    words_read = 0
    for setting, setting_keys, decimals in SETTINGS:
        for report, name, settings in runs:
            if setting != SETTINGS[0][0] and not every_setting:
                last_day, further = TIGHTEST.get((report, name), (END, []))
                if setting not in further:
                    continue
                end = "%sEndDate=" % report[3:]
                settings = [s if not s.startswith(end) else end + last_day for s in settings]
            label = name if setting == SETTINGS[0][0] else "%s, %s" % (name, setting)
            path = os.path.join(folder, "%s-%s.pdf" % (report, label.replace(", ", "-").replace(" ", "")))
            command = [run, "--plugin", plugin, "--resources", resources, "--report", report, "--output", "print",
                       "--out", path, "--employees", EMPLOYEES, "--days", DAYS, "--year", YEAR,
                       "--today", "2024-03-15"]
            for key in settings + setting_keys:
                command += ["--set", key]
            result = subprocess.run(command, capture_output=True, text=True)
            if result.returncode == NO_SUCH_OUTPUT:
                continue
            if result.returncode != 0 or not os.path.exists(path):
                print("FAIL: %s (%s): exit code %d %s" % (report, label, result.returncode, result.stderr.strip()))
                failures += 1
                continue
            printed += 1
            text = subprocess.run([pdftotext, "-layout", path, "-"], capture_output=True, text=True).stdout
            broken, words = broken_figures(text, decimals)
            words_read += words
            if not report.startswith(PLANS):
                bbox = subprocess.run([pdftotext, "-bbox", path, "-"], capture_output=True, text=True).stdout
                broken += overlapping_figures(bbox)
            for problem in broken[:5]:
                print("FAIL: %s (%s): %s" % (report, label, problem))
            if broken:
                print("FAIL: %s (%s): %d broken figures" % (report, label, len(broken)))
                failures += 1
    print("%d prints read (%d words), %d with broken figures or failed" % (printed, words_read, failures))
    return 1 if failures or printed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
