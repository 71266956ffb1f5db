#!/usr/bin/python3
"""Opens an exported results workbook in LibreOffice Calc (headless, through its UNO bridge),
sorts the data rows there as a teacher would and prints what Calc shows, as JSON:

    lo_sort_check.py BOOK.xlsx ROWS

"byDate", "byKlass", "byGrade": the Data, Klass and Ocenka columns as shown after an ascending
sort by that column; "byNumberDown": the "№" column after a descending sort by it;
"dateTypes": the cell type of each Data cell; "average": {"result", "error", "value"} of
=AVERAGE over the grade column, put in by a formula. The data rows are rows 4..3+ROWS, columns
A..H. One soffice runs with its own profile folder, removed at the end; it is killed when
anything goes wrong or the whole check takes longer than the time-out.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException
from com.sun.star.table import TableSortField

TIMEOUT = 150  # seconds for the whole check; the calling test waits longer
FIRST_ROW = 4
COLUMNS = "ABCDEFGH"


def kill(office):
    """Kills soffice and whatever it started (they share its session)."""
    try:
        os.killpg(office.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect(office, pipe):
    """The desktop of the started soffice, once it answers on its pipe."""
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    while True:
        if office.poll() is not None:
            raise RuntimeError("soffice ended at start with code %d" % office.returncode)
        try:
            context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            return context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        except NoConnectException:
            time.sleep(0.2)


def sort(area, column, ascending):
    """Sorts `area` (no header row) by the sheet column letter `column`, as Data > Sort does."""
    field = TableSortField()
    field.Field = COLUMNS.index(column)
    field.IsAscending = ascending
    field.IsCaseSensitive = False
    descriptor = list(area.createSortDescriptor())
    for p in descriptor:
        if p.Name == "SortFields":
            p.Value = uno.Any("[]com.sun.star.table.TableSortField", (field,))
        elif p.Name == "ContainsHeader":
            p.Value = False
    uno.invoke(area, "sort", (uno.Any("[]com.sun.star.beans.PropertyValue", tuple(descriptor)),))


def shown(sheet, column, rows):
    return [sheet.getCellRangeByName("%s%d" % (column, r)).getString() for r in range(FIRST_ROW, FIRST_ROW + rows)]


def check(desktop, path, rows):
    # Opened for editing: Calc leaves a read-only book unsorted without a word. Nothing is saved.
    book = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0,
                                        (prop("Hidden", True),))
    if book is None:
        raise RuntimeError("LibreOffice could not open %s" % path)
    try:
        sheet = book.Sheets.getByIndex(0)
        last = FIRST_ROW + rows - 1
        area = sheet.getCellRangeByName("A%d:H%d" % (FIRST_ROW, last))
        out = {}
        sort(area, "F", True)
        out["byDate"] = shown(sheet, "F", rows)
        out["dateTypes"] = [sheet.getCellRangeByName("F%d" % r).getType().value for r in range(FIRST_ROW, last + 1)]
        sort(area, "C", True)
        out["byKlass"] = shown(sheet, "C", rows)
        sort(area, "E", True)
        out["byGrade"] = shown(sheet, "E", rows)
        sort(area, "A", False)
        out["byNumberDown"] = shown(sheet, "A", rows)
        average = sheet.getCellRangeByName("J1")
        average.setFormula("=AVERAGE(E%d:E%d)" % (FIRST_ROW, last))
        book.calculateAll()
        kinds = {1: "VALUE", 2: "STRING", 4: "ERROR"}  # com.sun.star.sheet.FormulaResult
        out["average"] = {"result": kinds.get(average.FormulaResultType2, str(average.FormulaResultType2)),
                          "error": average.getError(), "value": average.getValue()}
        return out
    finally:
        book.close(True)


def main():
    if len(sys.argv) != 3:
        print("usage: lo_sort_check.py BOOK.xlsx ROWS", file=sys.stderr)
        return 2
    soffice = shutil.which("soffice")
    if soffice is None:
        print("soffice is not installed (scripts/install-deps.sh --tests installs it)", file=sys.stderr)
        return 3
    profile = tempfile.mkdtemp(prefix="vorkast-lo-")
    pipe = "vorkast_lo_%d" % os.getpid()
    office = None
    watchdog = None
    log = open(os.path.join(profile, "soffice.log"), "w+b")
    try:
        # Its own session, so the launcher and soffice.bin it starts are killed together.
        office = subprocess.Popen([soffice, "--headless", "--invisible", "--norestore", "--nologo",
                                   "--nodefault", "--nolockcheck",
                                   "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
                                   "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
                                  stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                  start_new_session=True)
        # A hung soffice is killed from a second thread: a UNO call waiting for it then fails.
        watchdog = threading.Timer(TIMEOUT, kill, (office,))
        watchdog.daemon = True
        watchdog.start()
        desktop = connect(office, pipe)
        result = check(desktop, sys.argv[1], int(sys.argv[2]))
        try:
            desktop.terminate()
        except Exception:  # the bridge goes away as soffice quits
            pass
        office.wait(timeout=30)
        print(json.dumps(result, ensure_ascii=False))
        return 0
    except Exception as e:
        late = " (killed after %d s)" % TIMEOUT if watchdog is not None and not watchdog.is_alive() else ""
        print("LibreOffice check failed%s: %s: %s" % (late, type(e).__name__, e), file=sys.stderr)
        log.seek(0)
        sys.stderr.write(log.read().decode(errors="replace"))
        return 1
    finally:
        if watchdog is not None:
            watchdog.cancel()
        if office is not None:
            kill(office)  # whatever is left of the session (soffice.bin after a failure)
            office.wait()
        log.close()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
