#!/usr/bin/python3
"""Checks the sample files of the xlsx and iCalendar writers, and the files
of a report run end to end, with the programs users open them with.

Usage: check_written_files.py <sample writer> <folder>

The writer fills the folder; the report driver (vm-report-run, named with its
plug-in and resources by the environment: VM_REPORT_RUN, VM_REPORT_PLUGIN,
VM_REPORT_RESOURCES) adds the tests' own report as tab-separated text, CSV,
xlsx, iCalendar and HTML, the five statistics reports each as a printed
PDF (read with pdftotext), an HTML page and an xlsx workbook, and the organisation reports of the sample
schedule in every output they have (print as PDF, read with pdftotext). Then every xlsx part must pass xmllint, the
workbooks must open in openpyxl with the expected cell types and values and
convert to CSV in LibreOffice Calc (one start for all files), the calendars
must parse with python3-icalendar and pass a strict check of line ends,
folding and UIDs, the text files must hold exactly their rows and the page
must be well-formed with every link present. A missing program is a
failure, not a skip.
"""

import datetime
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import zipfile

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def expect(condition, message):
    if not condition:
        fail(message)


def require(program):
    path = shutil.which(program)
    if path is None:
        fail(program + " is not installed (tools/install-deps.sh installs it)")
    return path


PARTS = [
    "[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/workbook.xml",
    "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml",
]

CONTROLS = "bell\x07tab\tcr\rend"

# The column of the counts in typed.xlsx (its fifth).
COUNT = "E"

# Cell by cell: (type, value) as openpyxl reads them.
OPENPYXL_CELLS = {
    "typed.xlsx": {
        "A1": (str, "Name"), COUNT + "1": (str, "Count"),
        "A2": (str, "Berg"), "B2": (datetime.datetime, datetime.datetime(2024, 5, 3)),
        "C2": (datetime.time, datetime.time(8, 0)), "D2": (float, 7.5), COUNT + "2": (int, 3),
        "A3": (str, "Åström & <Co>"), "B3": (datetime.datetime, datetime.datetime(1900, 3, 1)),
        "C3": (datetime.time, datetime.time(12, 0)), "D3": (type(None), None), COUNT + "3": (int, -2),
        "A4": (str, "Berg"), "B4": (str, "1899-7-9"), "D4": (float, 0.3333333333),
    },
    "hostile.xlsx": {
        "A2": (str, "_x0041_ stays"), "A3": (str, "  two blanks  "), "A4": (str, "x" * 32767),
        "A5": (str, "lone  surrogate, pair \U0001F600"), "A6": (str, "</t></si><si><t>injected"),
    },
    "empty.xlsx": {"A1": (type(None), None)},
    # The caption (the resources lack its labels and the column titles:
    # "#" and the string id stand in), a blank row, the row of column titles,
    # then the lines numbered.
    "report.xlsx": {
        "A1": (str, "Groups:"), "B1": (str, "Team 1, Team 2"), "A3": (str, "#64910"), "A4": (int, 1),
        "B4": (str, "alpha"),
        "A5": (int, 2), "B5": (str, "Åström & <Co>"), "B6": (str, 'comma, and "quotes"'),
        "B7": (str, "  two blanks  "), "A8": (type(None), None),
    },
}

SHEET_NAMES = {"typed.xlsx": "Sheet1", "hostile.xlsx": "Plan _Q1__ a_b___c and a name f", "empty.xlsx": "Sheet1",
               "report.xlsx": "Sheet1"}

# LibreOffice's CSV (UTF-8, values as shown, en-US).
CALC_CSV = {
    "typed.csv": "Name,Date,Time,Hours,Count\n"
                 "Berg,05/03/2024,08:00:00 AM,7.5,3\n"
                 "Åström & <Co>,03/01/1900,12:00:00 PM,,-2\n"
                 "Berg,1899-7-9,,0.3333333333,\n",
    "report.csv": 'Groups:,"Team 1, Team 2"\n,\n#64910,#64911\n1,alpha\n2,Åström & <Co>\n'
                  '3,"comma, and ""quotes"""\n4,  two blanks  \n',
    "hostile.csv": '"' + CONTROLS + '"\n_x0041_ stays\n  two blanks  \n' + "x" * 32767 +
                   "\n\"lone  surrogate, pair \U0001F600\"\n</t></si><si><t>injected\n",
}


def check_packages(folder, workbooks):
    xmllint = require("xmllint")
    for name in workbooks:
        path = os.path.join(folder, name)
        with zipfile.ZipFile(path) as archive:
            entries = archive.infolist()
            expect([e.filename for e in entries] == PARTS, name + ": entries " + str([e.filename for e in entries]))
            expect(all(e.compress_type == zipfile.ZIP_DEFLATED for e in entries), name + ": not all deflated")
            expect(archive.testzip() is None, name + ": a CRC does not match")
            target = os.path.join(folder, "parts", name)
            archive.extractall(target)
        if xmllint:
            for part in PARTS:
                result = subprocess.run([xmllint, "--noout", os.path.join(target, part)], capture_output=True,
                                        text=True)
                expect(result.returncode == 0, name + "/" + part + ": " + result.stderr.strip())


