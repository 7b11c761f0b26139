#!/usr/bin/python3
# What a blind user meets in the running app, read from outside the way a
# screen reader reads it: through the desktop's accessibility bus (AT-SPI)
# with pyatspi. The real app runs against the demo service; the script only
# reads the tree, follows focus events, moves the focus, presses through
# AT-SPI and types keys, as a screen reader's user does.
#
# Usage (on a desktop with an accessibility bus, tests/desktop_session.sh
# --accessibility): tst_screen_reader.py APP DEMO_SERVICE
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from reader_steps import CheckFailed, check, run_steps, start_service

# How long a step may take on a busy machine: a deadline for waits, never
# a measure of speed.
DEADLINE_S = 40

EXPLORE_HEADINGS = ["Reserva tu turno", "Cerca de ti", "Novedades y ayuda", "Tu cuenta", "Probar diálogos"]
BUSINESS = "Barbería Sur"
ALERT_MESSAGE = "Tu turno quedó reservado"


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(predicate, what):
    """Waits, answering the bus's events, until predicate gives a true value.
    what names it, or is called for the words when the time is up."""
    deadline = time.monotonic() + DEADLINE_S
    while True:
        pump()
        try:
            value = predicate()
        except Exception:  # an object that went away while it was read
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise CheckFailed("timed out waiting for " + (what() if callable(what) else what))
        time.sleep(0.05)


def has_state(accessible, state):
    try:
        return accessible.getState().contains(state)
    except Exception:
        return False


def showing(accessible):
    return has_state(accessible, pyatspi.STATE_SHOWING)


def descendants(root, predicate):
    found = []

    def walk(node):
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is None:
                continue
            if predicate(child):
                found.append(child)
            walk(child)

    walk(root)
    return found


