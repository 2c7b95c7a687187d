"""Headless Chromium driven over the DevTools protocol on a pipe (--remote-debugging-pipe),
so that no port is opened and no virtual time distorts the page's clock. Shared by the page's
interaction test and its benchmark."""
import json
import os
import subprocess
import tempfile
import time


class Browser:
    """One headless Chromium with one page. Use as a context manager."""

    def __init__(self, chromium="chromium", arguments=()):
        self.chromium = chromium
        self.arguments = list(arguments)
        self.pending = b""
        self.next_id = 0
        self.session = None

    def __enter__(self):
        self.profile = tempfile.TemporaryDirectory()
        # Chromium reads commands from descriptor 3 and answers on 4, each message ending in
        # NUL. dup2 onto itself (a pipe end that already is 3 or 4) keeps close-on-exec:
        # clear it first.
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()
        os.set_inheritable(to_browser_read, True)
        os.set_inheritable(from_browser_write, True)
        self.process = subprocess.Popen(
            [self.chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             f"--user-data-dir={self.profile.name}", "--remote-debugging-pipe", *self.arguments, "about:blank"],
            close_fds=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=lambda: (os.dup2(to_browser_read, 3), os.dup2(from_browser_write, 4)))
        os.close(to_browser_read)
        os.close(from_browser_write)
        return self

    def __exit__(self, *exception):
        try:
            self.command("Browser.close", session=False)
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.profile.cleanup()

    def command(self, method, session=True, **params):
        """Sends one command, to the page unless `session` is False, and returns its result."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.pending:
                chunk = os.read(self.from_browser, 1 << 16)
                if not chunk:
                    raise RuntimeError(f"{method}: the browser closed its pipe")
                self.pending += chunk
            raw, self.pending = self.pending.split(b"\0", 1)
            answer = json.loads(raw)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]

    def open(self, url):
        target = self.command("Target.createTarget", session=False, url=url)["targetId"]
        self.session = self.command("Target.attachToTarget", session=False, targetId=target, flatten=True)["sessionId"]

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (awaited if it is a promise)."""
        result = self.command("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, seconds=60):
        """Waits until the expression is truthy in the page; returns its value."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.1)
        raise RuntimeError(f"waited {seconds} s in vain for {expression}")