def check_openpyxl(folder, workbooks):
    try:
        import openpyxl
    except ImportError:
        fail("openpyxl is not installed (python3-openpyxl)")
        return
    for name in workbooks:
        book = openpyxl.load_workbook(os.path.join(folder, name))
        expect(book.sheetnames == [SHEET_NAMES[name]], name + ": sheet names " + str(book.sheetnames))
        sheet = book.worksheets[0]
        for reference, (kind, value) in OPENPYXL_CELLS[name].items():
            got = sheet[reference].value
            expect(type(got) is kind and got == value,
                   "%s %s: %r (%s), expected %r" % (name, reference, str(got)[:80], type(got).__name__, value))
        if name == "hostile.xlsx":
            # openpyxl keeps the escape of a character it cannot hold itself.
            got = sheet["A1"].value
            expect(got in (CONTROLS, "bell_x0007_tab\tcr_x000D_end"), "hostile.xlsx A1: %r" % got)
        if name == "empty.xlsx":
            expect(sheet.max_row == 1 and sheet.max_column == 1, "empty.xlsx has cells")


def check_calc(folder, workbooks):
    soffice = require("soffice")
    if not soffice:
        return
    out = os.path.join(folder, "calc")
    environment = dict(os.environ, HOME=os.path.join(folder, "calc-home"), LANG="en_US.UTF-8",
                       LC_ALL="en_US.UTF-8")
    # One start for all files: field separator ",", quote '"', UTF-8 (76).
    result = subprocess.run([soffice, "--headless", "--norestore",
                             "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false",
                             "--outdir", out] + [os.path.join(folder, n) for n in workbooks],
                            capture_output=True, text=True, env=environment, timeout=300)
    expect(result.returncode == 0, "soffice: " + result.stderr.strip())
    for name in workbooks:
        csv = os.path.join(out, name.replace(".xlsx", ".csv"))
        if not os.path.exists(csv):
            fail("LibreOffice did not convert " + name)
            continue
        with open(csv, encoding="utf-8", newline="") as file:
            text = file.read()
        expected = CALC_CSV.get(os.path.basename(csv))
        if expected is not None:
            expect(text == expected, "LibreOffice read %s as %r" % (name, text[:300]))
        elif name.startswith("roster-"):
            expect("Figure" in text and "Early" in text, "LibreOffice read %s as %r" % (name, text[:300]))
        elif name.startswith("calendar"):
            expect("January" in text and "December" in text and "2024" in text,
                   "LibreOffice read %s as %r" % (name, text[:300]))
        else:
            expect(text.strip() == "", "LibreOffice read %s as %r" % (name, text[:300]))


STAMP = re.compile(rb"^DTSTAMP:\d{8}T\d{6}Z$")


def strict_calendar_lines(name, data):
    """The content lines after a strict check of the physical ones."""
    expect(not data.startswith(b"\xef\xbb\xbf"), name + ": byte-order mark")
    expect(data.endswith(b"\r\n"), name + ": the last line does not end with CR LF")
    physical = data.split(b"\r\n")[:-1]
    lines = []
    for number, line in enumerate(physical, 1):
        where = "%s line %d" % (name, number)
        expect(b"\r" not in line and b"\n" not in line, where + ": a lone CR or LF")
        expect(len(line) <= 75, where + ": %d octets" % len(line))
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            fail(where + ": a UTF-8 sequence is split")
        if line.startswith(b" "):
            expect(bool(lines), where + ": continuation of nothing")
            if lines:
                lines[-1] += line[1:]
        else:
            lines.append(line)
    for line in lines:
        expect(not re.search(rb"[\x00-\x08\x0a-\x1f\x7f]", line), name + ": control character in %r" % line[:60])
    expect(lines[:1] == [b"BEGIN:VCALENDAR"] and lines[-1:] == [b"END:VCALENDAR"], name + ": not one calendar")
    uids = []
    event = None
    for line in lines:
        if line == b"BEGIN:VEVENT":
            event = []
        elif line == b"END:VEVENT":
            found = [l for l in event if l.startswith(b"UID:")]
            expect(len(found) == 1 and len(found[0]) > 4, name + ": an event without exactly one non-empty UID")
            uids += found
            expect(len([l for l in event if STAMP.match(l)]) == 1, name + ": an event without one UTC DTSTAMP")
            event = None
        elif event is not None:
            event.append(line)
    expect(len(uids) == len(set(uids)), name + ": UIDs are not unique")
    return lines


