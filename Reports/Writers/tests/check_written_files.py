#!/usr/bin/python3
"""Checks the sample files of the xlsx and iCalendar writers, and the files
of a report run end to end, with the programs users open them with.

Usage: check_written_files.py <sample writer> <folder>

The writer fills the folder; the report driver (vm-report-run, named with its
plug-in and resources by the environment: VM_REPORT_RUN, VM_REPORT_PLUGIN,
VM_REPORT_RESOURCES) adds the tests' own report as tab-separated text, CSV,
xlsx, iCalendar and HTML, the five statistics reports each as a printed
PDF (read with pdftotext), an HTML page and an xlsx workbook, and the organisation reports of the sample
schedule in every output they have (print as PDF, read with pdftotext). Then every workbook must pass
unzip -t and every xlsx part xmllint, the
workbooks must open in openpyxl with the expected cell types and values and
convert to CSV in LibreOffice Calc (one start for all files), the calendars
must parse with python3-icalendar and pass a strict check of line ends,
folding and UIDs, the text files must hold exactly their rows and the page
must be well-formed with every link present. A missing program is a
failure, not a skip.
"""

import csv
import datetime
import importlib.util
import io
import os
import re
import shutil
import subprocess
import sys
import unicodedata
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


# The sheet before the string table its cells fill, as spreadsheet programs
# write them.
PARTS = [
    "[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/workbook.xml",
    "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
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
    # The same texts with a string table of two: the others in their cells.
    "hostile-inline.xlsx": {
        "A2": (str, "_x0041_ stays"), "A3": (str, "  two blanks  "), "A4": (str, "x" * 32767),
        "A5": (str, "lone  surrogate, pair \U0001F600"), "A6": (str, "</t></si><si><t>injected"),
    },
    # Many batches of rows; the texts after the thousandth in their cells.
    "rows.xlsx": {
        "A1": (int, 1), "B1": (str, "row 1"), "C1": (float, 0.25), "B1000": (str, "row 1000"),
        "B1001": (str, "row 1001"), "A5000": (int, 5000), "B5000": (str, "row 5000"), "C5000": (int, 1250),
    },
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
               "hostile-inline.xlsx": "Plan _Q1__ a_b___c and a name f", "rows.xlsx": "Sheet1",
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
CALC_CSV["hostile-inline.csv"] = CALC_CSV["hostile.csv"]
CALC_CSV["rows.csv"] = "".join("%d,row %d,%s\n" % (row, row, "%g" % (row / 4)) for row in range(1, 5001))


def check_packages(folder, workbooks):
    xmllint = require("xmllint")
    unzip = require("unzip")
    for name in workbooks:
        path = os.path.join(folder, name)
        with zipfile.ZipFile(path) as archive:
            entries = archive.infolist()
            expect([e.filename for e in entries] == PARTS, name + ": entries " + str([e.filename for e in entries]))
            expect(all(e.compress_type == zipfile.ZIP_DEFLATED for e in entries), name + ": not all deflated")
            expect(archive.testzip() is None, name + ": a CRC does not match")
            target = os.path.join(folder, "parts", name)
            archive.extractall(target)
        if unzip:
            # unzip reads each entry through its local header, which the
            # sheet's has written again with its CRC and sizes once its rows
            # were done.
            result = subprocess.run([unzip, "-t", "-qq", path], capture_output=True, text=True)
            expect(result.returncode == 0, name + ": unzip -t: " + (result.stdout + result.stderr).strip())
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
        if name.startswith("hostile"):
            # openpyxl keeps the escape of a character it cannot hold itself.
            got = sheet["A1"].value
            expect(got in (CONTROLS, "bell_x0007_tab\tcr_x000D_end"), "%s A1: %r" % (name, got))
        if name == "empty.xlsx":
            expect(sheet.max_row == 1 and sheet.max_column == 1, "empty.xlsx has cells")


# LibreOffice's CSV filter: field separator ",", quote '"', UTF-8 (76).
CALC_CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false"
# A batch of a hundred workbooks takes well under a minute on a quiet machine;
# these bounds leave room for a loaded two-core one.
CALC_BATCH_TIMEOUT = 900
CALC_SINGLE_TIMEOUT = 300


def calc_convert(soffice, folder, paths, out, profile, timeout):
    """One LibreOffice start converting the paths to CSV in out, with a user
    profile of its own (a profile shared with another soffice, or left
    half-written by a killed one, makes LibreOffice skip files silently).
    Answers LibreOffice's output, or a line that says why it has none."""
    environment = dict(os.environ, HOME=os.path.join(folder, "calc-home"), LANG="en_US.UTF-8",
                       LC_ALL="en_US.UTF-8")
    arguments = [soffice, "-env:UserInstallation=file://" + os.path.abspath(profile), "--headless",
                 "--norestore", "--convert-to", CALC_CSV_FILTER, "--outdir", out] + paths
    try:
        result = subprocess.run(arguments, capture_output=True, text=True, env=environment, timeout=timeout)
    except subprocess.TimeoutExpired as expired:
        return "no answer within %d s; it printed: %s %s" % (timeout, expired.stdout or "", expired.stderr or "")
    return "exit %d; it printed: %s %s" % (result.returncode, result.stdout.strip(), result.stderr.strip())


def calc_convert_all(folder, names):
    """Converts the workbooks with one start of LibreOffice; a workbook the
    batch left without its CSV is converted again on its own, and only a
    second miss is a failure, reported with what LibreOffice printed.
    Answers the folder of the CSV files (None without LibreOffice)."""
    soffice = require("soffice")
    if not soffice:
        return None
    out = os.path.join(folder, "calc")
    # A CSV left by an earlier run must not pass for this run's.
    shutil.rmtree(out, ignore_errors=True)
    converted = lambda name: os.path.join(out, name.replace(".xlsx", ".csv"))
    batch = calc_convert(soffice, folder, [os.path.join(folder, n) for n in names], out,
                         os.path.join(folder, "calc-profile"), CALC_BATCH_TIMEOUT)
    for index, name in enumerate(n for n in names if not os.path.exists(converted(n))):
        again = calc_convert(soffice, folder, [os.path.join(folder, name)], out,
                             os.path.join(folder, "calc-profile-%d" % index), CALC_SINGLE_TIMEOUT)
        if not os.path.exists(converted(name)):
            fail("LibreOffice did not convert %s, in the batch (%s) nor alone (%s)" % (name, batch, again))
    return out


def check_calc(folder, workbooks, read_by_calc=None):
    """Converts the workbooks (and those of read_by_calc, name -> a check of
    the CSV text LibreOffice makes of it) with one start of LibreOffice."""
    read_by_calc = read_by_calc or {}
    out = calc_convert_all(folder, workbooks + list(read_by_calc))
    if out is None:
        return
    for name in workbooks:
        csv = os.path.join(out, name.replace(".xlsx", ".csv"))
        if not os.path.exists(csv):
            continue
        with open(csv, encoding="utf-8", newline="") as file:
            text = file.read()
        reader = CALC_READERS.get(os.path.basename(csv))
        if reader is not None:
            reader(name, text)
            continue
        expected = CALC_CSV.get(os.path.basename(csv))
        if callable(expected):
            expect(expected(text), "LibreOffice read %s as %r" % (name, text[:300]))
        elif expected is not None:
            expect(text == expected, "LibreOffice read %s as %r" % (name, text[:300]))
        elif name.startswith("roster-"):
            expect("Figure" in text and "Early" in text, "LibreOffice read %s as %r" % (name, text[:300]))
        elif name in CALC_HEADERS:
            expect(CALC_HEADERS[name] in text, "LibreOffice read %s as %r" % (name, text[:300]))
        elif name.startswith("calendar"):
            expect("January" in text and "December" in text and "2024" in text,
                   "LibreOffice read %s as %r" % (name, text[:300]))
        else:
            expect(text.strip() == "", "LibreOffice read %s as %r" % (name, text[:300]))
    for name, check in read_by_calc.items():
        converted = os.path.join(out, name.replace(".xlsx", ".csv"))
        if not os.path.exists(converted):
            continue
        with open(converted, encoding="utf-8", newline="") as file:
            check(name, file.read())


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
                # January in weeks: each row's period as two date cells (the
                # leave entitlements are taken at one date and have none).
                if headers and header and prefix != "ReportStatisticsLeaveEntitlements":
                    first = headers[0]
                    below = [row for row in rows[rows.index(first) + 1:] if row and row[0] is not None]
                    for column in ("From", "To"):
                        if column not in first:
                            fail("%s: no column %r in the header %r" % (name, column, first))
                            continue
                        index = first.index(column)
                        cells = [row[index] for row in below if index < len(row) and row[index] is not None]
                        expect(len(cells) > 0 and all(isinstance(cell, datetime.datetime) for cell in cells),
                               "%s: %s holds dates: %r" % (name, column, cells[:4]))
# The organisation reports of the sample schedule (holidays of 2024: New
# Year, Labour Day and Christmas, whole days), each in every output it has.
ORGANIZATION_RUNS = [
    ("VM6ReportOrganizationHolidays", "holidays", ["print", "1", "2", "4", "8", "html"],
     ["--set", "ReportOrganizationHolidaysYear=2024"]),
    ("VM6ReportOrganizationWorkplaces", "workplaces", ["print", "1", "2", "4", "html"], []),
    ("VM6ReportOrganizationLeaveTypes", "leavetypes", ["print", "1", "2", "4", "html"],
     ["--set", "ReportOrganizationLeaveTypesColors=1"]),
    ("VM6ReportOrganizationSurchargeTypes", "surchargetypes", ["print", "1", "2", "4", "html"], []),
    ("VM6ReportOrganizationShiftTypes", "shifttypes", ["print", "1", "2", "4", "html"],
     ["--set", "ReportOrganizationShiftTypesColors=1"]),
]
LEAVE_TYPES = ["Vacation", "Sick leave", "Training", "Special leave"]
WORKPLACES = [("Station 1", "S1"), ("Station 2", "S2"), ("Station 3", "S3")]
HOLIDAYS_2024 = [("New Year", datetime.date(2024, 1, 1)), ("Labour Day", datetime.date(2024, 5, 1)),
                 ("Christmas", datetime.date(2024, 12, 25))]
# The schedule reports' outputs: the first half of 2024 on the driver's sample
# schedule.
SCHEDULE_RUNS = [
    ("VM6ReportScheduleHalfYear", "schedulehalfyear", ["print", "1", "2", "4", "html"],
     ["--set", "ReportScheduleHalfYearHalfYear=0", "--set", "ReportScheduleHalfYearYear=2024",
      "--set", "ReportScheduleHalfYearUtilization=1", "--set", "ReportScheduleHalfYearStatisticsTable=1"]),
    ("VM6ReportScheduleMonth", "schedulemonth", ["print", "1", "2", "4", "html"],
     ["--set", "ReportScheduleMonthMonth=1", "--set", "ReportScheduleMonthYear=2024"]),
    ("VM6ReportScheduleQuarter", "schedulequarter", ["print", "1", "2", "4", "html"],
     ["--set", "ReportScheduleQuarterQuarter=3", "--set", "ReportScheduleQuarterYear=2024"]),
    ("VM6ReportScheduleYear", "scheduleyear", ["print", "1", "2", "4", "html"], ["--set", "ReportScheduleYearYear=2024"]),
    ("VM6ReportScheduleSpecial", "schedulespecial", ["print", "1", "2", "4", "html"],
     ["--set", "ReportScheduleSpecialDynamicStartDate=y", "--set", "ReportScheduleSpecialDynamicEndDate=y+2m-d"]),
    ("VM6ReportScheduleMisc", "schedulemisc", ["print", "1", "2", "4", "html"],
     ["--set", "ReportScheduleMiscStartDate=2024-03-05", "--set", "ReportScheduleMiscEndDate=2024-03-20"]),
]
# The days each schedule run covers (None: relative to today, only the header
# is checked).
SCHEDULE_DAYS = {
    "schedulehalfyear": (datetime.date(2024, 1, 1), datetime.date(2024, 6, 30)),
    "schedulemonth": (datetime.date(2024, 2, 1), datetime.date(2024, 2, 29)),
    "schedulequarter": (datetime.date(2024, 10, 1), datetime.date(2024, 12, 31)),
    "scheduleyear": (datetime.date(2024, 1, 1), datetime.date(2024, 12, 31)),
    "schedulespecial": None,
    "schedulemisc": (datetime.date(2024, 3, 5), datetime.date(2024, 3, 20)),
}
OUTPUT_SUFFIX = {"print": ".pdf", "1": ".txt", "2": ".csv", "4": ".xlsx", "8": ".ics", "html": ".html"}

# The schedule-item lists of the sample schedule, each in every output, run
# with the organisation reports. The sample schedule has no surcharge types:
# the surcharge times list writes its forms without rows.
SCHEDULE_ITEMS_RUNS = [
    ("VM6ReportScheduleItemsNotes", "items-notes", ["print", "1", "2", "4", "8", "html"],
     ["--set", "ReportScheduleItemsNotesStartDate=2024-01-01", "--set", "ReportScheduleItemsNotesEndDate=2024-03-31"]),
    ("VM6ReportScheduleItemsScheduleItems", "items-schedule", ["print", "1", "2", "4", "8", "html"],
     ["--set", "ReportScheduleItemsScheduleItemsStartDate=2024-01-01",
      "--set", "ReportScheduleItemsScheduleItemsEndDate=2024-01-14",
      "--set", "ReportScheduleItemsScheduleItemsAmountPerEmployee=1",
      "--set", "ReportScheduleItemsScheduleItemsAmountTotal=1"]),
    ("VM6ReportScheduleItemsSurchargeTimes", "items-surcharges", ["print", "1", "2", "4", "8", "html"],
     ["--set", "ReportScheduleItemsSurchargeTimesStartDate=2024-01-01",
      "--set", "ReportScheduleItemsSurchargeTimesEndDate=2024-01-14"]),
]
ORGANIZATION_RUNS += SCHEDULE_ITEMS_RUNS
# The working-time models of the sample schedule, each in every output.
ORGANIZATION_RUNS += [
    ("VM6ReportOrganizationWorkingTimeModels", "workingtimemodels", ["print", "1", "2", "4", "html"], []),
]
# The sample schedule's one shift cycle, ten days, in every output.
ORGANIZATION_RUNS += [
    ("VM6ReportOrganizationShiftCycles", "shiftcycles", ["print", "1", "2", "4", "html"],
     ["--set", "ReportOrganizationShiftCyclesSum=1"]),
]
SCHEDULE_ITEMS_HEADERS = {
    "items-notes": ["ID", "Database ID", "Last name", "First name", "Personnel number", "Date", "Note"],
    "items-schedule": ["ID", "Database ID", "Last name", "First name", "Personnel number", "Date", "Kind", "Name",
                       "Start 1", "End 1", "Start 2", "End 2", "Start 3", "End 3", "Actual hours"],
    "items-surcharges": ["Database ID", "Last name", "First name", "Personnel number", "Date", "Working time start",
                         "Working time end", "Surcharge time start", "Surcharge time end", "Value", "Surcharge type",
                         "Surcharge type ID"],
}
# The header line LibreOffice reads in each schedule-item workbook.
CALC_HEADERS = {stem + ".xlsx": ",".join(header) for stem, header in SCHEDULE_ITEMS_HEADERS.items()}
SCHEDULE_ITEMS_TITLES = {"items-notes": "Notes", "items-schedule": "Schedule items",
                         "items-surcharges": "Surcharge times"}


def run_organization_reports(folder, runs=None):
    """Runs the driver for every organisation report (or every report of the
    runs) and output; answers the files written by (report stem, output)."""
    driver, plugin, resources = (os.environ.get(k, "") for k in
                                 ("VM_REPORT_RUN", "VM_REPORT_PLUGIN", "VM_REPORT_RESOURCES"))
    written = {}
    if not (driver and plugin and resources):
        return written  # reported by run_reports
    for identifier, stem, outputs, settings in runs or ORGANIZATION_RUNS:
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


SURCHARGE_HEADER = ["ID", "Name", "From", "Until", "Date", "Mo", "Tu", "We", "Th", "Fr", "Sa", "Su", "Holidays"]


def check_surcharge_types(written):
    """The sample schedule has no surcharge types: the message in print and
    HTML, the header row alone in the exports."""
    if ("surchargetypes", "print") in written:
        pdftotext = require("pdftotext")
        if pdftotext:
            text = subprocess.run([pdftotext, "-layout", written[("surchargetypes", "print")], "-"],
                                  capture_output=True, text=True).stdout
            expect("Surcharge types" in text and NO_DATA in " ".join(text.split()),
                   "surchargetypes.pdf: %r" % text[:400])
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("surchargetypes", output) not in written:
            continue
        with open(written[("surchargetypes", output)], encoding="utf-8") as file:
            rows = [line.split(delimiter) for line in file.read().split("\n") if line]
        expect(rows == [SURCHARGE_HEADER], "surchargetypes %s: rows %r" % (output, rows))
    if ("surchargetypes", "4") in written:
        rows = workbook_rows(written[("surchargetypes", "4")])
        if rows is not None:
            expect(rows == [SURCHARGE_HEADER], "surchargetypes.xlsx: rows %r" % rows)
    if ("surchargetypes", "html") in written:
        text = checked_page(written[("surchargetypes", "html")])
        expect(NO_DATA in text and re.search(r"<h1>\s*Surcharge types\s*</h1>", text),
               "surchargetypes.html: %r" % text[-600:])


# The sample schedule's four models, by name (all at position 0).
WORKING_TIME_MODELS = ["Daily", "Monthly", "Weekdays", "Weekly"]
WORKING_TIME_MODELS_HEADER = ["ID", "Name", "Type", "Type number", "Basic hours", "Daily hours", "Mo", "Tu",
                              "We", "Th", "Fr", "Sa", "Su", "Holiday", "Subtract holidays"]
WORKING_TIME_MODEL_ROWS = [
    # id, name, type, number, basic hours, the eight day values, subtract holidays
    [2, "Daily", "Daily", 1, 7.8, [1, 1, 1, 1, 1, 0, 0, 0]],
    [4, "Monthly", "Monthly", 4, 160, [1, 1, 1, 1, 1, 0, 0, 0]],
    [1, "Weekdays", "Per weekday", 3, 38, [8, 8, 8, 8, 6, 0, 0, 0]],
    [3, "Weekly", "Weekly", 2, 38.5, [1, 1, 1, 1, 1, 0, 0, 0]],
]


def check_working_time_models(written):
    """Each model as its labelled values in print and HTML, a row a model in
    the exports, in name order."""
    if ("workingtimemodels", "print") in written:
        text = pdf_text(written[("workingtimemodels", "print")])
        if text is not None:
            positions = [text.find(name + "\n") for name in WORKING_TIME_MODELS]
            expect("Working-time models" in text and all(p >= 0 for p in positions) and
                   positions == sorted(positions), "workingtimemodels.pdf: models %r" % text[:900])
            for label in ("Daily hours:", "Monthly hours:", "Weekly hours:", "Hours per weekday:", "Working days:",
                          "Monday, Tuesday, Wednesday, Thursday, Friday"):
                expect(label in text, "workingtimemodels.pdf: no %r in %r" % (label, text[:900]))
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("workingtimemodels", output) not in written:
            continue
        rows = text_rows(written[("workingtimemodels", output)], delimiter)
        expect(rows[0] == WORKING_TIME_MODELS_HEADER, "workingtimemodels %s: header %r" % (output, rows[0]))
        expect([row[:4] for row in rows[1:]] == [[str(r[0]), r[1], r[2], str(r[3])] for r in WORKING_TIME_MODEL_ROWS],
               "workingtimemodels %s: rows %r" % (output, rows[1:]))
    if ("workingtimemodels", "4") in written:
        rows = workbook_rows(written[("workingtimemodels", "4")])
        if rows is not None:
            expect(rows[0] == WORKING_TIME_MODELS_HEADER, "workingtimemodels.xlsx: header %r" % rows[0])
            for row, (ident, name, kind, number, hours, days) in zip(rows[1:], WORKING_TIME_MODEL_ROWS):
                expect(row[:4] == [ident, name, kind, number] and abs(row[4] - hours) < 1e-9 and
                       row[6:14] == days, "workingtimemodels.xlsx: row %r" % row)
            expect(len(rows) == 1 + len(WORKING_TIME_MODEL_ROWS), "workingtimemodels.xlsx: %d rows" % len(rows))
    if ("workingtimemodels", "html") in written:
        text = checked_page(written[("workingtimemodels", "html")])
        expect(re.search(r"<h1>\s*Working-time models\s*</h1>", text) and
               text.count('class="working-time-model"') == len(WORKING_TIME_MODELS),
               "workingtimemodels.html: a table a model %r" % text[-900:])
        links = re.findall(r'href="#(id\d+)"', text)
        expect(links == ["id1", "id2", "id3", "id4"] and all('id="%s"' % link in text for link in links),
               "workingtimemodels.html: index links %r" % links)


# "Rotation", ten days: Early, Early, Late, Late, Night, Night, then four
# free days.
SHIFT_CYCLES_HEADER = ["ID", "Shift cycle", "Length", "Unit", "Day in the cycle", "Shift type", "Shift type ID",
                       "Workplace", "Workplace ID"]
SHIFT_CYCLE_ROWS = [[1, "Rotation", 10, "Days", day, name, ident, "", 0]
                    for day, (name, ident) in enumerate([("Early", 1), ("Early", 1), ("Late", 2), ("Late", 2),
                                                         ("Night", 3), ("Night", 3)])]


def check_shift_cycles(written):
    """The cycle as a grid of two rows of seven days in print and HTML (the
    last four cells past the cycle, no sums for a cycle in days), a row an
    element in the exports."""
    if ("shiftcycles", "print") in written:
        text = pdf_text(written[("shiftcycles", "print")])
        if text is not None:
            expect("Shift cycles" in text and "Rotation" in text and
                   re.search(r"^\s*1\s+E\s+E\s+L\s+L\s+N\s+N\s*$", text, re.M) and
                   re.search(r"^\s*2\s*$", text, re.M) and "Average" not in text,
                   "shiftcycles.pdf: the grid %r" % text[:900])
    expected = [[str(cell) for cell in row] for row in SHIFT_CYCLE_ROWS]
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("shiftcycles", output) in written:
            rows = text_rows(written[("shiftcycles", output)], delimiter)
            expect(rows == [SHIFT_CYCLES_HEADER] + expected, "shiftcycles %s: rows %r" % (output, rows))
    if ("shiftcycles", "4") in written:
        rows = workbook_rows(written[("shiftcycles", "4")])
        if rows is not None:
            expect(rows == [SHIFT_CYCLES_HEADER] + SHIFT_CYCLE_ROWS, "shiftcycles.xlsx: rows %r" % rows)
    if ("shiftcycles", "html") in written:
        text = checked_page(written[("shiftcycles", "html")])
        cells = re.findall(r'<td[^>]*class="(content|invalid)"[^>]*>([^<]*)</td>', text)
        expect(re.search(r"<h1>\s*Shift cycles\s*</h1>", text) and re.search(r'<h3 id="id1">\s*Rotation', text) and
               "shift-cycles" not in text.split("<body")[-1] and
               [c[1].strip() for c in cells] == ["E", "E", "L", "L", "N", "N", "", "", "", "", "", "", "", ""] and
               [c[0] for c in cells].count("invalid") == 4 and "Average" not in text,
               "shiftcycles.html: the grid %r" % cells)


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


# The sample schedule's five shift types are valid on every day with one
# part; the driver's week starts on Sunday, so the export's rows run Sunday
# to Saturday, then the holiday.
SHIFT_TYPE_HEADER = ["ID", "Name", "Short name", "Day", "From", "Until", "Surcharges", "Text colour", "Bar colour",
                     "Background colour", "Bold text", "Category"]
SHIFT_TYPE_DAYS = ["Su", "Mo", "Tu", "We", "Th", "Fr", "Sa", "Holiday"]
SHIFT_TYPE_BARS = ["#FFE0A0", "#A0C0FF", "#8080C0", "#C0FFC0", "#FFC0C0"]


def shift_types_workbooks(written):
    """The shift types workbook for the package, openpyxl and LibreOffice
    checks: LibreOffice is to read the header and Early's Sunday row."""
    if ("shifttypes", "4") not in written:
        return []
    SHEET_NAMES["shifttypes.xlsx"] = "Sheet1"
    OPENPYXL_CELLS["shifttypes.xlsx"] = {"A1": (str, "ID"), "B2": (str, "Early"), "D2": (str, "Su")}
    CALC_CSV["shifttypes.csv"] = lambda text: (text.startswith(",".join(SHIFT_TYPE_HEADER)) and
                                               re.search(r"\n1,Early,E,Su,0?6:00(:00)?( AM)?,(14:00|0?2:00)(:00)?( PM)?,1,"
                                                         r"#000000,#FFE0A0,#FFE0A0,0,\r?\n", text) is not None)
    return [os.path.basename(written[("shifttypes", "4")])]


def check_shift_types(written):
    """Each shift type one group of all eight days in print and HTML, with
    its colour bars; the exports a row a day from Sunday with the colours."""
    names = SAMPLE_SHIFT_TYPES
    text = pdf_text(written[("shifttypes", "print")]) if ("shifttypes", "print") in written else None
    if text is not None:
        # The rows' first lines, in report order ("Day" and "Short" begin
        # header texts too: a row's line starts with the name and a blank).
        all_lines = text.splitlines()
        positions = [next((i for i, l in enumerate(all_lines) if l.startswith(name + " ")), -1) for name in names]
        expect("Shift types" in text and all(p >= 0 for p in positions) and positions == sorted(positions),
               "shifttypes.pdf: %r" % text[:600])
        # Each holds all eight day cells of its one group (the narrow day
        # columns may wrap the names), Sunday first.
        lines = [all_lines[p] if p >= 0 else "" for p in positions]
        expect(all(re.search(r"\bSun.*\bMon.*\bSat.*\bHoli", line) for line in lines),
               "shifttypes.pdf: the day cells %r" % lines)
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("shifttypes", output) not in written:
            continue
        rows = text_rows(written[("shifttypes", output)], delimiter)
        expect(rows[0] == SHIFT_TYPE_HEADER and len(rows) == 1 + 8 * len(names),
               "shifttypes %s: %d rows, header %r" % (output, len(rows), rows[0]))
        expect([row[3] for row in rows[1:9]] == SHIFT_TYPE_DAYS and
               [row[1] for row in rows[1::8]] == names, "shifttypes %s: rows %r" % (output, rows[1:10]))
        expect([row[8] for row in rows[1::8]] == SHIFT_TYPE_BARS and all(row[11] == "" for row in rows[1:]),
               "shifttypes %s: colours and categories %r" % (output, rows[1::8]))
    if ("shifttypes", "4") in written:
        rows = workbook_rows(written[("shifttypes", "4")])
        if rows is not None:
            expect(rows[0] == SHIFT_TYPE_HEADER, "shifttypes.xlsx: header %r" % rows[0])
            expect(rows[1][:4] == [1, "Early", "E", "Su"] and rows[1][4] == datetime.time(6, 0) and
                   rows[1][5] == datetime.time(14, 0) and rows[1][6:11] == [1, "#000000", "#FFE0A0", "#FFE0A0", 0],
                   "shifttypes.xlsx: the first row %r" % rows[1])
            expect(rows[17][1] == "Night" and rows[17][4] == datetime.time(22, 0) and
                   rows[17][5] == datetime.time(6, 0), "shifttypes.xlsx: the night %r" % rows[17])
    if ("shifttypes", "html") in written:
        text = checked_page(written[("shifttypes", "html")])
        expect(re.search(r"<h1>\s*Shift types\s*</h1>", text) and all(name in text for name in names) and
               all("color: " + bar in text for bar in SHIFT_TYPE_BARS) and 'colspan="8"' in text,
               "shifttypes.html: %r" % text[-800:])


GROUP_RUNS = [
    ("VM6ReportGroupsLeaveBans", "leavebans", ["print", "1", "2", "4", "8", "html"],
     ["--set", "ReportsSelectedGroupsByID=1", "--set", "ReportGroupsLeaveBansChildGroups=1"]),
    ("VM6ReportGroupsSpecialPeriods", "specialperiods", ["print", "1", "2", "4", "8", "html"],
     ["--set", "ReportsSelectedGroupsByID=1", "--set", "ReportGroupsSpecialPeriodsColors=1"]),
    ("VM6ReportGroupsGroupStructure", "groupstructure", ["print", "1", "2", "4", "html"],
     ["--set", "ReportsSelectedGroupsByID=1"]),
    ("VM6ReportGroupsMembers", "groupmembers", ["print", "1", "2", "4", "html"],
     ["--set", "ReportsSelectedGroupsByID=2"]),
    ("VM6ReportGroupsShiftRequirements", "shiftrequirements", ["print", "1", "2", "4", "html"],
     ["--set", "ReportsSelectedGroupsByID=2"]),
]
# The sample schedule of 20 employees: one team below the company; the first
# three shift types required on every day (2 to 4 early and late on
# weekdays, 1 to 3 at night and at the weekend and on holidays). The
# driver's week starts on Sunday.
GROUP_TREE = [[1, "Company", "", 0], [2, "Team 1", "Company", 1]]
SAMPLE_SHIFT_TYPES = ["Early", "Late", "Night", "Day", "Short"]


def run_group_reports(folder):
    """Runs the driver for every group report and output; answers the files
    written by (report stem, output)."""
    return run_organization_reports(folder, GROUP_RUNS)


def pdf_text(path):
    pdftotext = require("pdftotext")
    if not pdftotext:
        return None
    return subprocess.run([pdftotext, "-layout", path, "-"], capture_output=True, text=True).stdout


def text_rows(path, delimiter):
    with open(path, encoding="utf-8", newline="") as file:
        return [row for row in csv.reader(file, delimiter=delimiter) if row]


def expect_calc_reads_workbook(written, stem):
    """The package and openpyxl checks of the workbook (one sheet, its first
    cell as read here), and LibreOffice to read it as openpyxl does (checked
    in check_calc, which converts all workbooks in one start)."""
    SHEET_NAMES[stem + ".xlsx"] = "Sheet1"
    OPENPYXL_CELLS[stem + ".xlsx"] = {}
    rows = workbook_rows(written[(stem, "4")]) if (stem, "4") in written else None
    if not rows:
        return
    OPENPYXL_CELLS[stem + ".xlsx"] = {"A1": (type(rows[0][0]), rows[0][0])}
    def cell(value):
        if isinstance(value, datetime.datetime):
            return value.strftime("%m/%d/%Y")  # as LibreOffice shows dates in en-US
        return "" if value is None else str(value)
    CALC_CSV[stem + ".csv"] = "".join(",".join(cell(v) for v in row) + "\n" for row in rows)


def check_group_period_lists(written):
    """The sample schedule holds no leave bans and no special periods: each
    output says so in its own way."""
    for stem, header in (("leavebans", ["Group", "From", "To", "Filter", "Description"]),
                         ("specialperiods", ["Group", "From", "To", "Colour", "Name"])):
        if (stem, "print") in written:
            text = pdf_text(written[(stem, "print")])
            if text is not None:
                expect("No entries." in text and "Company" in text, "%s.pdf: %r" % (stem, text[:400]))
        for output, delimiter in (("1", "\t"), ("2", ",")):
            if (stem, output) in written:
                rows = text_rows(written[(stem, output)], delimiter)
                expect(rows and rows[-1] == ["ID", "Group ID"] + header, "%s %s: rows %r" % (stem, output, rows))
        if (stem, "4") in written:
            rows = workbook_rows(written[(stem, "4")])
            if rows is not None:
                expect(rows[-1] == ["ID", "Group ID"] + header, "%s.xlsx: rows %r" % (stem, rows))
            expect_calc_reads_workbook(written, stem)
        if (stem, "8") in written:
            with open(written[(stem, "8")], "rb") as file:
                data = file.read()
            strict_calendar_lines(stem + ".ics", data)
            try:
                import icalendar
                events = [c for c in icalendar.Calendar.from_ical(data).walk() if c.name == "VEVENT"]
                expect(events == [], "%s.ics: events %r" % (stem, events))
            except ImportError:
                pass  # reported by check_calendars
        if (stem, "html") in written:
            text = checked_page(written[(stem, "html")])
            expect('class="no-data"' in text, stem + ".html: the no-data block")


def check_group_structure(written):
    if ("groupstructure", "print") in written:
        text = pdf_text(written[("groupstructure", "print")])
        if text is not None:
            expect(re.search(r"Company\s+Team 1", text), "groupstructure.pdf: %r" % text[:400])
    expected = [["ID", "Group", "Parent group", "Parent group ID"]] + [[str(v) for v in row] for row in GROUP_TREE]
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("groupstructure", output) in written:
            rows = text_rows(written[("groupstructure", output)], delimiter)
            expect(rows == expected, "groupstructure %s: rows %r" % (output, rows))
    if ("groupstructure", "4") in written:
        rows = workbook_rows(written[("groupstructure", "4")])
        if rows is not None:
            expect(rows[1:] == GROUP_TREE, "groupstructure.xlsx: rows %r" % rows)
        expect_calc_reads_workbook(written, "groupstructure")
    if ("groupstructure", "html") in written:
        text = checked_page(written[("groupstructure", "html")])
        expect(re.search(r'<div class="selected-group">\s*Company\s*</div>', text) and
               re.search(r'<div style="margin-left: 2em;">\s*Team 1\s*</div>', text),
               "groupstructure.html: the tree %r" % text[-600:])


def check_group_members(written):
    numbers = [str(1000 + i) for i in range(20)]
    if ("groupmembers", "print") in written:
        text = pdf_text(written[("groupmembers", "print")])
        if text is not None:
            expect(all(number in text for number in numbers) and "Team 1" in text,
                   "groupmembers.pdf: %r" % text[:400])
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("groupmembers", output) in written:
            rows = text_rows(written[("groupmembers", output)], delimiter)
            expect(rows[0] == ["Database ID", "Last name", "First name", "Personnel number", "Group", "Group ID"]
                   and sorted(row[3] for row in rows[1:]) == numbers
                   and all(row[4:] == ["Team 1", "2"] for row in rows[1:]),
                   "groupmembers %s: rows %r" % (output, rows[:3]))
    if ("groupmembers", "4") in written:
        rows = workbook_rows(written[("groupmembers", "4")])
        if rows is not None:
            expect(len(rows) == 21 and all(isinstance(row[0], int) and row[5] == 2 for row in rows[1:]),
                   "groupmembers.xlsx: rows %r" % rows[:3])
        expect_calc_reads_workbook(written, "groupmembers")
    if ("groupmembers", "html") in written:
        cells = re.findall(r"<td[^>]*>([^<]*)</td>", checked_page(written[("groupmembers", "html")]))
        expect(sorted(cell for cell in cells if cell in numbers) == numbers, "groupmembers.html: cells %r" % cells)


def check_shift_requirements(written):
    if ("shiftrequirements", "print") in written:
        text = pdf_text(written[("shiftrequirements", "print")])
        if text is not None:
            early = next((line for line in text.splitlines() if line.strip().startswith("Early")), "")
            expect("".join(early.split()[1:]) == "1/3" + "2/4" * 5 + "1/3" * 2 and "Team 1" in text,
                   "shiftrequirements.pdf: %r" % text[:800])
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("shiftrequirements", output) in written:
            rows = text_rows(written[("shiftrequirements", output)], delimiter)
            expect(rows[0][:6] == ["Group", "Group ID", "Shift type", "Shift type ID", "Mo minimum", "Mo maximum"]
                   and len(rows[0]) == 20 and [row[2] for row in rows[1:]] == SAMPLE_SHIFT_TYPES
                   and rows[3][4:6] == ["1", "3"] and rows[4][4:] == ["0", "-1"] * 8,
                   "shiftrequirements %s: rows %r" % (output, rows))
    if ("shiftrequirements", "4") in written:
        rows = workbook_rows(written[("shiftrequirements", "4")])
        if rows is not None:
            expect(rows[1][:6] == ["Team 1", 2, "Early", 1, 2, 4], "shiftrequirements.xlsx: rows %r" % rows[:2])
        expect_calc_reads_workbook(written, "shiftrequirements")
    if ("shiftrequirements", "html") in written:
        text = checked_page(written[("shiftrequirements", "html")])
        cells = re.findall(r"<td[^>]*>([^<]*)</td>", text)
        expect(cells[:9] == ["Early", "1 / 3"] + ["2 / 4"] * 5 + ["1 / 3"] * 2 and cells.count("0 / -") == 16,
               "shiftrequirements.html: cells %r" % cells[:20])


# The employee reports of the sample schedule (20 employees, each a member of
# "Team 1" below "Company" from 1 January 2024 on, five shift types, no
# restriction stored), each in every output it has.
EMPLOYEE_RUNS = [
    ("VM6ReportEmployeesMasterData", "masterdata", ["print", "1", "2", "4", "html"], []),
    ("VM6ReportEmployeesMemberships", "memberships", ["print", "1", "2", "4", "8", "html"], []),
    ("VM6ReportEmployeesShiftTypeRestrictions", "restrictions", ["print", "1", "2", "4", "html"], []),
    ("VM6ReportEmployeesLeaveRequest", "leaverequest", ["print"],
     ["--set", "ReportEmployeesLeaveRequestLeaveTypeID=1",
      "--set", "ReportEmployeesLeaveRequestRequestStartDate=2024-03-11",
      "--set", "ReportEmployeesLeaveRequestRequestEndDate=2024-03-15",
      "--set", "ReportEmployeesLeaveRequestDecision=2",
      "--set", "ReportEmployeesLeaveRequestDenialReason=Short of staff"]),
]
EMPLOYEE_COUNT = 20
SHIFT_TYPES = ["Early", "Late", "Night", "Day", "Short"]
MASTER_DATA_HEADER = ["ID", "Last name", "First name", "Personnel number", "Salutation", "Birthday", "Street",
                      "Postal code", "Town", "Phone 1", "Phone 2", "E-mail", "Function"]
MEMBERSHIPS_HEADER = ["ID", "Database ID", "Last name", "First name", "Personnel number", "Group name", "Group ID",
                      "Group branch", "From", "To"]
RESTRICTIONS_HEADER = ["Last name", "First name", "Personnel number", "Database ID", "Shift type", "Shift type ID"]


def check_calc_rows(count, first_cells):
    """A LibreOffice reader: the sheet's row count and the header's first cells."""
    def reader(name, text):
        rows = list(csv.reader(io.StringIO(text)))
        expect(len(rows) == count, "LibreOffice read %s with %d rows" % (name, len(rows)))
        expect(rows and rows[0][:len(first_cells)] == first_cells, "LibreOffice read %s header %r" %
               (name, rows[0] if rows else None))
    return reader


EMPLOYEE_WORKBOOK_CELLS = {
    "masterdata.xlsx": {"A1": (str, "ID"), "N1": (str, "Custom field 1 name"), "AH2": (int, 0)},
    "memberships.xlsx": {"B1": (str, "Database ID"), "H2": (str, "Company / Team 1"), "J2": (int, 0)},
    # the shift type in column E, its value in column G
    "restrictions.xlsx": {"$E$2": (str, "Early"), "$G$2": (str, "1")},
}
CALC_READERS = {
    "masterdata.csv": check_calc_rows(1 + EMPLOYEE_COUNT, MASTER_DATA_HEADER),
    "memberships.csv": check_calc_rows(1 + EMPLOYEE_COUNT, MEMBERSHIPS_HEADER),
    "restrictions.csv": check_calc_rows(1 + EMPLOYEE_COUNT * len(SHIFT_TYPES), RESTRICTIONS_HEADER),
}
CALC_READERS["workingtimemodels.csv"] = check_calc_rows(1 + len(WORKING_TIME_MODELS), WORKING_TIME_MODELS_HEADER)
CALC_READERS["shiftcycles.csv"] = check_calc_rows(1 + len(SHIFT_CYCLE_ROWS), SHIFT_CYCLES_HEADER)


def check_employee_reports(written):
    check_master_data(written)
    check_memberships(written)
    check_restrictions(written)
    if ("leaverequest", "print") in written:
        text = pdf_text(written[("leaverequest", "print")])
        if text is not None:
            expect(text.count("\f") >= EMPLOYEE_COUNT - 1, "leaverequest.pdf: a page per employee")
            expect(text.count("Vacation") == EMPLOYEE_COUNT, "leaverequest.pdf: the leave type %r" % text[:600])
            expect(re.search(r"Requested:\s+5\.00 days", text), "leaverequest.pdf: five days %r" % text[:900])
            expect(re.search(r"Entitlement:\s+30\.00 days", text), "leaverequest.pdf: entitlement %r" % text[:900])
            expect(text.count("Reason of the denial: Short of staff") == EMPLOYEE_COUNT,
                   "leaverequest.pdf: the denial %r" % text[:1200])


def check_master_data(written):
    if ("masterdata", "print") in written:
        text = pdf_text(written[("masterdata", "print")])
        if text is not None:
            expect(text.count("Personnel number:") == EMPLOYEE_COUNT, "masterdata.pdf: a sheet per employee")
            expect("<invalid>" not in text, "masterdata.pdf: an invalid date")
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("masterdata", output) in written:
            rows = text_rows(written[("masterdata", output)], delimiter)
            expect(rows[0][:13] == MASTER_DATA_HEADER and len(rows) == 1 + EMPLOYEE_COUNT,
                   "masterdata %s: rows %r" % (output, rows[:2]))
            expect(all(len(row) == 35 for row in rows), "masterdata %s: 35 columns" % output)
            expect(all(row[29:34] == ["#000000", "#FFFFFF", "#000000", "#FFFFFF", "0"] for row in rows[1:]),
                   "masterdata %s: colours %r" % (output, rows[1][29:34]))
    if ("masterdata", "4") in written:
        rows = workbook_rows(written[("masterdata", "4")])
        if rows is not None:
            expect(rows[0][:13] == MASTER_DATA_HEADER, "masterdata.xlsx: header %r" % rows[0])
            expect(all(isinstance(row[0], int) and isinstance(row[5], datetime.datetime) for row in rows[1:]),
                   "masterdata.xlsx: ids and birthdays %r" % rows[1])
    if ("masterdata", "html") in written:
        text = checked_page(written[("masterdata", "html")])
        expect(text.count('class="employee-information"') == EMPLOYEE_COUNT, "masterdata.html: the tables")
        expect('href="#id%d"' % EMPLOYEE_COUNT in text, "masterdata.html: the staff links")


def check_memberships(written):
    if ("memberships", "print") in written:
        text = pdf_text(written[("memberships", "print")])
        if text is not None:
            expect(text.count("Company / Team 1") == EMPLOYEE_COUNT, "memberships.pdf: branches %r" % text[:600])
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("memberships", output) in written:
            rows = text_rows(written[("memberships", output)], delimiter)
            expect(rows[0] == MEMBERSHIPS_HEADER and len(rows) == 1 + EMPLOYEE_COUNT,
                   "memberships %s: rows %r" % (output, rows[:2]))
            expect(all(row[5:8] == ["Team 1", "2", "Company / Team 1"] and row[9] == "0" for row in rows[1:]),
                   "memberships %s: group and open end %r" % (output, rows[1]))
    if ("memberships", "4") in written:
        rows = workbook_rows(written[("memberships", "4")])
        if rows is not None:
            expect(all(row[8] == datetime.datetime(2024, 1, 1) and row[9] == 0 for row in rows[1:]),
                   "memberships.xlsx: dates %r" % rows[1])
    if ("memberships", "8") in written:
        with open(written[("memberships", "8")], "rb") as file:
            data = file.read()
        strict_calendar_lines("memberships.ics", data)
        try:
            import icalendar
        except ImportError:
            icalendar = None  # reported by check_calendars
        if icalendar:
            events = [c for c in icalendar.Calendar.from_ical(data).walk() if c.name == "VEVENT"]
            expect(len(events) == EMPLOYEE_COUNT, "memberships.ics: %d events" % len(events))
            expect(all(e.decoded("DTSTART") == datetime.date(2024, 1, 1) and
                       str(e["SUMMARY"]).startswith("Group memberships - ") and
                       str(e["SUMMARY"]).endswith(" - Team 1") for e in events),
                   "memberships.ics: events %r" % [(str(e["SUMMARY"]), e.decoded("DTSTART")) for e in events[:2]])
    if ("memberships", "html") in written:
        text = checked_page(written[("memberships", "html")])
        expect(text.count('class="subheading"') == EMPLOYEE_COUNT, "memberships.html: the employees")
        expect(text.count("Company / Team 1") == EMPLOYEE_COUNT, "memberships.html: the branches")


def check_restrictions(written):
    if ("restrictions", "print") in written:
        text = pdf_text(written[("restrictions", "print")])
        if text is not None:
            expect(all(text.count(name) == EMPLOYEE_COUNT for name in SHIFT_TYPES),
                   "restrictions.pdf: the shift types %r" % text[:600])
            expect("\u2713" in text, "restrictions.pdf: no check mark")
    for output, delimiter in (("1", "\t"), ("2", ",")):
        if ("restrictions", output) in written:
            rows = text_rows(written[("restrictions", output)], delimiter)
            expect(rows[0][:6] == RESTRICTIONS_HEADER and len(rows[0]) == 14, "restrictions %s: %r" % (output, rows[0]))
            expect(len(rows) == 1 + EMPLOYEE_COUNT * len(SHIFT_TYPES), "restrictions %s: %d rows" % (output, len(rows)))
            expect(all(row[6:] == ["1"] * 8 for row in rows[1:]), "restrictions %s: cells %r" % (output, rows[1]))
    if ("restrictions", "4") in written:
        rows = workbook_rows(written[("restrictions", "4")])
        if rows is not None:
            expect([row[4] for row in rows[1:len(SHIFT_TYPES) + 1]] == SHIFT_TYPES,
                   "restrictions.xlsx: shift types %r" % rows[1:6])
    if ("restrictions", "html") in written:
        text = checked_page(written[("restrictions", "html")])
        expect(text.count('class="shift-type-restrictions"') == EMPLOYEE_COUNT, "restrictions.html: the grids")
EMPLOYEE_RANGE = ["--set", "%sStartDate%s=20240101", "--set", "%sEndDate%s=20241231"]
EMPLOYEE_LIST_RUNS = [
    ("VM6ReportEmployeesAddresses", "addresses", ["print", "1", "2", "4", "html"], []),
    ("VM6ReportEmployeesBirthdays", "birthdays", ["print", "1", "2", "4", "8", "html"], []),
    ("VM6ReportEmployeesBookings0", "bookings0", ["print", "1", "2", "4", "8", "html"],
     [a % ("ReportEmployeesBookings", "0") if "%" in a else a for a in EMPLOYEE_RANGE] +
     ["--set", "ReportEmployeesBookingsAmountPerEmployee0=1", "--set", "ReportEmployeesBookingsAmountTotal0=1"]),
    ("VM6ReportEmployeesBookings1", "bookings1", ["print", "1", "2", "4", "8", "html"],
     [a % ("ReportEmployeesBookings", "1") if "%" in a else a for a in EMPLOYEE_RANGE] +
     ["--set", "ReportEmployeesBookingsIndividualPages1=1"]),
] + [(identifier, stem, ["print", "1", "2", "4", "8", "html"],
      [a % ("Report" + identifier[9:], "") if "%" in a else a for a in EMPLOYEE_RANGE])
     for identifier, stem in (("VM6ReportEmployeesEmploymentPeriods", "employment"),
                              ("VM6ReportEmployeesIndividualWorkingTimes", "workingtimes"),
                              ("VM6ReportEmployeesShiftCycleAssignments", "cycles"))]
EMPLOYEE_TITLES = {"addresses": "Employee addresses", "birthdays": "Birthdays",
                   "bookings0": "Bookings added to actual hours", "bookings1": "Bookings added to target hours",
                   "employment": "Employment periods", "workingtimes": "Individual working times",
                   "cycles": "Shift-cycle assignments"}
EMPLOYEE_HEADERS = {
    "addresses": ["ID", "Last name", "First name", "Salutation", "Personnel number", "Street", "Postal code", "Town",
                  "Phone", "Second phone"],
    "birthdays": ["ID", "Last name", "First name", "Personnel number", "Birthday", "Age"],
    "bookings0": ["ID", "Database ID", "Last name", "First name", "Personnel number", "Date", "Hours", "Description"],
    "employment": ["ID", "Database ID", "Last name", "First name", "Personnel number", "From", "To"],
    "workingtimes": ["ID", "Database ID", "Last name", "First name", "Personnel number", "From", "To",
                     "Working-time model", "Working-time model ID"],
    "cycles": ["ID", "Database ID", "Last name", "First name", "Personnel number", "From", "To", "Start day",
               "Shift cycle", "Shift cycle ID"],
}
EMPLOYEE_HEADERS["bookings1"] = EMPLOYEE_HEADERS["bookings0"]
SAMPLE_NUMBERS = [str(1000 + e) for e in range(20)]


def collation_key(text):
    """A name as the program's collation orders it at its first level, for
    the letters of the sample staff's names: a letter with its marks as the
    letter itself ("Jäger" before "Jansen"), "ß" as "ss", case ignored."""
    letters = unicodedata.normalize("NFD", text.replace("ß", "ss"))
    return "".join(c for c in letters if not unicodedata.combining(c)).casefold()


def employee_table(path, delimiter):
    """The rows of a text export after its caption rows (up to the header)."""
    with open(path, encoding="utf-8") as file:
        rows = [line.split(delimiter) for line in file.read().split("\n")]
    starts = [i for i, row in enumerate(rows) if row[:1] == ["ID"]]
    return rows[starts[0]:] if starts else rows


def check_employee_lists(written):
    pdftotext = require("pdftotext")
    for stem, title in EMPLOYEE_TITLES.items():
        if (stem, "print") in written and pdftotext:
            text = subprocess.run([pdftotext, "-layout", written[(stem, "print")], "-"],
                                  capture_output=True, text=True).stdout
            expect(title in text, "%s.pdf: the title in %r" % (stem, text[:300]))
            expect(re.search(r"\b10[01]\d\b", text), "%s.pdf: no employee in %r" % (stem, text[:600]))
        header = EMPLOYEE_HEADERS[stem]
        for output, delimiter in (("1", "\t"), ("2", ",")):
            if (stem, output) not in written:
                continue
            rows = employee_table(written[(stem, output)], delimiter)
            expect([cell.strip('"') for cell in rows[0]][:len(header)] == header,
                   "%s %s: header %r" % (stem, output, rows[0]))
            numbers = header.index("Personnel number")
            listed = sorted({row[numbers] for row in rows[1:] if len(row) > numbers and row[numbers]})
            expect(listed and set(listed) <= set(SAMPLE_NUMBERS), "%s %s: employees %r" % (stem, output, listed))
        if (stem, "4") in written:
            rows = workbook_rows(written[(stem, "4")])
            if rows is not None:
                starts = [i for i, row in enumerate(rows) if row[:1] == ["ID"]]
                expect(starts and rows[starts[0]][:len(header)] == header, "%s.xlsx: header %r" % (stem, rows[:3]))
                body = rows[starts[0] + 1:] if starts else []
                expect(body and all(isinstance(row[0], int) for row in body if row[0] not in (None, "")),
                       "%s.xlsx: ids %r" % (stem, body[:3]))
        if (stem, "html") in written:
            text = checked_page(written[(stem, "html")])
            expect(re.search(r"<h1>\s*%s\s*</h1>" % re.escape(title), text) or title in text,
                   "%s.html: the title" % stem)
    # Addresses: every employee once, in the selection's order (by name).
    if ("addresses", "1") in written:
        rows = employee_table(written[("addresses", "1")], "\t")
        expect(sorted(row[4] for row in rows[1:]) == SAMPLE_NUMBERS, "addresses.txt: numbers %r" % rows[1:4])
        names = [(row[1], row[2]) for row in rows[1:]]
        expect(names == sorted(names, key=lambda name: tuple(map(collation_key, name))),
               "addresses.txt: order %r" % names[:4])
    # Birthdays: ages as numbers, dates as dates, a yearly event per employee.
    if ("birthdays", "4") in written:
        rows = workbook_rows(written[("birthdays", "4")])
        if rows is not None:
            expect(len(rows) == 21 and all(isinstance(row[5], int) and hasattr(row[4], "year") for row in rows[1:]),
                   "birthdays.xlsx: dates and ages %r" % rows[1:3])
    if ("birthdays", "html") in written:
        text = checked_page(written[("birthdays", "html")])
        months = [text.find(month) for month in ("January", "February", "June", "December")]
        expect(all(p >= 0 for p in months) and months == sorted(months), "birthdays.html: the months")
    for stem, count in (("birthdays", 20), ("employment", 20), ("cycles", 10)):
        if (stem, "8") not in written:
            continue
        with open(written[(stem, "8")], "rb") as file:
            data = file.read()
        strict_calendar_lines(stem + ".ics", data)
        try:
            import icalendar
        except ImportError:
            continue  # reported by check_calendars
        events = [c for c in icalendar.Calendar.from_ical(data).walk() if c.name == "VEVENT"]
        expect(len(events) == count, "%s.ics: %d events" % (stem, len(events)))
        prefix = EMPLOYEE_TITLES[stem] + " - "
        expect(all(str(e["SUMMARY"]).startswith(prefix) for e in events), "%s.ics: summaries" % stem)
        if stem == "birthdays":
            expect(all(e["RRULE"]["FREQ"] == ["YEARLY"] and "DTEND" not in e for e in events),
                   "birthdays.ics: yearly without end")
        if stem == "employment":
            # Open periods reach the export window's last day.
            expect(all(e.decoded("DTEND") == datetime.date(2200, 1, 1) for e in events),
                   "employment.ics: open ends %r" % [e.decoded("DTEND") for e in events][:3])
    # Bookings: an amount per employee with two or more bookings, the total last.
    if ("bookings0", "1") in written:
        rows = employee_table(written[("bookings0", "1")], "\t")
        expect(rows[-1][2] == "Total" and rows[-1][5] == "Sum", "bookings0.txt: total %r" % rows[-1])
    if ("bookings1", "html") in written:
        text = checked_page(written[("bookings1", "html")])
        links = re.findall(r'href="([^"]+)"', text)
        folder = os.path.dirname(written[("bookings1", "html")])
        expect(links and all(os.path.exists(os.path.join(folder, link)) for link in links),
               "bookings1.html: the employee pages %r" % links[:3])
    if ("employment", "print") in written and pdftotext:
        text = subprocess.run([pdftotext, "-layout", written[("employment", "print")], "-"],
                              capture_output=True, text=True).stdout
        expect("(open)" in text and "<invalid>" not in text, "employment.pdf: the open ends")



def check_schedule_items(folder, written):
    """The schedule-item lists: the same rows in every table format, one event
    per note (whole day) or per time part (timed), the heading and table of
    the page, the title and rows of the PDF."""
    try:
        import icalendar
    except ImportError:
        icalendar = None  # reported by check_calendars
    pdftotext = require("pdftotext")
    for stem, header in SCHEDULE_ITEMS_HEADERS.items():
        tables = {}
        for output, delimiter in (("1", "\t"), ("2", ",")):
            if (stem, output) in written:
                with open(written[(stem, output)], encoding="utf-8") as file:
                    lines = [line.split(delimiter) for line in file.read().split("\n")]
                expect(header in lines, "%s %s: no header %r in %r" % (stem, output, header, lines[:6]))
                tables[output] = lines[lines.index(header) + 1:] if header in lines else []
        if ("1", "2") == tuple(sorted(tables)):
            expect(len(tables["1"]) == len(tables["2"]), "%s: text and CSV rows differ" % stem)
        date = header.index("Date")
        rows = [row for row in tables.get("1", []) if len(row) > date and row[date]]
        if (stem, "4") in written:
            sheet = workbook_rows(written[(stem, "4")])
            if sheet is not None:
                expect(header in sheet, "%s.xlsx: no header in %r" % (stem, sheet[:6]))
                body = sheet[sheet.index(header) + 1:] if header in sheet else []
                dated = [row for row in body if len(row) > date and row[date] not in (None, "")]
                expect(len(dated) == len(rows), "%s.xlsx: %d dated rows, text %d" % (stem, len(dated), len(rows)))
                expect(all(hasattr(row[date], "year") for row in dated),
                       "%s.xlsx: dates are no dates" % stem)
        if (stem, "8") in written and icalendar:
            with open(written[(stem, "8")], "rb") as file:
                data = file.read()
            strict_calendar_lines(stem + ".ics", data)
            events = [c for c in icalendar.Calendar.from_ical(data).walk() if c.name == "VEVENT"]
            if stem == "items-notes":
                expect(len(events) == len(rows) and all("DTEND" not in e and not hasattr(e.decoded("DTSTART"), "hour")
                                                        for e in events), "%s.ics: %d all-day events for %d notes"
                       % (stem, len(events), len(rows)))
            elif stem == "items-schedule":
                parts = sum(max(1, sum(1 for i in (8, 10, 12) if row[i])) for row in rows)
                expect(len(events) == parts and all(e.decoded("DTEND") > e.decoded("DTSTART") for e in events),
                       "%s.ics: %d timed events for %d parts" % (stem, len(events), parts))
            else:
                expect(len(events) == len(rows), "%s.ics: %d events for %d rows" % (stem, len(events), len(rows)))
        if (stem, "html") in written:
            page = checked_page(written[(stem, "html")])
            expect(re.search(r"<h1>\s*" + re.escape(SCHEDULE_ITEMS_TITLES[stem]) + r"\s*</h1>", page),
                   "%s.html: the heading" % stem)
            expect(("<td" in page) == bool(rows) or stem == "items-surcharges", "%s.html: the table" % stem)
        if (stem, "print") in written and pdftotext:
            text = subprocess.run([pdftotext, written[(stem, "print")], "-"], capture_output=True, text=True).stdout
            expect(SCHEDULE_ITEMS_TITLES[stem] in text, "%s.pdf: no title in %r" % (stem, text[:300]))
            if rows:
                expect(rows[0][-1 if stem == "items-notes" else 7] in text, "%s.pdf: no row %r" % (stem, rows[0]))
            else:
                expect("No entries." in text, "%s.pdf: no no-entries text" % stem)
def check_schedule_in_calc(name, text):
    """LibreOffice reads a schedule workbook with its header and dates."""
    rows = list(csv.reader(text.splitlines()))
    header = next((row for row in rows if row[1:4] == ["Last name", "First name", "Personnel number"]), None)
    days = SCHEDULE_DAYS.get(name.replace(".xlsx", ""))
    expected = [day.strftime("%m/%d/%Y") for day in days] if days else None
    expect(header is not None and (expected is None or [header[5], header[-1]] == expected),
           "LibreOffice read %s as %r" % (name, text[:300]))


def check_schedules(written):
    """Each schedule: a header of the name columns and one date a day, one
    row per listed employee with as many cells; the half year also the
    utilisation divider and the statistics section."""
    for stem, days in SCHEDULE_DAYS.items():
        tables = {}
        for output, delimiter in (("1", "\t"), ("2", ",")):
            if (stem, output) in written:
                with open(written[(stem, output)], encoding="utf-8-sig") as file:
                    tables[output] = list(csv.reader(file, delimiter=delimiter))
        if (stem, "4") in written:
            rows = workbook_rows(written[(stem, "4")])
            if rows is not None:
                tables["4"] = rows
        for output, rows in tables.items():
            check_schedule_rows("%s %s" % (stem, output), rows, days, output == "4",
                                stem == "schedulehalfyear")


# The title of each printed schedule and the fewest pages it takes: a month a
# page by default.
SCHEDULE_PRINTS = {
    "schedulehalfyear": ("Schedule", 6),
    "schedulemonth": ("Schedule", 1),
    "schedulequarter": ("Schedule", 3),
    "scheduleyear": ("Schedule", 12),
    "schedulespecial": ("Schedule", 1),
    "schedulemisc": ("Schedule", 1),
}


def check_schedule_prints(written):
    """Each printed schedule as pdftotext reads it: its title and at least a
    page a month of its range; each HTML page well-formed, with its title
    and every plan image it links written beside it as a PNG."""
    for stem, (title, pages) in SCHEDULE_PRINTS.items():
        if (stem, "print") not in written:
            continue
        text = pdf_text(written[(stem, "print")])
        if text is None:
            return
        name = stem + ".pdf"
        expect(title in text, "%s: the title %r" % (name, text[:300]))
        expect(text.count("\f") >= pages, "%s: %d pages, at least %d expected" % (name, text.count("\f"), pages))
    for stem, (title, _) in SCHEDULE_PRINTS.items():
        if (stem, "html") not in written:
            continue
        path = written[(stem, "html")]
        page = checked_page(path)
        name = os.path.basename(path)
        expect(re.search(r"<h1>\s*%s\s*</h1>" % re.escape(title), page), "%s: the title %r" % (name, page[:300]))
        images = re.findall(r'<img[^>]* src="([^"]+)"', page)
        expect(any(image.startswith(stem + "-schedule") for image in images), "%s: plan images %r" % (name, images))
        for image in images:
            image_path = os.path.join(os.path.dirname(path), image)
            with open(image_path, "rb") if os.path.exists(image_path) else open(os.devnull, "rb") as file:
                expect(file.read(8) == b"\x89PNG\r\n\x1a\n", "%s: %s is no PNG image" % (name, image))


def check_schedule_rows(name, rows, days, typed, sections):
    header = next((i for i, row in enumerate(rows) if row[1:4] == ["Last name", "First name",
                                                                   "Personnel number"]), None)
    expect(header is not None, name + ": no header row in %r" % rows[:5])
    if header is None:
        return
    head = rows[header]
    if days is not None:
        count = (days[1] - days[0]).days + 1
        expect(len(head) == 5 + count, name + ": %d header cells for %d days" % (len(head), count))
        if typed:
            dates = [cell.date() if hasattr(cell, "date") else cell for cell in (head[5], head[-1])]
            expect(dates == list(days), name + ": dates %r" % dates)
        else:
            expect([head[5], head[-1]] == [day.strftime("%m/%d/%Y") for day in days],
                   name + ": dates %r" % [head[5], head[-1]])
    else:
        expect(len(head) > 5, name + ": no day columns")
    end = next((i for i, row in enumerate(rows) if i > header and (len(row) < 2 or row[1] in ("---", None, ""))),
               len(rows))
    employees = rows[header + 1:end]
    expect(employees and all(len(row) == len(head) and row[1] for row in employees),
           name + ": employee rows %r" % [row[:6] for row in employees[:3]])
    if not sections:
        return
    expect(any(any(cell not in (None, "") for cell in row[5:]) for row in employees), name + ": no planned day")
    expect(end < len(rows) and rows[end][1] == "---" and len(rows[end]) == len(head), name + ": no divider")
    expect(any(row and row[0] == "Statistics:" for row in rows[end:]), name + ": no statistics")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    writer, folder = sys.argv[1], sys.argv[2]
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run([writer, folder], check=True)
    workbooks = ["typed.xlsx", "hostile.xlsx", "hostile-inline.xlsx", "empty.xlsx", "rows.xlsx"]
    for name, shared, inline in (("hostile-inline.xlsx", 2, 4), ("rows.xlsx", 1000, 4000)):
        with zipfile.ZipFile(os.path.join(folder, name)) as archive:
            expect(archive.read("xl/worksheets/sheet1.xml").count(b't="inlineStr"') == inline and
                   archive.read("xl/sharedStrings.xml").count(b"<si>") == shared,
                   "%s: not %d shared texts and %d in their cells" % (name, shared, inline))
    first_days = {datetime.date.today()}
    written = run_reports(folder)
    first_days.add(datetime.date.today())
    organization = run_organization_reports(folder)
    rosters = run_roster_reports(folder)
    groups = run_group_reports(folder)
    employees = run_organization_reports(folder, EMPLOYEE_RUNS)
    workbooks += [os.path.basename(path) for (_, output), path in employees.items() if output == "4"]
    for name, cells in EMPLOYEE_WORKBOOK_CELLS.items():
        SHEET_NAMES[name] = "Sheet1"
        OPENPYXL_CELLS[name] = cells
    employee_lists = run_organization_reports(folder, EMPLOYEE_LIST_RUNS)
    for (stem, output), path in employee_lists.items():
        if output == "4":
            workbooks.append(os.path.basename(path))
            SHEET_NAMES[stem + ".xlsx"] = "Sheet1"
            OPENPYXL_CELLS[stem + ".xlsx"] = {}  # their rows: check_employee_reports
            # The header row and an employee's personnel number, as Calc reads them.
            CALC_CSV[stem + ".csv"] = lambda text, stem=stem: (
                text.startswith(",".join(EMPLOYEE_HEADERS[stem][:3])) or
                ",".join(EMPLOYEE_HEADERS[stem][:3]) in text) and re.search(r",10[01]\d,", text)
    schedule = run_organization_reports(folder, SCHEDULE_RUNS)
    calendars = run_driver_reports(folder, CALENDAR_RUNS)
    workbooks += [name for name in written if name.endswith(".xlsx")]
    check_group_period_lists(groups)
    check_group_structure(groups)
    check_group_members(groups)
    check_shift_requirements(groups)
    workbooks += [os.path.basename(path) for (stem, output), path in groups.items() if output == "4"]
    workbooks += shift_types_workbooks(organization)
    roster_books = [os.path.basename(path) for path in rosters.values() if path.endswith(".xlsx")]
    item_workbooks = [os.path.basename(organization[(stem, "4")]) for _, stem, _, _ in SCHEDULE_ITEMS_RUNS
                      if (stem, "4") in organization]
    item_workbooks += [os.path.basename(organization[("workingtimemodels", "4")])] if ("workingtimemodels", "4") in organization else []
    item_workbooks += [os.path.basename(organization[("shiftcycles", "4")])] if ("shiftcycles", "4") in organization else []
    check_packages(folder, workbooks + roster_books)
    check_openpyxl(folder, workbooks)
    calendar_books = [os.path.basename(path) for path in calendars.values() if path.endswith(".xlsx")]
    check_packages(folder, calendar_books)
    check_calc(folder, workbooks + roster_books + item_workbooks + calendar_books,
               {os.path.basename(path): check_schedule_in_calc
                for path in schedule.values() if path.endswith(".xlsx")})
    check_calendars(folder)
    check_report_texts(folder, written)
    check_report_calendar(folder, written, first_days)
    check_report_page(folder, written)
    check_statistics_reports(folder)
    check_holidays(organization)
    check_workplaces(organization)
    check_leave_types(organization)
    check_rosters(rosters)
    check_employee_reports(employees)
    check_surcharge_types(organization)
    check_shift_types(organization)
    check_working_time_models(organization)
    check_shift_cycles(organization)
    check_employee_lists(employee_lists)
    check_schedule_items(folder, organization)
    check_schedules(schedule)
    check_calendar_report(calendars)
    check_schedule_prints(schedule)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
