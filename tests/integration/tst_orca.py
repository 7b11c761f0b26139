#!/usr/bin/python3
# The app as a blind user hears it: Debian's Orca reads the running app,
# speech-dispatcher writes every word Orca says to a file, and the keys are
# pressed on the X server as the user presses them. The app starts first,
# with the desktop's accessibility switches off, as on a desktop where the
# screen reader is started later.
#
# Usage (on a desktop with a window manager and an accessibility bus,
# tests/desktop_session.sh --window-manager --accessibility):
#   tst_orca.py APP DEMO_SERVICE ORCA_SCRIPT_DIR
import os
import re
import shutil
import signal
import subprocess
import sys
import time

from reader_steps import CheckFailed, check, run_steps, start_service

# How long a step may take on a busy machine: a deadline for waits, never
# a measure of speed.
DEADLINE_S = 30


def wait_for(predicate, what, deadline_s=DEADLINE_S):
    deadline = time.monotonic() + deadline_s
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise CheckFailed("timed out waiting for " + (what() if callable(what) else what))
        time.sleep(0.05)


class Speech:
    """What Orca said, line by line, from speech-dispatcher's output module."""

    def __init__(self, scratch):
        self.folder = os.path.join(scratch, "speech")
        self.spoken = os.path.join(self.folder, "spoken.txt")
        modules = os.path.join(self.folder, "conf", "modules")
        os.makedirs(modules)
        os.makedirs(os.path.join(self.folder, "log"))
        with open(os.path.join(self.folder, "conf", "speechd.conf"), "w") as conf:
            conf.write(
                'LogLevel 3\nLogDir "%s"\nAudioOutputMethod "libao"\n'
                'AddModule "file" "sd_generic" "file.conf"\nDefaultModule file\nDefaultLanguage "es"\n'
                % os.path.join(self.folder, "log")
            )
        # The module gets the text already quoted for the shell.
        with open(os.path.join(modules, "file.conf"), "w") as conf:
            conf.write(
                "GenericExecuteSynth \"printf '%%s\\\\n' '$DATA' >> %s\"\n"
                'GenericLanguage "es" "es" "utf-8"\nGenericLanguage "en" "en" "utf-8"\n'
                'AddVoice "es" "MALE1" "es"\nAddVoice "en" "MALE1" "en"\nDefaultVoice "es"\n'
                # Each message on one line, not cut at its full stops.
                'GenericMaxChunkLength 100000\nGenericDelimiters ""\n' % self.spoken
            )
        open(self.spoken, "w").close()
        # Where Orca's client looks for the server by default.
        socket_dir = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher")
        os.makedirs(socket_dir, exist_ok=True)
        self.socket = os.path.join(socket_dir, "speechd.sock")
        self.process = subprocess.Popen(
            ["speech-dispatcher", "-s", "-t", "0", "-c", "unix_socket", "-S", self.socket,
             "-C", os.path.join(self.folder, "conf")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        )
        wait_for(lambda: os.path.exists(self.socket), "speech-dispatcher's socket")

    def lines(self):
        with open(self.spoken, encoding="utf-8", errors="replace") as spoken:
            return [line.strip() for line in spoken if line.strip()]

    def mark(self):
        return len(self.lines())

    def since(self, mark):
        return self.lines()[mark:]

    def expect(self, mark, pattern, what):
        """Waits until something said since mark matches pattern (a regular
        expression); gives that line."""
        regex = re.compile(pattern)

        def heard():
            for line in self.since(mark):
                if regex.search(line):
                    return line
            return None

        return wait_for(heard, lambda: "%s (heard: %r)" % (what, self.since(mark)))

    def quiet(self, for_s=0.25):
        """Waits until nothing new has been said for for_s."""
        deadline = time.monotonic() + 5
        count, since = self.mark(), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = self.mark()
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= for_s:
                return

    def stop(self):
        self.process.terminate()
        self.process.wait()


def set_switch(name, on):
    subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:" + name,
         "variant:boolean:" + ("true" if on else "false")],
        check=True, stdout=subprocess.DEVNULL,
    )


def other_orcas():
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True)
    return found.stdout.split()