def check_calendars(folder):
    try:
        import icalendar
    except ImportError:
        fail("icalendar is not installed (python3-icalendar)")
        icalendar = None
    for name in ("events.ics", "empty.ics"):
        with open(os.path.join(folder, name), "rb") as file:
            data = file.read()
        lines = strict_calendar_lines(name, data)
        if name == "empty.ics":
            expect(len(lines) == 6, "empty.ics: %d lines" % len(lines))
        if icalendar is None:
            continue
        calendar = icalendar.Calendar.from_ical(data)
        events = [c for c in calendar.walk() if c.name == "VEVENT"]
        if name == "empty.ics":
            expect(events == [], "empty.ics has events")
            continue
        expect(len(events) == 6, "events.ics: %d events" % len(events))
        if len(events) != 6:
            continue
        holiday, birthday, shift, long, first, second = events
        expect(str(holiday["SUMMARY"]) == "Urlaub, Berg; Anna", "summary %r" % str(holiday["SUMMARY"]))
        expect(holiday.decoded("DTSTART") == datetime.date(2024, 5, 3), "all-day start")
        expect(holiday.decoded("DTEND") == datetime.date(2024, 5, 6), "all-day end is the day after")
        expect("DTEND" not in birthday, "a single day has no end")
        expect(birthday.decoded("DTSTART") == datetime.date(1980, 2, 29), "birthday start")
        expect(birthday["RRULE"].get("FREQ") == ["YEARLY"], "birthday recurrence %r" % birthday["RRULE"])
        expect(str(birthday["SUMMARY"]) == "Geburtstag Jürgen Öhlschläger", "umlauts")
        expect(shift.decoded("DTSTART") == datetime.datetime(2024, 5, 3, 8, 0), "timed start")
        expect(shift.decoded("DTEND") == datetime.datetime(2024, 5, 3, 16, 30), "timed end")
        expect(str(shift["DESCRIPTION"]) == "line one\nline two\nline three\nback\\slash",
               "description %r" % str(shift["DESCRIPTION"]))
        expect(str(long["SUMMARY"]) == "ÄÖÜ€\U0001F600" * 50, "folded summary")
        expect(long["RRULE"].get("FREQ") == ["WEEKLY"], "weekly recurrence")
        expect(str(first["UID"]) != str(second["UID"]) and str(first["UID"]), "fallback UIDs")


# The tests' own report: its lines, and the files the driver writes of it.
REPORT_LINES = ["alpha", "Åström & <Co>", 'comma, and "quotes"', "  two blanks  "]
REPORT_TITLE = 'Lines <b>&amp; "co"'
REPORT_RUNS = [("report.txt", "export", "1"), ("report.csv", "export", "2"), ("report.xlsx", "export", "4"),
               ("report.ics", "export", "8"), ("report.html", "html", None)]

# The caption of the two selected teams, the blank row, the column titles,
# the lines; LF line ends, none after the last line.
REPORT_TEXTS = {
    "report.txt": 'Groups:\tTeam 1, Team 2\n\t\n#64910\t#64911\n1\talpha\n2\tÅström & <Co>\n'
                  '3\t"comma, and ""quotes"""\n4\t  two blanks  ',
    "report.csv": 'Groups:,"Team 1, Team 2"\n,\n#64910,#64911\n1,alpha\n2,Åström & <Co>\n'
                  '3,"comma, and ""quotes"""\n4,  two blanks  ',
}


def run_reports(folder):
    """Runs the driver once per file; answers the files written."""
    driver, plugin, resources = (os.environ.get(k, "") for k in
                                 ("VM_REPORT_RUN", "VM_REPORT_PLUGIN", "VM_REPORT_RESOURCES"))
    if not (driver and plugin and resources):
        fail("the report driver, its plug-in or resources are not named (VM_REPORT_RUN, VM_REPORT_PLUGIN, "
             "VM_REPORT_RESOURCES)")
        return []
    written = []
    for name, output, export_format in REPORT_RUNS:
        arguments = [driver, "--plugin", plugin, "--resources", resources, "--report", "VM6ReportTestLines",
                     "--output", output, "--out", os.path.join(folder, name),
                     "--employees", "50", "--days", "7", "--set", "ReportsSelectedGroupsByID=3,2",
                     "--set", "ReportTestLinesTitle=" + REPORT_TITLE,
                     "--set", "ReportTestLinesLines=" + ";".join(REPORT_LINES)]
        if export_format:
            arguments += ["--format", export_format]
        result = subprocess.run(arguments, capture_output=True, text=True, timeout=120)
        if result.returncode == 0 and os.path.exists(os.path.join(folder, name)):
            written.append(name)
        else:
            fail("%s: the driver answered %d: %s" % (name, result.returncode, result.stderr.strip()))
    return written


def check_report_texts(folder, written):
    for name, expected in REPORT_TEXTS.items():
        if name not in written:
            continue
        with open(os.path.join(folder, name), "rb") as file:
            data = file.read()
        expect(data == expected.encode("utf-8"), "%s: %r" % (name, data[:300]))