def actions(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do_action(accessible, name):
    action = accessible.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action.doAction(i)
    raise CheckFailed(describe(accessible) + " has no action " + name)


def describe(accessible):
    if accessible is None:
        return "nothing"
    try:
        return '%s "%s"' % (accessible.getRoleName(), accessible.name)
    except Exception:
        return "a gone object"


def ancestor_with_role(accessible, roles):
    node = accessible
    while node is not None:
        if node.getRole() in roles:
            return node
        node = node.parent
    return None


def is_inside(accessible, ancestor):
    node = accessible
    while node is not None:
        if node == ancestor:
            return True
        node = node.parent
    return False


def key(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


KEY_RETURN = 0xFF0D
KEY_SPACE = 0x20
KEY_ESCAPE = 0xFF1B
KEY_MENU = 0xFF67


class ScreenReader:
    """The app as a screen reader sees it, with the focus events it heard."""

    def __init__(self, pid):
        self.pid = pid
        self.focus_events = []
        pyatspi.Registry.registerEventListener(self._on_focus, "object:state-changed:focused")
        self.app = wait_for(self._find_app, "the app on the accessibility bus")

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def _on_focus(self, event):
        app = event.host_application
        if event.detail1 and app is not None and app.get_process_id() == self.pid:
            self.focus_events.append(event.source)

    def mark(self):
        return len(self.focus_events)

    def last_focus_since(self, mark):
        events = self.focus_events[mark:]
        return events[-1] if events else None

    def documents_on_show(self):
        return [d for d in descendants(self.app, lambda a: a.getRole() == pyatspi.ROLE_DOCUMENT_WEB) if showing(d)]

    def document_on_show(self):
        documents = self.documents_on_show()
        return documents[0] if len(documents) == 1 else None

    def shell_controls(self, role, name=None):
        """Controls of the app's own (not of a page) on show."""

        def outside_pages(accessible):
            return ancestor_with_role(accessible, [pyatspi.ROLE_DOCUMENT_WEB]) is None

        return [
            a
            for a in descendants(self.app, lambda a: a.getRole() == role and (name is None or a.name == name))
            if showing(a) and outside_pages(a)
        ]

    def in_page(self, document, role, name_start):
        return descendants(document, lambda a: a.getRole() == role and a.name.startswith(name_start))

    def focus_settles_in(self, mark, container, what):
        """Waits until the last focus event since mark is inside container:
        where a screen reader's user is now."""

        def landed():
            focused = self.last_focus_since(mark)
            return focused if focused is not None and is_inside(focused, container) else None

        return wait_for(landed, lambda: what + " (last focus: " + describe(self.last_focus_since(mark)) + ")")


def shell_objects_out_of_sight(reader):
    """The app's own objects in the tree that are not on show, with the
    unnamed ones of unknown role: a reader would stumble on them."""
    strays = []

    def walk(node):
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is None or child.getRole() == pyatspi.ROLE_DOCUMENT_WEB:
                continue
            if not showing(child) or (child.getRole() == pyatspi.ROLE_UNKNOWN and not child.name):
                strays.append(describe(child) + ("" if showing(child) else " (hidden)"))
            walk(child)

    walk(reader.app)
    return strays


def explore_page(reader):
    return wait_for(
        lambda: (lambda d: d if d is not None and d.name.endswith("Reserva tu turno") else None)(reader.document_on_show()),
        "the Explore page as the only document on show",
    )


# Each step leaves the app on the Explore tab with nothing above it.


def step_read_explore_by_headings(reader):
    document = explore_page(reader)
    headings = wait_for(
        lambda: [h.name for h in descendants(document, lambda a: a.getRole() == pyatspi.ROLE_HEADING)],
        "headings in the Explore page (it has " + str(document.childCount) + " children)",
    )
    check(headings == EXPLORE_HEADINGS, "headings: %r" % headings)
    links = [a.name for a in descendants(document, lambda a: a.getRole() == pyatspi.ROLE_LINK)]
    check(any(name.startswith(BUSINESS) for name in links), "no link to %s among %r" % (BUSINESS, links))
    fields = [a.name for a in descendants(document, lambda a: a.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT))]
    check("Buscar servicios" in fields, "search field: %r" % fields)
    # The profile tab's page lives on hidden: a reader must not find it.
    shown = [d.name for d in reader.documents_on_show()]
    check(len(shown) == 1, "documents on show: %r" % shown)
    focused = [
        d.name
        for d in descendants(reader.app, lambda a: a.getRole() == pyatspi.ROLE_DOCUMENT_WEB)
        if has_state(d, pyatspi.STATE_FOCUSED)
    ]
    check(len(focused) <= 1, "documents that say they have the focus: %r" % focused)
    strays = shell_objects_out_of_sight(reader)
    check(not strays, "hidden or unknown objects in the tree: %r" % strays)


def open_business(reader):
    document = explore_page(reader)
    link = wait_for(lambda: reader.in_page(document, pyatspi.ROLE_LINK, BUSINESS), "the business's link")[0]
    mark = reader.mark()
    do_action(link, "SetFocus")
    reader.focus_settles_in(mark, link, "the focus on the business's link")
    mark = reader.mark()
    key(KEY_RETURN)
    pushed = wait_for(
        lambda: (lambda d: d if d is not None and d != document and d.name else None)(reader.document_on_show()),
        "the business's page as the only document on show",
    )
    return document, pushed, mark


def step_open_business_and_go_back(reader):
    explore, pushed, mark = open_business(reader)
    # The pushed page takes the keyboard once it has slid in: the reader
    # announces it and keys go to it.
    reader.focus_settles_in(mark, pushed, "the focus in the pushed page")
    headings = wait_for(
        lambda: [h.name for h in descendants(pushed, lambda a: a.getRole() == pyatspi.ROLE_HEADING)],
        "headings of the business's page",
    )
    check(headings and headings[0] == BUSINESS, "business page headings: %r" % headings)
    # The top bar's title is the page's heading, its state row describes it.
    titles = wait_for(
        lambda: [t for t in reader.shell_controls(pyatspi.ROLE_HEADING) if t.name == BUSINESS],
        "the top bar's title as a heading",
    )
    check(titles[0].description != "", "the top bar's heading has no description (state row)")
    wait_for(
        lambda: not shell_objects_out_of_sight(reader),
        lambda: "no hidden objects over the page: %r" % shell_objects_out_of_sight(reader),
    )

    backs = reader.shell_controls(pyatspi.ROLE_PUSH_BUTTON, "Atrás")
    check(len(backs) == 1, "back buttons on show: %r" % [describe(b) for b in backs])
    check(actions(backs[0]).count("Press") == 1, "back button actions: %r" % actions(backs[0]))
    mark = reader.mark()
    do_action(backs[0], "Press")
    wait_for(lambda: reader.document_on_show() == explore, "the Explore page on show again")
    # Back where the user was: on the link that opened the page.
    reader.focus_settles_in(mark, explore, "the focus back in the Explore page")
    wait_for(
        lambda: (lambda f: f is not None and f.getRole() == pyatspi.ROLE_LINK and f.name.startswith(BUSINESS))(
            reader.last_focus_since(mark)
        ),
        lambda: "the focus back on the business's link (last: " + describe(reader.last_focus_since(mark)) + ")",
    )


def step_answer_alert_by_press(reader):
    document = explore_page(reader)
    button = wait_for(lambda: reader.in_page(document, pyatspi.ROLE_PUSH_BUTTON, "Aviso"), "the Aviso button")[0]
    mark = reader.mark()
    do_action(button, "SetFocus")
    reader.focus_settles_in(mark, button, "the focus on the Aviso button")
    mark = reader.mark()
    key(KEY_SPACE)
    # Announced on opening: the focus goes into the dialog, whose message
    # is read as its description and is a text of its own.
    dialogs = wait_for(
        lambda: reader.shell_controls(pyatspi.ROLE_DIALOG) + reader.shell_controls(pyatspi.ROLE_ALERT),
        "a dialog on show",
    )
    dialog = [d for d in dialogs if d.name == "Aviso"]
    check(dialog, "dialogs: %r" % [describe(d) for d in dialogs])
    dialog = dialog[0]
    check(dialog.description == ALERT_MESSAGE, "dialog description: %r" % dialog.description)
    texts = descendants(dialog, lambda a: a.name == ALERT_MESSAGE and showing(a))
    check(texts, "the message is no object of its own in the dialog")
    reader.focus_settles_in(mark, dialog, "the focus in the dialog")

    ok = [b for b in descendants(dialog, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON) if b.name == "OK"]
    check(len(ok) == 1, "OK buttons: %d" % len(ok))
    check(actions(ok[0]).count("Press") == 1, "OK's actions: %r" % actions(ok[0]))
    mark = reader.mark()
    check(do_action(ok[0], "Press"), "Press on OK refused")
    wait_for(lambda: not (reader.shell_controls(pyatspi.ROLE_DIALOG) + reader.shell_controls(pyatspi.ROLE_ALERT)),
             "the dialog to close")
    # The page got its answer, and the user is back on the button.
    wait_for(lambda: descendants(document, lambda a: a.name == "alert: ok"), "the page's answer 'alert: ok'")
    reader.focus_settles_in(mark, document, "the focus back in the page")


def step_share_sheet_by_press(reader):
    explore, pushed, mark = open_business(reader)
    reader.focus_settles_in(mark, pushed, "the focus in the pushed page")
    share = wait_for(lambda: reader.in_page(pushed, pyatspi.ROLE_PUSH_BUTTON, "Compartir"), "the page's share button")[0]
    mark = reader.mark()
    do_action(share, "SetFocus")
    reader.focus_settles_in(mark, share, "the focus on the share button")
    mark = reader.mark()
    key(KEY_SPACE)
    sheet = wait_for(
        lambda: [d for d in reader.shell_controls(pyatspi.ROLE_DIALOG) if d.name == "Compartir"],
        "the share sheet on show",
    )[0]
    # What is shared, by its whole address: the business's page, not only
    # the service's host.
    check("/negocio/" in sheet.description, "the share sheet does not name the page shared: %r" % sheet.description)
    reader.focus_settles_in(mark, sheet, "the focus in the share sheet")
    cancel = [b for b in descendants(sheet, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON) if b.name == "Cancelar"]
    check(len(cancel) == 1 and actions(cancel[0]).count("Press") == 1, "share sheet's Cancelar: %r" % cancel)
    mark = reader.mark()
    do_action(cancel[0], "Press")
    wait_for(lambda: not reader.shell_controls(pyatspi.ROLE_DIALOG), "the share sheet to close")
    reader.focus_settles_in(mark, pushed, "the focus back in the pushed page")
    do_action(reader.shell_controls(pyatspi.ROLE_PUSH_BUTTON, "Atrás")[0], "Press")
    wait_for(lambda: reader.document_on_show() == explore, "the Explore page on show again")


def step_context_menu_by_keyboard(reader):
    document = explore_page(reader)
    link = wait_for(lambda: reader.in_page(document, pyatspi.ROLE_LINK, BUSINESS), "the business's link")[0]
    do_action(link, "SetFocus")
    wait_for(lambda: has_state(link, pyatspi.STATE_FOCUSED), "the focus on the business's link")
    mark = reader.mark()
    key(KEY_MENU)
    menu = wait_for(
        lambda: [m for m in reader.shell_controls(pyatspi.ROLE_POPUP_MENU) if m.name == "Menú contextual"],
        "the context menu on show",
    )[0]
    # Announced as it opens: the keyboard is in it, and what is in it is its
    # entries, each named.
    reader.focus_settles_in(mark, menu, "the focus in the menu")
    entries = [menu.getChildAtIndex(i) for i in range(menu.childCount)]
    check(
        entries and all(e is not None and e.getRole() == pyatspi.ROLE_MENU_ITEM and e.name for e in entries),
        "the menu holds: %r" % [describe(e) for e in entries],
    )
    strays = shell_objects_out_of_sight(reader)
    check(not strays, "hidden or unknown objects in the tree with the menu open: %r" % strays)
    # Closed, the keyboard is back on the link.
    mark = reader.mark()
    key(KEY_ESCAPE)
    wait_for(lambda: not reader.shell_controls(pyatspi.ROLE_POPUP_MENU), "the menu to close")
    wait_for(
        lambda: (lambda f: f is not None and f.getRole() == pyatspi.ROLE_LINK and f.name.startswith(BUSINESS))(
            reader.last_focus_since(mark)
        ),
        lambda: "the focus back on the link (last: " + describe(reader.last_focus_since(mark)) + ")",
    )


def step_switch_tabs(reader):
    explore = explore_page(reader)
    profile_tab = reader.shell_controls(pyatspi.ROLE_PAGE_TAB, "Acceder")
    check(len(profile_tab) == 1, "profile tabs: %d" % len(profile_tab))
    mark = reader.mark()
    do_action(profile_tab[0], "Press")
    profile = wait_for(
        lambda: (lambda d: d if d is not None and d != explore else None)(reader.document_on_show()),
        "the profile page as the only document on show",
    )
    reader.focus_settles_in(mark, profile, "the focus in the profile page")
    explore_tab = reader.shell_controls(pyatspi.ROLE_PAGE_TAB, "Explora")
    mark = reader.mark()
    do_action(explore_tab[0], "Press")
    wait_for(lambda: reader.document_on_show() == explore, "the Explore page on show again")
    reader.focus_settles_in(mark, explore, "the focus back in the Explore page")


STEPS = [
    step_read_explore_by_headings,
    step_open_business_and_go_back,
    step_answer_alert_by_press,
    step_share_sheet_by_press,
    step_context_menu_by_keyboard,
    step_switch_tabs,
]


def main():
    app_path, service_path = sys.argv[1], sys.argv[2]
    service, origin = start_service(service_path)
    environment = dict(os.environ, LANGUAGE="es", LC_ALL="es_ES.UTF-8")
    # The screen reader's user hears Spanish; the app's own texts follow.
    app = subprocess.Popen([app_path, "--service-origin", origin], env=environment)
    failed = []
    try:
        reader = ScreenReader(app.pid)

        def back_to_the_tabs():
            for _ in range(3):
                key(0xFF1B)  # Escape
                time.sleep(0.5)

        failed = run_steps(STEPS, reader, back_to_the_tabs)
    finally:
        app.terminate()
        service.terminate()
        app.wait()
        service.wait()
    print("%d passed, %d failed" % (len(STEPS) - len(failed), len(failed)), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
