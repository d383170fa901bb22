#!/usr/bin/python3
"""A new user's first run: the program as built, on its built-in quadrangle
database (the one the build makes from data/), main menu to latitude and
longitude, OK, then F3 on the results: the "Quadrangle Name" window names
the quad.  Driven through the accessibility bus, F3 as a real key.

Usage: first_run_check.py QUADLOC.  Needs an X display and a session bus
(run under tests/ui/run-under-xvfb.sh and tests/ui/run-atspi-check.sh's
bus, see CMakeLists.txt)."""

import os
import subprocess
import sys
import time

import pyatspi

POINT = [("Latitude degrees", "41"), ("Latitude minutes", "52"), ("Latitude seconds", "40"),
         ("Longitude degrees", "77"), ("Longitude minutes", "4"), ("Longitude seconds", "50")]
NAME = "Jackson Summit"
XK_F3 = 0xFFC0
WAIT_SECONDS = 30


def wait_for(what, test, program):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        if program.poll() is not None:
            sys.exit(f"FAIL: the program ended (status {program.returncode}) while waiting for {what}")
        found = test()
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"FAIL: timed out waiting for {what}")


def window(app_name, caption):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != app_name:
            continue
        for w in app:
            if w is not None and w.name == caption and w.getState().contains(pyatspi.STATE_SHOWING):
                return w
    return None


def control(node, role, name):
    for child in node:
        if child is None:
            continue
        if child.getRoleName() == role and child.name == name:
            return child
        found = control(child, role, name)
        if found is not None:
            return found
    return None


def main():
    program_path = sys.argv[1]
    name = os.path.basename(program_path)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    pyatspi.Registry.getDesktop(0)  # the bus and its registry, up first
    program = subprocess.Popen([program_path], env=env)
    try:
        menu = wait_for("the main menu", lambda: window(name, "LAT/LONG CONVERSION PROGRAM  (4/20/99 Version)"),
                        program)
        control(menu, "push button", "CONVERT LAT/LONG TO FEET").queryAction().doAction(0)
        form4 = wait_for("the latitude/longitude window", lambda: window(name, "Lat/Long to Footage Conversion"),
                         program)
        for field, text in POINT:
            control(form4, "text", field).queryEditableText().setTextContents(text)
        control(form4, "push button", "OK").queryAction().doAction(0)
        form15 = wait_for("the results", lambda: window(name, "Lat/Long to Footage Offsets Conversion Results"),
                          program)
        wait_for("the results to have the focus", lambda: form15.getState().contains(pyatspi.STATE_ACTIVE), program)
        pyatspi.Registry.generateKeyboardEvent(XK_F3, None, pyatspi.KEY_SYM)
        form8 = wait_for("the Quadrangle Name window", lambda: window(name, "Quadrangle Name"), program)
        field = control(form8, "text", "Quadrangle name")
        shown = wait_for(f"a name in Form8", lambda: field.queryText().getText(0, -1), program)
        if shown != NAME:
            print(f"FAIL: F3 after 41 52 40 / 77 4 50 shows \"{shown}\", not \"{NAME}\"")
            return 1
        print(f"F3 after 41 52 40 / 77 4 50 shows \"{shown}\" from the built-in database")
        return 0
    finally:
        program.terminate()
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program.kill()


if __name__ == "__main__":
    sys.exit(main())