class Orca:
    """Debian's Orca with its own preferences and the app's script, its
    debug log beside the speech."""

    def __init__(self, scratch, script_dir):
        self.prefs = os.path.join(scratch, "orca")
        os.makedirs(os.path.join(self.prefs, "orca-scripts"))
        open(os.path.join(self.prefs, "orca-scripts", "__init__.py"), "w").close()
        # Where a user's own scripts go; the package installs it with Orca's.
        os.symlink(script_dir, os.path.join(self.prefs, "orca-scripts", "ordalis"))
        self.log = os.path.join(scratch, "orca-debug.log")
        # Orca refuses to start beside another one of this user's.
        if other_orcas():
            raise SystemExit("another Orca runs for this user (%s): the test needs the only one" % other_orcas())
        self.process = subprocess.Popen(
            ["orca", "-d", "braille", "-u", self.prefs, "--debug-file", self.log],
            # Spanish (Orca's role names come through the C library's locale);
            # the app's script, read from the source tree, leaves no compiled
            # files there.
            env=dict(os.environ, LANGUAGE="es", LC_ALL="C.UTF-8", PYTHONDONTWRITEBYTECODE="1"),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        )

    def log_tail(self, lines=60):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except OSError:
            return ""

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


# Orca's echo of a key: its name, lower case, with a trailing space.
KEY_ECHO = re.compile(
    r"^(tab|intro|escape|espacio|[a-zñ]|f\d+|control \w+|mayúsculas \w+|inicio|fin|abajo|arriba)\s*$", re.I
)


# Orca's word that browse or focus mode is on.
MODE = re.compile(r"^Modo (foco|navegación)\.?$")


def is_key_echo(line):
    return bool(KEY_ECHO.match(line))


def press(*keys):
    for key in keys:
        subprocess.run(["xdotool", "key", "--delay", "40", key], check=True)


def app_window(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True, text=True)
    windows = found.stdout.split()
    return windows[-1] if windows else None


class Session:
    def __init__(self, app, speech, orca, service_path, service, origin):
        self.app = app
        self.speech = speech
        self.orca = orca
        self.service_path = service_path
        self.service = service
        self.origin = origin

    def stop_service(self):
        self.service.terminate()
        self.service.wait()

    def start_service(self):
        port = self.origin.rsplit(":", 1)[1]
        self.service, _ = start_service(self.service_path, port)

    def answer(self, *keys):
        """Presses keys; gives the first thing Orca says after the last one
        besides echoing a key or its mode: where the user is now. Orca has
        finished its last answer first, so that no tail of it is taken for
        this one."""
        for key in keys[:-1]:
            press(key)
        self.speech.quiet()
        mark = self.speech.mark()
        press(keys[-1])

        def first_answer():
            said = [line for line in self.speech.since(mark) if not is_key_echo(line) and not MODE.match(line)]
            return said[0] if said else None

        return wait_for(first_answer, lambda: "an answer to %s (heard: %r)" % (keys[-1], self.speech.since(mark)))

    def expect_answer(self, keys, pattern, what):
        """The first answer to keys (a key or a list) matches pattern."""
        line = self.answer(*([keys] if isinstance(keys, str) else keys))
        check(re.search(pattern, line), "%s: heard %r" % (what, line))
        return line

    def press_until(self, key, pattern, what, tries=12):
        """Presses key until Orca says something that matches pattern. After
        each press it waits for Orca's answer (what it says besides echoing
        the key), so that no press overtakes a slow answer."""
        regex = re.compile(pattern)
        for _ in range(tries):
            mark = self.speech.mark()
            press(key)
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                said = self.speech.since(mark)
                for line in said:
                    if regex.search(line):
                        return line
                if any(not is_key_echo(line) for line in said):
                    time.sleep(0.3)  # the rest of the answer
                    if not any(regex.search(line) for line in self.speech.since(mark)):
                        break
                time.sleep(0.05)
        raise CheckFailed("%s: %d presses of %s, last heard %r" % (what, tries, key, self.speech.lines()[-6:]))


# Each step leaves the app on the Explore page.


def step_heard_after_a_late_start(session):
    # The app was already running when Orca started. Orca starts in the
    # page on show, named, not on an unnamed frame around it.
    session.speech.expect(session.started, r"^Ordalis\s+(·|punto centrado)\s+Reserva tu turno documento web",
                          "Orca starting in the page")
    said = session.speech.since(session.started)
    check(not any("panel superpuesto" in line for line in said), "an unnamed layer said at start: %r" % said)
    session.press_until("Tab", r"enlace|botón|cabecera|entrada", "the page's controls read on Tab")


def step_heading_by_h(session):
    press("ctrl+Home")
    line = session.press_until("h", r"^Cerca de ti cabecera", "H to the heading Cerca de ti")
    check_not_repeated(session, line)


def step_link_by_k(session):
    session.press_until("k", r"^Barbería Sur .*Abierto enlace", "K to the business's link")


