#!/usr/bin/python3
"""What a screen reader hears of the windows, read from the accessibility
bus: the role and name of every window and of every text field and button
on it, a result field after a conversion typed in through the bus, and the
results in the description of the results window and of its focused
control, which a screen reader reads as the focus lands there.

Usage: atspi_check.py PROGRAM, where PROGRAM shows all thirteen windows
and the quad sheet (tests/ui/atspi_windows.cpp).  Needs an X display and a session bus
(run-atspi-check.sh).  Prints the names of the input windows' fields."""

import os
import subprocess
import sys
import threading
import time

import pyatspi

FIELD = "text"
BUTTON = "push button"

# Per window: its caption and the fields and buttons a screen reader reaches,
# in the order it reaches them.  Form15's hidden field is never shown.
WINDOWS = [
    ("Form1", "LAT/LONG CONVERSION PROGRAM  (4/20/99 Version)", [
        (BUTTON, "CONVERT FEET TO LAT/LONG"), (BUTTON, "CONVERT INCHES TO LAT/LONG"),
        (BUTTON, "CONVERT LAT/LONG TO FEET"), (BUTTON, "CONVERT MAP CODES"), (BUTTON, "EXIT PROGRAM")]),
    ("Form2", "Feet to Lat Long Conversion", [
        (FIELD, "ZEM map code"), (FIELD, "Section"), (FIELD, "Feet south"), (FIELD, "Feet west"),
        (BUTTON, "OK"), (BUTTON, "Exit"), (BUTTON, "Return to Mainmenu")]),
    ("Form3", "Inches to Lat/Long Conversion", [
        (FIELD, "ZEM map code"), (FIELD, "Section"), (FIELD, "Inches south"), (FIELD, "Inches west"),
        (BUTTON, "OK"), (BUTTON, "Exit Program"), (BUTTON, "Return to Mainmenu")]),
    ("Form4", "Lat/Long to Footage Conversion", [
        (FIELD, "Latitude degrees"), (FIELD, "Latitude minutes"), (FIELD, "Latitude seconds"),
        (FIELD, "Longitude degrees"), (FIELD, "Longitude minutes"), (FIELD, "Longitude seconds"),
        (BUTTON, "OK"), (BUTTON, "Exit Program"), (BUTTON, "Return to Mainmenu")]),
    ("Form5", "Map Code Conversions", [
        (BUTTON, "Convert WQ Code to ZEM Code"), (BUTTON, "Convert ZEM Code to WQ Code"),
        (BUTTON, "Return to MainMenu"), (BUTTON, "Exit Program")]),
    ("Form6", "WQ to ZEM Map Code Conversion", [
        (FIELD, "WQ map code"), (BUTTON, "OK"), (BUTTON, "Exit Program"), (BUTTON, "Return to Mainmenu")]),
    ("Form7", "ZEM to WQ Map Code Conversion", [
        (FIELD, "ZEM map code"), (BUTTON, "OK"), (BUTTON, "Exit Program"), (BUTTON, "Return to Mainmenu")]),
    ("Form8", "Quadrangle Name", [
        (FIELD, "Quadrangle name"), (BUTTON, "OK"),
        (BUTTON, "First record"), (BUTTON, "Previous record"), (BUTTON, "Next record"), (BUTTON, "Last record")]),
    ("Form12", "Lat/Long Conversion Results", [
        (FIELD, "Latitude degrees"), (FIELD, "Latitude minutes"), (FIELD, "Latitude seconds"),
        (FIELD, "Longitude degrees"), (FIELD, "Longitude minutes"), (FIELD, "Longitude seconds"),
        (BUTTON, "OK"), (BUTTON, "Exit Program"), (BUTTON, "Return to Mainmenu"), (BUTTON, "New")]),
    ("Form13", "ZEM to WQ Map Code Conversion Results", [
        (FIELD, "WQ map code"), (BUTTON, "OK"), (BUTTON, "Exit Program"), (BUTTON, "Return to Mainmenu"),
        (BUTTON, "New")]),
    ("Form14", "WQ to ZEM Map Code Conversion REsults", [
        (FIELD, "ZEM map code"), (BUTTON, "OK"), (BUTTON, "Exit Program"), (BUTTON, "Return to Mainmenu"),
        (BUTTON, "New")]),
    ("Form15", "Lat/Long to Footage Offsets Conversion Results", [
        (FIELD, "WQ map code"), (FIELD, "ZEM map code"), (FIELD, "Section"), (FIELD, "Feet south"),
        (FIELD, "Feet west"), (BUTTON, "OK"), (BUTTON, "New"), (BUTTON, "Return to Mainmenu"),
        (BUTTON, "Exit Program")]),
    ("Form16", "Feet to Lat/Long Conversion Results", [
        (FIELD, "Latitude degrees"), (FIELD, "Latitude minutes"), (FIELD, "Latitude seconds"),
        (FIELD, "Longitude degrees"), (FIELD, "Longitude minutes"), (FIELD, "Longitude seconds"),
        (BUTTON, "New"), (BUTTON, "Exit Program"), (BUTTON, "Return to Mainmenu"), (BUTTON, "OK")]),
    ("QuadSheet", "Quad Sheet", [(BUTTON, "Print"), (BUTTON, "Save As"), (BUTTON, "Close")]),
]
INPUT_WINDOWS = ["Form2", "Form3", "Form4", "Form6", "Form7"]

