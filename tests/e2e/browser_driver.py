#!/usr/bin/env python3
"""Drives a real browser headless for the extension's end-to-end tests.

  browser_driver.py chromium --user-data-dir DIR --extension-id ID STEP...
      Chromium with the DevTools protocol on a pipe (fds 3 and 4); the
      extension must come from the profile (External Extensions), or from
      --load-unpacked DIR as "Load unpacked" brings it. Each step runs in the
      extension's service worker. --window shows a real window instead of
      running headless; --absent SECONDS prints "absent" when the extension
      does not start within that time ("present" when it does) and runs no
      steps. Chromium is closed cleanly, so what it records is on disk.
  browser_driver.py firefox --profile DIR --xpi FILE --addon-id ID STEP...
      Firefox with Marionette on a loopback port it picks itself; the XPI is
      installed as a temporary add-on and each step runs in the background
      page, reached from the extension's own options page.

Steps, each printed as one line of JSON with its result:
  ping            the background's refresh (asks the host for "ping")
  select:TEXT     the selection menu entry's handler with TEXT selected
  address:TEXT    the host's "address" answer for TEXT
  keyword:TEXT    the address-bar keyword's handler for TEXT
  suggest:TEXT    the keyword's suggestions while TEXT is typed
  choose:TEXT|NAME|DISPOSITION
                  types TEXT after the keyword and picks the suggestion
                  "Saved search: NAME" (as the browser shows NAME) with the
                  disposition (currentTab, newForegroundTab, ...)
  list:TEXT       the host's "list" answer for the prefix TEXT
  saved:ID        the host's "address" answer for the saved search ID
  badge           the text on the toolbar button's badge
  title           the toolbar button's tooltip
  page            the options page's text once it has asked Velora (Firefox)
  remove          the extension removes itself, as "Remove from Chromium"
                  does; waits until it is gone (Chromium)

The browser runs in a process group of its own and is killed with it, by its
pid, whatever happens; every wait is bounded.
"""
import argparse
import json
import os
import select
import signal
import socket
import subprocess
import sys
import time

DEADLINE = 60  # seconds for the whole run


def step_expression(step, prefix):
    kind, _, text = step.partition(":")
    text = json.dumps(text)
    if kind == "ping":
        return f"{prefix}velora.refresh()"
    if kind == "select":
        return f"{prefix}velora.onSelection({{menuItemId: 'velora-selection', selectionText: {text}}})"
    if kind == "address":
        return f"{prefix}askVelora({{action: 'address', phrase: {text}}}).catch(e => ({{ok: false, error: e.message}}))"
    if kind == "badge":
        return "(globalThis.browser ?? globalThis.chrome).action.getBadgeText({})"
    if kind == "title":
        return "(globalThis.browser ?? globalThis.chrome).action.getTitle({})"
    if kind == "page":
        if not prefix:
            raise SystemExit("the page step needs the options page (firefox)")
        return ("(async () => { const status = document.getElementById('status');"
                " while (status.textContent.startsWith('Asking')) await new Promise(r => setTimeout(r, 50));"
                " return document.body.innerText; })()")
    if kind == "keyword":
        return f"{prefix}velora.onKeyword({text}, 'currentTab')"
    if kind == "suggest":
        return f"{prefix}veloraKeyword.onKeywordInput({text})"
    if kind == "list":
        return f"{prefix}askVelora({{action: 'list', prefix: {text}}}).catch(e => ({{ok: false, error: e.message}}))"
    if kind == "saved":
        return f"{prefix}askVelora({{action: 'address', id: {text}}}).catch(e => ({{ok: false, error: e.message}}))"
    if kind == "choose":
        typed, name, disposition = (json.dumps(part) for part in json.loads(text).split("|"))
        return f"""(async () => {{
            const shown = await {prefix}veloraKeyword.onKeywordInput({typed});
            const picked = shown.find(s => s.description === "Saved search: " + {name});
            if (!picked) return {{ok: false, error: "not suggested: " + {name}}};
            return {prefix}velora.onKeyword(picked.content, {disposition});
        }})()"""
    raise SystemExit(f"unknown step {step}")


def log(*parts):
    print("[driver]", *parts, file=sys.stderr, flush=True)


def wait_for(path, browser, lines=1):
    """Keeps the browser up until path has `lines` lines (page loads it
    started; a page's icon request does not count)."""
    def count():
        if not os.path.exists(path):
            return 0
        with open(path, "rb") as f:
            return sum(1 for line in f if not line.startswith(b"/favicon.ico"))
    while path and count() < lines:
        browser.left()
        time.sleep(0.1)