def step_field_named_on_tab(session):
    # From the first link, before the search field.
    press("ctrl+Home")
    session.press_until("k", r"^Ordalis, inicio enlace", "K to the first link")
    session.press_until("Tab", r"Buscar servicios.*(entrada|texto)", "the search field's name on Tab")
    # Out of the field (and of focus mode) as a user leaves it.
    session.press_until("shift+Tab", r"^Hola botón", "Shift+Tab back to the button before the field")


def step_title_on_opening_a_business(session):
    press("ctrl+Home")
    session.press_until("k", r"^Barbería Sur .*enlace", "K to the business's link")
    mark = session.speech.mark()
    press("Return")
    # The page's title, not the link's words again.
    session.speech.expect(mark, r"^Barbería Sur(?!.*enlace)", "the business's page named as it opens")
    # Above the page just opened is its top bar: Shift+Tab goes up to
    # Back, not round to the page's last link.
    session.expect_answer("shift+Tab", r"^Atrás botón", "Shift+Tab on the page just opened")
    mark = session.speech.mark()
    press("Escape")
    session.speech.expect(mark, r"^Barbería Sur .*enlace", "back on the link that opened the page")


def step_enter_answers_a_dialog(session):
    press("ctrl+Home")
    session.press_until("b", r"^Aviso botón", "B to the page's Aviso button")
    mark = session.speech.mark()
    press("Return")
    session.speech.expect(mark, r"Tu turno quedó reservado", "the alert and its message")
    mark = session.speech.mark()
    press("Return")
    session.speech.expect(mark, r"^Aviso botón", "back on the button once Enter answered the alert")
    # The page's answer, from its live region.
    session.speech.expect(mark, r"alert: ok", "the page's answer (its live region) said")


def step_offline_screen(session):
    session.stop_service()
    mark = session.speech.mark()
    press("ctrl+r")
    session.speech.expect(mark, r"Sin conexión", "the offline screen announced")
    # As a dialog of its own, not inside an unnamed layer.
    said = session.speech.since(mark)
    check(not any("panel superpuesto" in line for line in said), "an unnamed layer around the dialog: %r" % said)
    # Nothing of the page beneath it is reachable.
    for _ in range(4):
        line = session.answer("Tab")
        check("enlace" not in line, "Tab reached the page under the offline screen: %r" % line)
    session.start_service()
    session.speech.quiet()
    session.press_until("Tab", r"Reintentar botón", "Tab to Reintentar")
    session.speech.quiet()
    mark = session.speech.mark()
    press("Return")
    # The page again, named as it takes the keyboard, and in reach of it.
    session.speech.expect(mark, r"^Ordalis · Reserva tu turno", "the page named once it is back")
    session.press_until("Tab", r"^(?!Reintentar).*(botón|enlace)", "the page back in reach after retrying")


def step_tab_bar_says_the_chosen_tab(session):
    # From the page's first link, Shift+Tab goes back round to the tab bar.
    press("ctrl+Home")
    session.press_until("k", r"^Ordalis, inicio enlace", "K to the first link")
    session.expect_answer("shift+Tab", r"^Acceder pestaña", "Shift+Tab to the tab bar")
    session.expect_answer("Left", r"^Explora pestaña de página seleccionado", "the chosen tab")
    line = session.expect_answer("Right", r"^Acceder pestaña", "the other tab")
    check("seleccionado" not in line, "a tab not chosen said chosen: %r" % line)
    # Into the page: on its first control, not on the document, and the
    # next Tab goes on to the control after it.
    session.expect_answer("Tab", r"^Ordalis, inicio enlace", "Tab from the tab bar into the page")
    session.expect_answer("Tab", r"^Hola botón", "the next Tab in the page")


def to_hola(session):
    session.speech.quiet()
    press("ctrl+Home")
    session.press_until("k", r"^Ordalis, inicio enlace", "K to the first link")
    session.expect_answer("Tab", r"^Hola botón", "Tab to the page's Hola")


def step_context_menu_and_permissions_sheet(session):
    to_hola(session)
    session.expect_answer("shift+F10", r"^Menú contextual menú", "the context menu announced as it opens")
    session.expect_answer("Down", r"^Permisos", "Down to the menu's entry")
    mark = session.speech.mark()
    press("Return")
    # Named with what each of its switches is set to (no switch holds the
    # keys: Enter is its Listo).
    session.speech.expect(mark, r"^Permisos diálogo Ubicación: \w", "the Permisos sheet announced as it opens")
    session.speech.expect(mark, r"^Notificaciones: \w", "the sheet's other switch")
    # Closed, the keyboard is back where the user was, through the menu that
    # opened the sheet, and Tab goes on from there.
    session.expect_answer("Escape", r"^Hola botón", "back on Hola once the sheet closed")
    session.expect_answer("Tab", r"^Buscar servicios", "the next Tab after the sheet closed")
    session.expect_answer("shift+Tab", r"^Hola botón", "Shift+Tab back to Hola")
    session.expect_answer("shift+F10", r"^Menú contextual", "the menu again")
    session.expect_answer("Escape", r"^Hola botón", "back on Hola once the menu closed")
    session.expect_answer("Tab", r"^Buscar servicios", "the next Tab after the menu closed")
    # Out of the field (and of focus mode).
    session.expect_answer("shift+Tab", r"^Hola botón", "Shift+Tab back to Hola")