# The sheet's page, a picture named by what it shows and described in words,
# with the README's point; its buttons are described by both.
SHEET_PICTURE = "Sheet of ZEM map code 329, USGS cell id 41077-H1"
SHEET_DESCRIBED = ("ZEM map code 329, WQ map number 1151, USGS cell id 41077-H1; section 8, "
                   "14171 ft south and 10591 ft west of its north-east corner")

# A conversion typed in through the bus, and the answer it must leave.
ZEM_CODE = "4512"
WQ_ANSWER = "WQ Code: 22074          ZEM Code: 4512"

# A feet conversion typed in through the bus, and what Form12 then says.
FEET_FIELDS = [("ZEM map code", "1015"), ("Section", "5"), ("Feet south", "1000"), ("Feet west", "2000")]
FEET_SPOKEN = "Latitude: 41 4 50.12, Longitude: 78 47 56.12"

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


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name and app.childCount >= len(WINDOWS):
            return app
    return None


def showing_controls(node):
    """The fields and buttons under node that are on the screen, in order."""
    found = []
    for child in node:
        if child is None:
            continue
        if child.getRoleName() in (FIELD, BUTTON) and child.getState().contains(pyatspi.STATE_SHOWING):
            found.append(child)
        found.extend(showing_controls(child))
    return found


def control(window, role, name):
    for child in showing_controls(window):
        if child.getRoleName() == role and child.name == name:
            return child
    return None


def check_tree(app):
    failures = []
    frames = {}
    for window in app:
        frames.setdefault(window.name, []).append(window)
    expected_captions = {caption for _, caption, _ in WINDOWS}
    for caption in sorted(set(frames) - expected_captions):
        failures.append(f"a window no one expects: \"{caption}\" ({frames[caption][0].getRoleName()})")
    heard = {}
    for form, caption, controls in WINDOWS:
        if len(frames.get(caption, [])) != 1:
            failures.append(f"{form}: {len(frames.get(caption, []))} windows named \"{caption}\"")
            continue
        window = frames[caption][0]
        if window.getRoleName() != "frame":
            failures.append(f"{form}: role \"{window.getRoleName()}\", expected \"frame\"")
        got = [(child.getRoleName(), child.name) for child in showing_controls(window)]
        heard[form] = got
        if got != controls:
            failures.append(f"{form}: heard {got}\n    expected {controls}")
    return failures, heard


def pictures(node):
    found = []
    for child in node:
        if child is None:
            continue
        if child.getRoleName() == "image":
            found.append(child)
        found.extend(pictures(child))
    return found


def check_sheet(app):
    found = windows_captioned(app, "Quad Sheet")
    if found is None:
        return ["no window \"Quad Sheet\""]
    sheet = found[0]
    failures = []
    heard = [(picture.name, picture.description) for picture in pictures(sheet)]
    if heard != [(SHEET_PICTURE, SHEET_DESCRIBED)]:
        failures.append(f"the sheet's pictures: heard {heard}\n    expected {[(SHEET_PICTURE, SHEET_DESCRIBED)]}")
    whole = SHEET_PICTURE[len("Sheet of "):] + ": " + SHEET_DESCRIBED
    for button in showing_controls(sheet):
        if button.description != whole:
            failures.append(f"the sheet's \"{button.name}\" is described as \"{button.description}\"")
    return failures


def windows_captioned(app, *captions):
    """The windows with these captions, in order, or None when one is missing."""
    windows = {window.name: window for window in app}
    found = [windows.get(caption) for caption in captions]
    return None if None in found else found


