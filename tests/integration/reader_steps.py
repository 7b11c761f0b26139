"""What the screen reader tests share: their checks, the demo service they
start, and the run of their steps in order, each reported on its own line."""

import subprocess
import time
import traceback


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def start_service(path, port="0"):
    service = subprocess.Popen([path, "--port", port], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = service.stdout.readline()
    prefix = "ordalis-demo-service listening on "
    if prefix not in line:
        service.kill()
        raise SystemExit("the demo service did not start: " + line)
    return service, line.split(prefix, 1)[1].strip()


def run_steps(steps, subject, back_to_the_tabs):
    """Runs every step, also after one fails; returns the names that failed.
    After a failure back_to_the_tabs() brings the app to where the next
    step starts."""
    failed = []
    for step in steps:
        name = step.__name__[len("step_"):]
        try:
            step(subject)
            print("PASS   " + name, flush=True)
        except Exception as error:
            failed.append(name)
            print("FAIL!  %s: %s" % (name, error), flush=True)
            if not isinstance(error, CheckFailed):
                traceback.print_exc()
            back_to_the_tabs()
    return failed