def check_report_page(folder, written):
    if "report.html" not in written:
        return
    path = os.path.join(folder, "report.html")
    pages = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Html", "tests",
                         "check_written_pages.py")
    spec = importlib.util.spec_from_file_location("check_written_pages", pages)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    for error in module.check(path):
        fail("report.html: " + error)
    xmllint = require("xmllint")
    if xmllint:
        result = subprocess.run([xmllint, "--html", "--noout", path], capture_output=True, text=True)
        expect(result.returncode == 0 and not result.stderr, "report.html: xmllint: " + result.stderr.strip())
    with open(path, encoding="utf-8") as file:
        text = file.read()
    title = "Lines &lt;b&gt;&amp;amp; &quot;co&quot;"
    expect("<title>" + title + "</title>" in text, "report.html: the title %r" % text[:400])
    expect(re.search(r"<h1>\s*" + re.escape(title) + r"\s*</h1>", text), "report.html: the heading")
    for line in ["alpha", "Åström &amp; &lt;Co&gt;", "comma, and &quot;quotes&quot;", "  two blanks  "]:
        expect(re.search(r"<td[^>]*>" + re.escape(line) + "</td>", text), "report.html: no cell %r" % line)
    expect(text.count("<tr>") == 5, "report.html: %d rows" % text.count("<tr>"))


def check_report_calendar(folder, written, first_days):
    """first_days: the dates the driver may have taken for today."""
    if "report.ics" not in written:
        return
    with open(os.path.join(folder, "report.ics"), "rb") as file:
        data = file.read()
    strict_calendar_lines("report.ics", data)
    try:
        import icalendar
    except ImportError:
        return  # reported by check_calendars
    events = [c for c in icalendar.Calendar.from_ical(data).walk() if c.name == "VEVENT"]
    expect([str(e["SUMMARY"]) for e in events] == REPORT_LINES, "report.ics: summaries %r" %
           [str(e["SUMMARY"]) for e in events])
    # One all-day event a day from today: the plug-in reads the system
    # clock (the driver's --today does not reach it).
    starts = [e.decoded("DTSTART") for e in events]
    expect(any(starts == [first + datetime.timedelta(days=n) for n in range(len(starts))] for first in first_days),
           "report.ics: starts %r" % starts)
    expect(all(e.decoded("DTEND") == e.decoded("DTSTART") + datetime.timedelta(days=1) for e in events),
           "report.ics: all-day events end the next day")


# The five statistics reports, each once as print (PDF), HTML and xlsx on the
# sample schedule: January 2024 in weeks, row totals and totals over all
# employees. (report, the settings prefix, its title, a column header of its
# own or None for a report without columns: the sample schedule holds no
# surcharge types, so that report shows its no-data text)
STATISTICS_REPORTS = [
    ("VM6ReportStatisticsAbsences", "ReportStatisticsAbsences", "Absence statistics", "Unit"),
    ("VM6ReportStatisticsGeneral", "ReportStatisticsGeneral", "General statistics", "Actual hours"),
    ("VM6ReportStatisticsLeaveEntitlements", "ReportStatisticsLeaveEntitlements", "Leave entitlement statistics",
     "Entitlement total"),
    ("VM6ReportStatisticsShifts", "ReportStatisticsShifts", "Shift statistics", "Custom shifts"),
    ("VM6ReportStatisticsSurchargeTimes", "ReportStatisticsSurchargeTimes", "Surcharge time statistics", None),
]
NO_DATA = "There is nothing to show for this selection and period."


def check_statistics_reports(folder):
    driver, plugin, resources = (os.environ.get(k, "") for k in
                                 ("VM_REPORT_RUN", "VM_REPORT_PLUGIN", "VM_REPORT_RESOURCES"))
    if not (driver and plugin and resources):
        return  # reported by run_reports
    pdftotext = require("pdftotext")
    xmllint = require("xmllint")
    try:
        import openpyxl
    except ImportError:
        openpyxl = None  # reported by check_openpyxl
    for report, prefix, title, header in STATISTICS_REPORTS:
        settings = ["StartDate=2024-01-01", "EndDate=2024-01-31", "Subdivision=2", "AmountPerEmployee=1",
                    "AmountTotal=1", "LayoutSideBySide=1", "Date=2024-01-31"]
        for output, suffix, export_format in [("print", "pdf", None), ("html", "html", None),
                                              ("export", "xlsx", "4")]:
            name = "%s.%s" % (prefix, suffix)
            path = os.path.join(folder, name)
            arguments = [driver, "--plugin", plugin, "--resources", resources, "--report", report,
                         "--output", output, "--out", path, "--employees", "12", "--days", "40"]
            for setting in settings:
                arguments += ["--set", prefix + setting]
            if export_format:
                arguments += ["--format", export_format]
            result = subprocess.run(arguments, capture_output=True, text=True, timeout=120)
            if result.returncode != 0 or not os.path.exists(path):
                fail("%s: the driver answered %d: %s" % (name, result.returncode, result.stderr.strip()))
                continue
            if suffix == "pdf" and pdftotext:
                text = subprocess.run([pdftotext, path, "-"], capture_output=True, text=True).stdout
                expect(title in text, "%s: no title in %r" % (name, text[:300]))
                if header:
                    expect("Name" in text and "Total" in text, "%s: no table of all employees with totals" % name)
                else:
                    expect(NO_DATA in text, "%s: no no-data text in %r" % (name, text[:300]))
            elif suffix == "html":
                if xmllint:
                    checked = subprocess.run([xmllint, "--html", "--noout", path], capture_output=True, text=True)
                    expect(checked.returncode == 0 and not checked.stderr,
                           "%s: xmllint: %s" % (name, checked.stderr.strip()))
                with open(path, encoding="utf-8") as file:
                    page = file.read()
                expect(re.search(r"<h1>\s*" + re.escape(title) + r"\s*</h1>", page), "%s: the heading" % name)
                if header:
                    expect('class="statistics"' in page, "%s: no statistics table" % name)
                else:
                    expect(NO_DATA in page and "<table class=\"statistics\"" not in page, "%s: no-data page" % name)
            elif suffix == "xlsx" and openpyxl:
                rows = list(openpyxl.load_workbook(path).active.iter_rows(values_only=True))
                headers = [row for row in rows if row and "Last name" in row]
                expect(len(headers) == 1, "%s: one header row, found %d" % (name, len(headers)))
                if headers and header:
                    expect(header in headers[0], "%s: %r not in the header %r" % (name, header, headers[0]))
                values = [v for row in rows[rows.index(headers[0]) + 1:] if headers for v in row
                          if isinstance(v, (int, float))]
                expect((len(values) > 0) == (header is not None), "%s: %d figures" % (name, len(values)))
                if header:
                    expect(any(row and "Total" in row for row in rows), "%s: no total rows" % name)