def step_short_notices_said_politely(session):
    # Said as they come, their words only, not as an alert that interrupts.
    session.expect_answer("ctrl+plus", r"^110 %\.?$", "the zoom level said")
    session.expect_answer("ctrl+0", r"^100 %\.?$", "the zoom level said again")
    press("ctrl+Home")
    session.press_until("k", r"^Ordalis, inicio enlace", "K to the first link")
    session.expect_answer("shift+F10", r"^Menú contextual", "the link's menu")
    session.expect_answer("Down", r"^Copiar", "Down to Copiar enlace")
    mark = session.speech.mark()
    press("Return")
    session.speech.expect(mark, r"^Enlace copiado\.?$", "the copy said")


def step_find_count_said(session):
    to_hola(session)
    mark = session.speech.mark()
    press("ctrl+f")
    session.speech.expect(mark, r"Buscar en la página", "the find bar's field")
    mark = session.speech.mark()
    subprocess.run(["xdotool", "type", "--delay", "60", "Dental Norte"], check=True)
    session.speech.expect(mark, r"^1 de 1", "the number of matches said")
    session.answer("Escape")
    # Tab goes on from where the user was (the match, as in a browser), not
    # from the top of the page.
    session.expect_answer("Tab", r"^Estética Mar", "Tab after the find bar closed")


def check_not_repeated(session, line):
    """A heading or link is said once, not again for each of its words."""
    time.sleep(0.5)
    said = session.speech.lines()
    check(said.count(line) == 1, "said more than once: %r in %r" % (line, said[-6:]))


STEPS = [
    step_heard_after_a_late_start,
    step_heading_by_h,
    step_link_by_k,
    step_field_named_on_tab,
    step_title_on_opening_a_business,
    step_tab_bar_says_the_chosen_tab,
    step_context_menu_and_permissions_sheet,
    step_short_notices_said_politely,
    step_enter_answers_a_dialog,
    step_find_count_said,
    step_offline_screen,
]


def main():
    app_path, service_path, script_dir = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    for tool in ("orca", "speech-dispatcher", "xdotool"):
        if not shutil.which(tool):
            raise SystemExit(tool + " is missing (scripts/install-deps.sh installs it)")
    scratch = os.environ["TMPDIR"]
    # ORDALIS_ORCA_KEEP=DIR keeps Orca's debug log and the speech there.
    keep = os.environ.get("ORDALIS_ORCA_KEEP")
    service, origin = start_service(service_path)
    speech = Speech(scratch)
    # As on a desktop where no screen reader runs yet.
    set_switch("IsEnabled", False)
    set_switch("ScreenReaderEnabled", False)
    environment = dict(os.environ, LANGUAGE="es", LC_ALL="es_ES.UTF-8")
    environment.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    app = subprocess.Popen([app_path, "--service-origin", origin], env=environment)
    orca = None
    session = None
    failed = []
    try:
        window = wait_for(lambda: app_window(app.pid), "the app's window")
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
        mark = speech.mark()
        orca = Orca(scratch, script_dir)
        speech.expect(mark, r"Lector de pantalla activado", "Orca's start")
        session = Session(app, speech, orca, service_path, service, origin)
        session.started = mark

        def back_to_the_tabs():
            for _ in range(3):
                press("Escape")
                time.sleep(0.3)

        failed = run_steps(STEPS, session, back_to_the_tabs)
    finally:
        if failed and orca is not None:
            print("Orca's debug log ends:\n" + orca.log_tail(), flush=True)
        if orca is not None:
            orca.stop()
        app.terminate()
        app.wait()
        speech.stop()
        if keep:
            shutil.copy(speech.spoken, keep)
            if orca is not None and os.path.exists(orca.log):
                shutil.copy(orca.log, keep)
        session_service = session.service if session is not None else service
        session_service.terminate()
        session_service.wait()
    print("%d passed, %d failed" % (len(STEPS) - len(failed), len(failed)), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