class Browser:
    def __init__(self, argv, **kwargs):
        self.started = time.monotonic()
        self.process = subprocess.Popen(argv, start_new_session=True, **kwargs)

    def left(self):
        remaining = DEADLINE - (time.monotonic() - self.started)
        if remaining <= 0:
            raise TimeoutError("the browser run took too long")
        return remaining

    def stop(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait(timeout=10)


def common_chromium_flags(user_data_dir, window=False):
    return [*([] if window else ["--headless=new"]), "--no-sandbox", "--disable-gpu", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-default-browser-check", "--user-data-dir=" + user_data_dir,
            # Nothing may leave the machine: every address but loopback goes
            # to a closed local port (loopback itself is never proxied).
            "--proxy-server=socks5://127.0.0.1:9"]


def run_chromium(args):
    to_browser_r, to_browser_w = os.pipe()
    from_browser_r, from_browser_w = os.pipe()

    def child():
        os.dup2(to_browser_r, 3)
        os.dup2(from_browser_w, 4)

    log_file = open(os.path.join(args.log_dir, "chromium.log"), "w")
    extra = ["--enable-unsafe-extension-debugging"] if args.load_unpacked else []
    browser = Browser(["chromium", *common_chromium_flags(args.user_data_dir, args.window), *extra,
                       "--remote-debugging-pipe", "about:blank"],
                      pass_fds=(3, 4), preexec_fn=child, stdout=log_file, stderr=log_file)
    os.close(to_browser_r)
    os.close(from_browser_w)
    buffer = b""
    counter = 0

    def call(method, params=None, session=None):
        nonlocal buffer, counter
        counter += 1
        message = {"id": counter, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(to_browser_w, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                answer = json.loads(raw)
                if answer.get("id") == counter:
                    if "error" in answer:
                        raise RuntimeError(f"{method}: {answer['error']}")
                    return answer["result"]
            ready, _, _ = select.select([from_browser_r], [], [], min(1.0, browser.left()))
            if ready:
                chunk = os.read(from_browser_r, 1 << 20)
                if not chunk:
                    raise RuntimeError("chromium closed its debugging pipe")
                buffer += chunk

    worker_url = f"chrome-extension://{args.extension_id}/background.js"

    def find_worker():
        infos = call("Target.getTargets")["targetInfos"]
        return next((t for t in infos if t["type"] == "service_worker" and t["url"] == worker_url), None)

    try:
        if args.load_unpacked:
            loaded = call("Extensions.loadUnpacked", {"path": args.load_unpacked})["id"]
            if loaded != args.extension_id:
                raise RuntimeError(f"the unpacked extension has the id {loaded}")
        target = None
        absent_by = time.monotonic() + (args.absent or 0)
        while target is None:
            target = find_worker()
            if target is None and args.absent and time.monotonic() > absent_by:
                print(json.dumps("absent"), flush=True)
                return
            if target is None:
                time.sleep(0.2)
        log(f"extension running after {time.monotonic() - browser.started:.2f} s")
        if args.absent:
            print(json.dumps("present"), flush=True)
            return
        session = call("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True})["sessionId"]
        # The worker is listed before its script has run.
        while call("Runtime.evaluate", {"expression": "typeof velora", "returnByValue": True},
                   session)["result"].get("value") != "object":
            time.sleep(0.1)
        for step in args.steps:
            if step == "remove":
                # Asked from a timer, so the answer comes back before the
                # worker goes.
                call("Runtime.evaluate", {"expression": "setTimeout(() => chrome.management.uninstallSelf(), 100)"},
                     session)
                while find_worker() is not None:
                    time.sleep(0.2)
                print(json.dumps("removed"), flush=True)
                continue
            result = call("Runtime.evaluate", {"expression": step_expression(step, ""), "awaitPromise": True,
                                               "returnByValue": True}, session)
            if "exceptionDetails" in result:
                raise RuntimeError(f"{step}: {result['exceptionDetails']}")
            print(json.dumps(result["result"].get("value"), separators=(",", ":")), flush=True)
        wait_for(args.wait_file, browser, args.wait_lines)
    finally:
        # A clean close writes the profile's preferences (a kill may lose
        # what was recorded last); the kill stays the backstop.
        try:
            call("Browser.close")
            browser.process.wait(timeout=min(10.0, browser.left()))
        except (OSError, RuntimeError, TimeoutError, subprocess.TimeoutExpired):
            log("chromium did not close by itself")
        browser.stop()
        log(f"chromium run took {time.monotonic() - browser.started:.2f} s")


class Marionette:
    def __init__(self, port, browser):
        self.browser = browser
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=browser.left())
        self.buffer = b""
        self.counter = 0
        self.read()  # the greeting

    def read(self):
        while b":" not in self.buffer:
            self.receive()
        length, rest = self.buffer.split(b":", 1)
        self.buffer = rest
        while len(self.buffer) < int(length):
            self.receive()
        message, self.buffer = self.buffer[:int(length)], self.buffer[int(length):]
        return json.loads(message)

    def receive(self):
        self.socket.settimeout(self.browser.left())
        chunk = self.socket.recv(1 << 20)
        if not chunk:
            raise RuntimeError("firefox closed the connection")
        self.buffer += chunk

    def call(self, name, params=None):
        self.counter += 1
        data = json.dumps([0, self.counter, name, params or {}]).encode()
        self.socket.sendall(str(len(data)).encode() + b":" + data)
        while True:
            message = self.read()
            if message[0] == 1 and message[1] == self.counter:
                if message[2]:
                    raise RuntimeError(f"{name}: {message[2].get('message')}")
                result = message[3]
                return result.get("value") if isinstance(result, dict) else result


FIREFOX_UUID = "6a0a8f0e-3c1b-4e57-9a55-7b3f4c2d1e00"


def run_firefox(args):
    os.makedirs(args.profile, exist_ok=True)
    prefs = {
        "marionette.port": 0,  # Firefox picks a free port and writes it into the profile
        "extensions.webextensions.uuids": json.dumps({args.addon_id: FIREFOX_UUID}),
        "browser.shell.checkDefaultBrowser": False,
        "browser.startup.page": 0,
        "browser.startup.homepage": "about:blank",
        "browser.newtabpage.enabled": False,
        "app.update.disabledForTesting": True,
        "datareporting.policy.dataSubmissionEnabled": False,
        "toolkit.telemetry.reportingpolicy.firstRun": False,
        "browser.startup.homepage_override.mstone": "ignore",
        # Nothing may leave the machine: every connection goes to a closed
        # local port.
        "network.proxy.type": 1,
        "network.proxy.socks": "127.0.0.1",
        "network.proxy.socks_port": 9,
        "network.proxy.socks_remote_dns": True,
    }
    with open(os.path.join(args.profile, "user.js"), "w") as f:
        for name, value in prefs.items():
            f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
    port_file = os.path.join(args.profile, "MarionetteActivePort")
    if os.path.exists(port_file):
        os.unlink(port_file)

    log_file = open(os.path.join(args.log_dir, "firefox.log"), "w")
    browser = Browser(["firefox-esr", "--headless", "--marionette", "--no-remote", "--profile", args.profile,
                       # Opening the extension's page needs the privileged context.
                       "-remote-allow-system-access"],
                      env=dict(os.environ, MOZ_HEADLESS="1"), stdout=log_file, stderr=log_file)
    try:
        port = ""
        while not port:
            browser.left()
            if os.path.exists(port_file):
                port = open(port_file).read().strip()
            time.sleep(0.1)
        marionette = Marionette(int(port), browser)
        marionette.call("WebDriver:NewSession", {"capabilities": {}})
        marionette.call("Addon:Install", {"path": args.xpi, "temporary": True})
        log(f"add-on installed after {time.monotonic() - browser.started:.2f} s")
        page = f"moz-extension://{FIREFOX_UUID}/options.html"
        marionette.call("Marionette:SetContext", {"value": "chrome"})
        marionette.call("WebDriver:ExecuteScript", {"script": """
            const window = Services.wm.getMostRecentWindow("navigator:browser");
            const principal = Services.scriptSecurityManager.getSystemPrincipal();
            window.gBrowser.selectedTab = window.gBrowser.addTab(arguments[0], {triggeringPrincipal: principal});
        """, "args": [page]})
        marionette.call("Marionette:SetContext", {"value": "content"})
        handle = None
        while handle is None:
            for candidate in marionette.call("WebDriver:GetWindowHandles"):
                marionette.call("WebDriver:SwitchToWindow", {"handle": candidate})
                if marionette.call("WebDriver:GetCurrentURL") == page:
                    handle = candidate
                    break
            browser.left()
        for step in args.steps:
            expression = step_expression(step, "background.")
            value = marionette.call("WebDriver:ExecuteScript", {"script": f"""
                return (async () => {{
                  const background = await browser.runtime.getBackgroundPage();
                  return JSON.stringify(await {expression});
                }})();""", "args": []})
            print(value, flush=True)
        wait_for(args.wait_file, browser, args.wait_lines)
    finally:
        browser.stop()
        log(f"firefox run took {time.monotonic() - browser.started:.2f} s")


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="browser", required=True)
    p = sub.add_parser("chromium")
    p.add_argument("--user-data-dir", required=True)
    p.add_argument("--extension-id", required=True)
    p.add_argument("--window", action="store_true", help="a real window instead of headless")
    p.add_argument("--absent", type=float, help="expect no extension; seconds to wait for one")
    p.add_argument("--load-unpacked", help="load the extension from this folder, as Load unpacked does")
    p.add_argument("--log-dir", default=".")
    p.add_argument("--wait-file", help="keep the browser up until this file has content")
    p.add_argument("--wait-lines", type=int, default=1, help="... that many lines of it")
    p.add_argument("steps", nargs="*")
    p = sub.add_parser("firefox")
    p.add_argument("--profile", required=True)
    p.add_argument("--xpi", required=True)
    p.add_argument("--addon-id", required=True)
    p.add_argument("--log-dir", default=".")
    p.add_argument("--wait-file", help="keep the browser up until this file has content")
    p.add_argument("--wait-lines", type=int, default=1, help="... that many lines of it")
    p.add_argument("steps", nargs="*")
    args = parser.parse_args()
    {"chromium": run_chromium, "firefox": run_firefox}[args.browser](args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