# The organisation reports of the sample schedule (holidays of 2024: New
# Year, Labour Day and Christmas, whole days), each in every output it has.
ORGANIZATION_RUNS = [
    ("VM6ReportOrganizationHolidays", "holidays", ["print", "1", "2", "4", "8", "html"],
     ["--set", "ReportOrganizationHolidaysYear=2024"]),
    ("VM6ReportOrganizationWorkplaces", "workplaces", ["print", "1", "2", "4", "html"], []),
    ("VM6ReportOrganizationLeaveTypes", "leavetypes", ["print", "1", "2", "4", "html"],
     ["--set", "ReportOrganizationLeaveTypesColors=1"]),
]
LEAVE_TYPES = ["Vacation", "Sick leave", "Training", "Special leave"]
WORKPLACES = [("Station 1", "S1"), ("Station 2", "S2"), ("Station 3", "S3")]
HOLIDAYS_2024 = [("New Year", datetime.date(2024, 1, 1)), ("Labour Day", datetime.date(2024, 5, 1)),
                 ("Christmas", datetime.date(2024, 12, 25))]
OUTPUT_SUFFIX = {"print": ".pdf", "1": ".txt", "2": ".csv", "4": ".xlsx", "8": ".ics", "html": ".html"}


def run_organization_reports(folder):
    """Runs the driver for every organisation report and output; answers the
    files written by (report stem, output)."""
    driver, plugin, resources = (os.environ.get(k, "") for k in
                                 ("VM_REPORT_RUN", "VM_REPORT_PLUGIN", "VM_REPORT_RESOURCES"))
    written = {}
    if not (driver and plugin and resources):
        return written  # reported by run_reports
    for identifier, stem, outputs, settings in ORGANIZATION_RUNS:
        for output in outputs:
            path = os.path.join(folder, stem + OUTPUT_SUFFIX[output])
            arguments = [driver, "--plugin", plugin, "--resources", resources, "--report", identifier,
                         "--out", path, "--employees", "20", "--days", "366", "--year", "2024"] + settings
            if output in ("print", "html"):
                arguments += ["--output", output]
            else:
                arguments += ["--output", "export", "--format", output]
            result = subprocess.run(arguments, capture_output=True, text=True, timeout=120)
            if result.returncode == 0 and os.path.exists(path):
                written[(stem, output)] = path
            else:
                fail("%s: the driver answered %d: %s" % (os.path.basename(path), result.returncode,
                                                         result.stderr.strip()))
    return written


ROSTER_RUNS = [
    ("VM6ReportRosterMisc", "roster-misc", ["print", "1", "2", "4", "html"],
     ["--set", "ReportRosterMiscStartDate=2024-03-04", "--set", "ReportRosterMiscEndDate=2024-03-17",
      "--set", "ReportRosterMiscListNotes=1"]),
    ("VM6ReportRosterSpecial", "roster-special", ["print", "1", "2", "4", "html"],
     ["--set", "ReportRosterSpecialDynamicStartDate=m", "--set", "ReportRosterSpecialDynamicEndDate=m+m-d"]),
]
ROSTER_SHIFTS = ["Early", "Late", "Night"]


def run_roster_reports(folder):
    """Runs the driver for both roster reports in every output they have;
    answers the files written by (report stem, output)."""
    return run_driver_reports(folder, ROSTER_RUNS)