def check_results_spoken(app, program):
    found = windows_captioned(app, "Feet to Lat Long Conversion", "Lat/Long Conversion Results")
    if found is None:
        return ["the feet conversion needs Form2 and Form12, by their captions"]
    form2, form12 = found
    fields = [(control(form2, FIELD, name), text) for name, text in FEET_FIELDS]
    ok = control(form2, BUTTON, "OK")
    if ok is None or any(field is None for field, _ in fields):
        return ["the feet conversion needs Form2's fields and OK button, by their names"]
    for field, text in fields:
        field.queryEditableText().setTextContents(text)
    ok.queryAction().doAction(0)

    def focused_and_spoken():
        if form12.description != FEET_SPOKEN:
            return None
        for child in showing_controls(form12):
            if child.getState().contains(pyatspi.STATE_FOCUSED):
                return child if child.description == FEET_SPOKEN else None
        return None

    focused = wait_for(f"\"{FEET_SPOKEN}\" described on Form12 and its focused control", focused_and_spoken, program)
    print(f"Form12's focused {focused.getRoleName()} \"{focused.name}\" is described as \"{focused.description}\"")
    return []


def check_conversion(app, program):
    found = windows_captioned(app, "ZEM to WQ Map Code Conversion", "ZEM to WQ Map Code Conversion Results")
    if found is None:
        return ["the conversion needs Form7 and Form13, by their captions"]
    form7, form13 = found
    code = control(form7, FIELD, "ZEM map code")
    ok = control(form7, BUTTON, "OK")
    answer = control(form13, FIELD, "WQ map code")
    if None in (code, ok, answer):
        return ["the conversion needs Form7's field and OK button and Form13's field, by their names"]
    failures = []
    if code.getState().contains(pyatspi.STATE_READ_ONLY):
        failures.append("Form7's ZEM map code field reads as read-only")
    if not code.queryEditableText().setTextContents(ZEM_CODE):
        failures.append("Form7's ZEM map code field refused its text")
    ok.queryAction().doAction(0)

    def answered():
        return answer.queryText().getText(0, -1) == WQ_ANSWER

    wait_for(f"\"{WQ_ANSWER}\" in Form13", answered, program)
    if not answer.getState().contains(pyatspi.STATE_READ_ONLY):
        failures.append("Form13's result field does not read as read-only")
    if answer.getRoleName() != FIELD:
        failures.append(f"Form13's result field has the role \"{answer.getRoleName()}\"")
    return failures


# Starting the accessibility bus and its registry opens connections to the
# display of its own; a program started in the same moment can find the
# display refusing it (seen under the sanitizers, where the program is
# slower to start).  That is the test machine, not the program: start it
# again, a few times at most.
START_TRIES = 3


def start_program(program_path, env):
    name = os.path.basename(program_path)
    pyatspi.Registry.getDesktop(0)  # the bus and its registry, up first
    for attempt in range(1, START_TRIES + 1):
        program = subprocess.Popen([program_path], env=env, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if program.poll() is not None:
                break
            app = application(name)
            if app:
                threading.Thread(target=lambda: sys.stderr.write(program.stderr.read()), daemon=True).start()
                return program, app
            time.sleep(0.1)
        else:
            program.kill()
            sys.exit("FAIL: timed out waiting for the program on the accessibility bus")
        said = program.stderr.read()
        sys.stderr.write(said)
        if "could not connect to display" not in said or attempt == START_TRIES:
            sys.exit(f"FAIL: the program ended (status {program.returncode}) "
                     "while waiting for the program on the accessibility bus")
        print(f"note: the display refused the program at start ({attempt} of {START_TRIES}); starting it again")
    sys.exit("FAIL: the program never started")


def main():
    program_path = sys.argv[1]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    program, app = start_program(program_path, env)
    try:
        failures, heard = check_tree(app)
        for form in INPUT_WINDOWS:
            names = [name for role, name in heard.get(form, []) if role == FIELD]
            print(f"{form} fields: " + " | ".join(names))
        failures += check_sheet(app)
        failures += check_conversion(app, program)
        failures += check_results_spoken(app, program)
    finally:
        program.terminate()
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program.kill()
    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        return 1
    print(f"every window, field and button read as expected, the sheet's picture too; Form13 read "
          f"\"{WQ_ANSWER}\", read-only; Form12's results in its focused control's description")
    return 0


if __name__ == "__main__":
    sys.exit(main())
