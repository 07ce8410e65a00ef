#!/usr/bin/env python3
"""Counts test cases over the build trees that scripts/test ran.

Each tree holds ctest-junit.xml (one entry per CTest test) and test-reports/<name>.xml (the
GoogleTest report of each test executable). A GoogleTest executable counts its own cases; a
test that failed without a report of its failures (a crash, a time-out) counts one failure
more; a test that is not a GoogleTest executable counts as one case.

Prints "N passed, M failed" as the last line and exits 1 on any failure.
"""
import argparse
import pathlib
import sys
import xml.etree.ElementTree as ET


def gtest_counts(path: pathlib.Path):
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError):
        return None
    cases = root.iter("testcase")
    passed = failed = 0
    for case in cases:
        if case.get("result", "completed") == "skipped" or case.get("status") == "notrun":
            continue
        if case.find("failure") is not None or case.find("error") is not None:
            failed += 1
        else:
            passed += 1
    return passed, failed


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--extra-failures", type=int, default=0)
    parser.add_argument("trees", nargs="*")
    args = parser.parse_args()

    passed = 0
    failed = args.extra_failures
    for tree in map(pathlib.Path, args.trees):
        junit = tree / "ctest-junit.xml"
        try:
            suite = ET.parse(junit).getroot()
        except (ET.ParseError, OSError):
            print(f"{tree.name}: no CTest results", file=sys.stderr)
            failed += 1
            continue
        for test in suite.iter("testcase"):
            name = test.get("name", "")
            ok = test.get("status") == "run" and test.find("failure") is None
            counts = gtest_counts(tree / "test-reports" / f"{name}.xml")
            if counts is None:
                if ok:
                    passed += 1
                else:
                    failed += 1
                    print(f"{tree.name}: FAILED {name}", file=sys.stderr)
                continue
            p, f = counts
            passed += p
            failed += f
            if not ok and f == 0:
                failed += 1
            if not ok:
                print(f"{tree.name}: FAILED {name}", file=sys.stderr)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