def run_driver_reports(folder, runs):
    """Runs the driver for every (identifier, stem, outputs, settings) of the
    runs on 20 employees of 2024 unless the settings say otherwise; answers
    the files written by (report stem, output)."""
    driver, plugin, resources = (os.environ.get(k, "") for k in
                                 ("VM_REPORT_RUN", "VM_REPORT_PLUGIN", "VM_REPORT_RESOURCES"))
    written = {}
    if not (driver and plugin and resources):
        return written  # reported by run_reports
    for identifier, stem, outputs, settings in runs:
        for output in outputs:
            path = os.path.join(folder, stem + OUTPUT_SUFFIX[output])
            arguments = [driver, "--plugin", plugin, "--resources", resources, "--report", identifier,
                         "--out", path, "--days", "366", "--year", "2024"] + settings
            if "--employees" not in settings:
                arguments += ["--employees", "20"]
            if output in ("print", "html"):
                arguments += ["--output", output]
            else:
                arguments += ["--output", "export", "--format", output]
            result = subprocess.run(arguments, capture_output=True, text=True, timeout=120)
            if result.returncode == 0 and os.path.exists(path):
                written[(stem, output)] = path
            else:
                fail("%s: the driver answered %d: %s" % (os.path.basename(path), result.returncode,
                                                         result.stderr.strip()))
    return written


def check_rosters(written):
    if ("roster-misc", "print") in written:
        pdftotext = require("pdftotext")
        if pdftotext:
            text = subprocess.run([pdftotext, "-layout", written[("roster-misc", "print")], "-"],
                                  capture_output=True, text=True).stdout
            expect("Roster" in text, "roster-misc.pdf: the title %r" % text[:300])
            expect(all(name in text for name in ROSTER_SHIFTS), "roster-misc.pdf: the items %r" % text[:600])
            # Two weeks of seven days: two periods, each on a page of its own.
            expect(text.count("\f") >= 2, "roster-misc.pdf: pages %d" % text.count("\f"))
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("roster-misc", output) not in written:
            continue
        with open(written[("roster-misc", output)], encoding="utf-8") as file:
            rows = [line.split(delimiter) for line in file.read().split("\n")]
        header = next((row for row in rows if row and row[0] == "Figure"), None)
        expect(header is not None and len(header) == 15, "roster-misc %s: header %r" % (output, header))
        items = {row[0] for row in rows if len(row) == 15}
        expect(all(name in items for name in ROSTER_SHIFTS), "roster-misc %s: items %r" % (output, sorted(items)))
        entries = [cell for row in rows if len(row) == 15 and row[0] in ROSTER_SHIFTS for cell in row[1:] if cell]
        expect(entries and all(cell.count(" | ") >= 2 for cell in entries),
               "roster-misc %s: entries %r" % (output, entries[:5]))
    for stem in ("roster-misc", "roster-special"):
        if (stem, "4") in written:
            rows = workbook_rows(written[(stem, "4")])
            if rows is not None:
                header = next((row for row in rows if row and row[0] == "Figure"), None)
                expect(header is not None and all(hasattr(cell, "year") for cell in header[1:] if cell is not None),
                       "%s.xlsx: the day columns %r" % (stem, header))
        if (stem, "html") in written:
            text = checked_page(written[(stem, "html")])
            expect('class="roster"' in text and all(name in text for name in ROSTER_SHIFTS),
                   "%s.html: the roster table" % stem)
    if ("roster-misc", "html") in written:
        text = checked_page(written[("roster-misc", "html")])
        # 4 to 17 March 2024: the week cells cover the fourteen days.
        week_row = re.search(r'<tr class="calendar-week">(.*?)</tr>', text, re.S)
        spans = [int(m.group(1) or 1) for m in
                 re.finditer(r'<th(?: colspan="(\d+)")?>[^<]*</th>', week_row.group(1))] if week_row else []
        expect(sum(spans) == 14, "roster-misc.html: week cells %r" % spans)
        expect(text.count("<tr") - text.count('class="calendar-week"') > 3, "roster-misc.html: rows")


# The calendar report of three employees of the sample schedule in 2024,
# with leave values and legend, in every output it has.
CALENDAR_RUNS = [
    ("VM6ReportCalendar", "calendar", ["print", "1", "2", "4", "html"],
     ["--employees", "3", "--set", "ReportCalendarYear=2024", "--set", "ReportCalendarLegend=1",
      "--set", "ReportCalendarListLeaveEntitlements=1"]),
]
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]


