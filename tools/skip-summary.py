#!/usr/bin/env python3
"""Prints each test that ctest skipped and why, from ctest's JUnit report.

ctest's own summary names a skipped test but not its reason, which shows
only in the test's output; this lists the reason under the summary.
Usage: skip-summary.py REPORT.xml
"""

import sys
import xml.etree.ElementTree as ET


def reason_of(output: str) -> str:
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    # GoogleTest: "file.cpp:NN: Skipped", then the message.
    for i, line in enumerate(lines):
        if line.endswith(": Skipped") and i + 1 < len(lines):
            return lines[i + 1]
    # Our own skip lines, and the checks that exit 77 after saying why.
    for line in lines:
        if "[  SKIP    ]" in line:
            return line.split("]", 1)[1].strip()
    return lines[-1] if lines else "(no reason given)"


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        root = ET.parse(sys.argv[1]).getroot()
    except (OSError, ET.ParseError) as e:
        print(f"skip-summary: cannot read {sys.argv[1]}: {e}", file=sys.stderr)
        return 2
    skipped = [t for t in root.iter("testcase") if t.get("status") == "notrun"]
    if not skipped:
        return 0
    print(f"Skipped, and why ({len(skipped)}):")
    for t in skipped:
        out = t.findtext("system-out") or ""
        print(f"  {t.get('name')}: {reason_of(out)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
