#!/usr/bin/python3
"""Prints every report of the reports plug-in on the generated sample schedule
(50 employees, the whole of 2024) at the default settings and with every
column and amount shown, reads each PDF back with pdftotext and fails on any
figure broken in print: a number, time or date split across lines, cut
with an ellipsis, or running past its column into the text beside it.

Usage: check_print_figures.py <vm-report-run> <plug-in> <resources> <folder>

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
# Further runs: the general statistics by months.
EXTRA_RUNS = [("VM6ReportStatisticsGeneral", "months", ALL_COLUMNS["ReportStatisticsGeneral"] + ["Subdivision=3"])]

WEEKDAYS = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}
DATE = re.compile(r"^\d{2}/\d{2}/\d{4}$")
# Pieces that no whole figure at the default formats leaves on a line: a
# number with fewer than its two decimals, a time of day or a date cut short.
BROKEN = [
    (re.compile(r"^-?\d[\d,]*\.\d?$"), "a number without its decimals"),
    (re.compile(r"^\d{2}:\d?$"), "a time of day cut short"),
    (re.compile(r"^\d{1,2}/(\d{1,2}(/\d{0,3})?)?$"), "a date cut short"),
    (re.compile(r"\d\u2026"), "a figure cut with an ellipsis"),
]


def tokens(line):
    return [(m.start(), m.end(), m.group()) for m in re.finditer(r"\S+", line)]


def broken_figures(text):
    """The figures of a page text (pdftotext -layout) broken across lines."""
    found = []
    lines = text.split("\n")
    for index, line in enumerate(lines):
        words = tokens(line)
        for position, (start, end, word) in enumerate(words):
            for pattern, what in BROKEN:
                if pattern.search(word):
                    found.append("%s: %r in %r" % (what, word, line.strip()))
            # A weekday whose date went to the next line.
            if word in WEEKDAYS and index + 1 < len(lines):
                following = words[position + 1][2] if position + 1 < len(words) else ""
                if not DATE.match(following) and any(
                        DATE.match(w) and s < end + 12 and e > start - 12 for s, e, w in tokens(lines[index + 1])):
                    found.append("a date apart from its weekday: %r over %r" % (line.strip(), lines[index + 1].strip()))
    return found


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
    run, plugin, resources, folder = sys.argv[1:5]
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
    for report, name, settings in runs:
        path = os.path.join(folder, "%s-%s.pdf" % (report, name))
        arguments = [run, "--plugin", plugin, "--resources", resources, "--report", report, "--output", "print",
                     "--out", path, "--employees", EMPLOYEES, "--days", DAYS, "--year", YEAR,
                     "--today", "2024-03-15"]
        for setting in settings:
            arguments += ["--set", setting]
        result = subprocess.run(arguments, capture_output=True, text=True)
        if result.returncode == NO_SUCH_OUTPUT:
            continue
        if result.returncode != 0 or not os.path.exists(path):
            print("FAIL: %s (%s): exit code %d %s" % (report, name, result.returncode, result.stderr.strip()))
            failures += 1
            continue
        printed += 1
        text = subprocess.run([pdftotext, "-layout", path, "-"], capture_output=True, text=True).stdout
        broken = broken_figures(text)
        if not report.startswith(PLANS):
            bbox = subprocess.run([pdftotext, "-bbox", path, "-"], capture_output=True, text=True).stdout
            broken += overlapping_figures(bbox)
        for problem in broken[:5]:
            print("FAIL: %s (%s): %s" % (report, name, problem))
        if broken:
            print("FAIL: %s (%s): %d broken figures" % (report, name, len(broken)))
            failures += 1
    print("%d prints read, %d with broken figures or failed" % (printed, failures))
    return 1 if failures or printed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