def png_size(path):
    """(width, height) of a PNG file, or None when it is none."""
    with open(path, "rb") as file:
        head = file.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def check_calendar_report(written):
    if ("calendar", "print") in written:
        pdftotext = require("pdftotext")
        if pdftotext:
            text = subprocess.run([pdftotext, "-layout", written[("calendar", "print")], "-"],
                                  capture_output=True, text=True).stdout
            pages = text.split("\f")
            expect(len([page for page in pages if page.strip()]) >= 3, "calendar.pdf: pages %d" % len(pages))
            expect(all("2024" in page and "Jan" in page and "Dec" in page for page in pages[:3]),
                   "calendar.pdf: year and months on every employee's page %r" % text[:600])
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("calendar", output) not in written:
            continue
        with open(written[("calendar", output)], encoding="utf-8") as file:
            rows = [line.split(delimiter) for line in file.read().split("\n")]
        months = [row for row in rows if len(row) > 2 and row[1] in MONTHS]
        expect(len(months) == 36, "calendar %s: %d month rows" % (output, len(months)))
        expect(all(len([cell for cell in row[2:]]) >= 31 for row in months),
               "calendar %s: day cells %r" % (output, months[:1]))
        february = [row for row in months if row[1] == "February"]
        expect(february and february[0][2 + 29:2 + 31] == ["///", "///"],
               "calendar %s: February 2024 ends with two invalid days %r" % (output, february[:1]))
    if ("calendar", "4") in written:
        rows = workbook_rows(written[("calendar", "4")])
        if rows is not None:
            months = [row for row in rows if len(row) > 1 and row[1] in MONTHS]
            expect(len(months) == 36, "calendar.xlsx: %d month rows" % len(months))
            expect(any(isinstance(cell, (int, float)) and cell == 2024 for row in rows for cell in row),
                   "calendar.xlsx: the year as a number")
    if ("calendar", "html") in written:
        index = checked_page(written[("calendar", "html")])
        folder = os.path.dirname(written[("calendar", "html")])
        for number in (1, 2, 3):
            page = "calendar-%d.html" % number
            expect(('href="%s"' % page) in index, "calendar.html: the link to " + page)
            path = os.path.join(folder, page)
            if not os.path.exists(path):
                fail(page + ": not written")
                continue
            text = checked_page(path)
            image = "calendar-%d-cal.png" % number
            expect(('src="%s"' % image) in text and 'id="calendar"' in text, page + ": the calendar image")
            size = png_size(os.path.join(folder, image)) if os.path.exists(os.path.join(folder, image)) else None
            expect(size == (1200, 350), "%s: size %r" % (image, size))
            expect('class="legend"' in text, page + ": the legend")



def workbook_rows(path):
    """The cell values of the first sheet, row by row; None without openpyxl."""
    try:
        import openpyxl
    except ImportError:
        return None  # reported by check_openpyxl
    sheet = openpyxl.load_workbook(path).worksheets[0]
    return [[cell.value for cell in row] for row in sheet.iter_rows()]


def checked_page(path):
    """The page's text after xmllint has read it as HTML."""
    xmllint = require("xmllint")
    name = os.path.basename(path)
    if xmllint:
        result = subprocess.run([xmllint, "--html", "--noout", path], capture_output=True, text=True)
        expect(result.returncode == 0 and not result.stderr, name + ": xmllint: " + result.stderr.strip())
    with open(path, encoding="utf-8") as file:
        return file.read()


def check_holidays(written):
    names = [name for name, _ in HOLIDAYS_2024]
    if ("holidays", "print") in written:
        pdftotext = require("pdftotext")
        if pdftotext:
            result = subprocess.run([pdftotext, "-layout", written[("holidays", "print")], "-"],
                                    capture_output=True, text=True)
            text = result.stdout
            expect("Holidays" in text and re.search(r"Year:\s+2024", text), "holidays.pdf: caption %r" % text[:300])
            positions = [text.find(name) for name in names]
            expect(all(p >= 0 for p in positions) and positions == sorted(positions),
                   "holidays.pdf: rows %r" % text[:600])
            expect(text.count("Whole day") == 3, "holidays.pdf: parts of the day")
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("holidays", output) not in written:
            continue
        with open(written[("holidays", output)], encoding="utf-8") as file:
            rows = [line.split(delimiter) for line in file.read().split("\n")]
        expect(rows[0] == ["ID", "Date", "Name", "Part of the day"], "holidays %s: header %r" % (output, rows[0]))
        expect([row[2] for row in rows[1:]] == names, "holidays %s: names %r" % (output, rows[1:]))
        expect(all(row[3] == "Whole day" for row in rows[1:]), "holidays %s: parts %r" % (output, rows[1:]))
    if ("holidays", "4") in written:
        rows = workbook_rows(written[("holidays", "4")])
        if rows is not None:
            expect(rows[0] == ["ID", "Date", "Name", "Part of the day"], "holidays.xlsx: header %r" % rows[0])
            expect(all(isinstance(row[0], int) for row in rows[1:]), "holidays.xlsx: ids %r" % rows[1:])
            expect([(row[2], row[1].date() if hasattr(row[1], "date") else row[1]) for row in rows[1:]] ==
                   HOLIDAYS_2024, "holidays.xlsx: rows %r" % rows[1:])
    if ("holidays", "8") in written:
        with open(written[("holidays", "8")], "rb") as file:
            data = file.read()
        strict_calendar_lines("holidays.ics", data)
        try:
            import icalendar
        except ImportError:
            icalendar = None  # reported by check_calendars
        if icalendar:
            events = [c for c in icalendar.Calendar.from_ical(data).walk() if c.name == "VEVENT"]
            got = [(str(e["SUMMARY"]), e.decoded("DTSTART"), "DTEND" in e) for e in events]
            expect(got == [("Holidays - " + name, day, False) for name, day in HOLIDAYS_2024],
                   "holidays.ics: events %r" % got)
    if ("holidays", "html") in written:
        text = checked_page(written[("holidays", "html")])
        cells = re.findall(r"<td[^>]*>([^<]*)</td>", text)
        expect([cell for cell in cells if cell in names] == names, "holidays.html: cells %r" % cells)
        expect(re.search(r"<h1>\s*Holidays\s*</h1>", text), "holidays.html: the heading")


