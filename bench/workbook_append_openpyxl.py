#!/usr/bin/env python3
"""The same sample appends as bench_WorkbookAppendBench, done with openpyxl:
open the workbook, append one row to the data sheet, save, for a sheet that
already holds N rows. Prints "rows ms_per_append" lines; exits 3 when openpyxl
is not installed."""
import shutil
import sys
import tempfile
import time

try:
    import openpyxl
except ImportError:
    sys.exit(3)

ROW = ["01/01/2026", "12:00:00", "7.00", "-5.0", "25.0", "8.50", "6.50", "7.20", " -- "]


def main():
    template = sys.argv[1]
    counts = [int(n) for n in sys.argv[2].split(",")]
    tries = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    work = tempfile.mkdtemp(prefix="kv41700-openpyxl-")
    try:
        path = work + "/D01_0101.xlsx"
        shutil.copy(template, path)
        have = 0
        for n in counts:
            book = openpyxl.load_workbook(path)
            sheet = book["PH640"]
            while have < n:
                sheet.append(ROW)
                have += 1
            book.save(path)
            start = time.perf_counter()
            for _ in range(tries):
                book = openpyxl.load_workbook(path)
                book["PH640"].append(ROW)
                book.save(path)
                have += 1
            print(n, (time.perf_counter() - start) * 1000.0 / tries, flush=True)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
