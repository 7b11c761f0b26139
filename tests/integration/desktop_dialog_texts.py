#!/usr/bin/python3
# Prints what a desktop dialog says, read through the accessibility bus as a
# screen reader reads it: the names of the labels, buttons, column headers
# and places of the window whose title is given, and what its text fields
# hold, one per line.
#
# Usage (on a desktop with an accessibility bus): desktop_dialog_texts.py TITLE [TEXT]
# With TEXT, waits until the window says it; with *TEXT, something that ends
# with TEXT.
import sys
import time

import pyatspi

ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_LABEL, pyatspi.ROLE_TABLE_COLUMN_HEADER,
    pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TEXT, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_MENU_ITEM,
}
DEADLINE_S = 20


def windows(title):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None and window.name == title:
                yield window


def texts(node, found, depth=0):
    if node is None or depth > 40 or len(found) > 2000:
        return
    try:
        # What is not on show (other pages, closed popovers) says nothing.
        if depth > 0 and not node.getState().contains(pyatspi.STATE_SHOWING):
            return
        role = node.getRole()
        if role in ROLES and node.name:
            found.append(node.name)
        if role == pyatspi.ROLE_TEXT:
            typed = node.queryText().getText(0, -1)
            if typed:
                found.append(typed)
        for child in node:
            texts(child, found, depth + 1)
    except Exception:  # a part of the tree that went away while read
        pass


def said(found, awaited):
    if awaited.startswith("*"):
        return any(text.endswith(awaited[1:]) for text in found)
    return awaited in found


def main():
    title = sys.argv[1]
    awaited = sys.argv[2] if len(sys.argv) > 2 else None
    deadline = time.monotonic() + DEADLINE_S
    while time.monotonic() < deadline:
        found = []
        for window in windows(title):
            texts(window, found)
        if found and (awaited is None or said(found, awaited)):
            print("\n".join(found))
            return 0
        time.sleep(0.2)
    print("no window titled " + title + ("" if awaited is None else " saying " + awaited), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