def check_workplaces(written):
    if ("workplaces", "print") in written:
        pdftotext = require("pdftotext")
        if pdftotext:
            text = subprocess.run([pdftotext, "-layout", written[("workplaces", "print")], "-"],
                                  capture_output=True, text=True).stdout
            lines = [line.split() for line in text.splitlines()]
            for name, short in WORKPLACES:
                expect(name.split() + [short] in lines, "workplaces.pdf: no row %s %s in %r" % (name, short, text[:400]))
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("workplaces", output) not in written:
            continue
        with open(written[("workplaces", output)], encoding="utf-8") as file:
            rows = [line.split(delimiter) for line in file.read().split("\n")]
        expect(rows == [["ID", "Name", "Short name"]] + [[str(i + 1), n, s] for i, (n, s) in enumerate(WORKPLACES)],
               "workplaces %s: rows %r" % (output, rows))
    if ("workplaces", "4") in written:
        rows = workbook_rows(written[("workplaces", "4")])
        if rows is not None:
            expect(rows == [["ID", "Name", "Short name"]] + [[i + 1, n, s] for i, (n, s) in enumerate(WORKPLACES)],
                   "workplaces.xlsx: rows %r" % rows)
    if ("workplaces", "html") in written:
        cells = re.findall(r"<td[^>]*>([^<]*)</td>", checked_page(written[("workplaces", "html")]))
        expect(cells == [text for row in WORKPLACES for text in row], "workplaces.html: cells %r" % cells)


def check_leave_types(written):
    if ("leavetypes", "print") in written:
        pdftotext = require("pdftotext")
        if pdftotext:
            text = subprocess.run([pdftotext, "-layout", written[("leavetypes", "print")], "-"],
                                  capture_output=True, text=True).stdout
            positions = [text.find(name) for name in LEAVE_TYPES]
            expect(all(p >= 0 for p in positions) and positions == sorted(positions),
                   "leavetypes.pdf: rows %r" % text[:600])
    if ("leavetypes", "4") in written:
        rows = workbook_rows(written[("leavetypes", "4")])
        if rows is not None:
            expect(rows[0] == ["ID", "Name", "Abbreviation", "Charge", "Entitlement (days)", "Carry-over",
                               "All days count", "Text colour", "Bar colour", "Background colour", "Bold text",
                               "Category"], "leavetypes.xlsx: header %r" % rows[0])
            expect([row[1] for row in rows[1:]] == LEAVE_TYPES, "leavetypes.xlsx: names %r" % rows[1:])
            expect(rows[1][4:11] == [30, 1, 0, "#000000", "#FFA0A0", "#FFE0E0", 0],
                   "leavetypes.xlsx: entitlement and colours %r" % rows[1])
            expect(all(cell in (None, "") for cell in rows[2][4:6]), "leavetypes.xlsx: not entitled %r" % rows[2])
    if ("leavetypes", "html") in written:
        text = checked_page(written[("leavetypes", "html")])
        expect("color: #FFA0A0" in text, "leavetypes.html: the bar colour")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    writer, folder = sys.argv[1], sys.argv[2]
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run([writer, folder], check=True)
    workbooks = ["typed.xlsx", "hostile.xlsx", "empty.xlsx"]
    first_days = {datetime.date.today()}
    written = run_reports(folder)
    first_days.add(datetime.date.today())
    organization = run_organization_reports(folder)
    rosters = run_roster_reports(folder)
    calendars = run_driver_reports(folder, CALENDAR_RUNS)
    workbooks += [name for name in written if name.endswith(".xlsx")]
    roster_books = [os.path.basename(path) for path in rosters.values() if path.endswith(".xlsx")]
    check_packages(folder, workbooks + roster_books)
    check_openpyxl(folder, workbooks)
    calendar_books = [os.path.basename(path) for path in calendars.values() if path.endswith(".xlsx")]
    check_packages(folder, calendar_books)
    check_calc(folder, workbooks + roster_books + calendar_books)
    check_calendars(folder)
    check_report_texts(folder, written)
    check_report_calendar(folder, written, first_days)
    check_report_page(folder, written)
    check_statistics_reports(folder)
    check_holidays(organization)
    check_workplaces(organization)
    check_leave_types(organization)
    check_rosters(rosters)
    check_calendar_report(calendars)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
