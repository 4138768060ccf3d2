#!/usr/bin/python3
"""A real browser drives a headless host on loopback: headless Chromium opens the remote page in a
phone-sized window, presses pause, faster and slower and sees the host's state change through the
control API, then opens the confidence view and sees its text move while the host scrolls.

Usage: browser_webremote.py KESTROVA_TOOL DOCUMENT [SCREENSHOT_DIR]
Exits 77 (skipped) when Chromium, its driver or Selenium is not installed."""

import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

SKIP = 77
CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
except ImportError:
    print("skipped: python3-selenium is not installed")
    sys.exit(SKIP)
if not (os.access(CHROMIUM, os.X_OK) and os.access(DRIVER, os.X_OK)):
    print("skipped: chromium and chromium-driver are not installed")
    sys.exit(SKIP)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for(predicate, what, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


class Host:
    def __init__(self, tool, document, data_dir):
        env = dict(os.environ, KESTROVA_DATA_DIR=data_dir, XDG_RUNTIME_DIR=data_dir)
        self.process = subprocess.Popen(
            [tool, "host", "--address", "127.0.0.1", "--port", str(free_port()), "--document", document],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
        host_id = self.process.stdout.readline().strip()
        self.process.stdout.readline()
        web = self.process.stdout.readline().strip()
        assert web.startswith("web: http://" + host_id + "/?token="), web
        self.page = web[len("web: "):]
        self.base = "http://" + host_id
        self.token = self.page.split("token=", 1)[1]

    def state(self):
        request = urllib.request.Request(self.base + "/api/v1/state",
                                         headers={"Authorization": "Bearer " + self.token})
        with urllib.request.urlopen(request, timeout=5) as answer:
            return json.load(answer)

    def command(self, action, parameter=None):
        body = {"action": action} if parameter is None else {"action": action, "parameter": parameter}
        request = urllib.request.Request(self.base + "/api/v1/command", data=json.dumps(body).encode(),
                                         headers={"Authorization": "Bearer " + self.token,
                                                  "Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=5) as answer:
            return json.load(answer)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=20)


def browser(profile_dir):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile_dir, "--window-size=390,844"):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    # A phone's screen: 390 x 844 CSS pixels at three device pixels each.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
    return driver


def screenshot(driver, directory, name, width, height, scheme):
    if not directory:
        return
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 2, "mobile": True})
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                           {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
    time.sleep(0.4)
    driver.save_screenshot(os.path.join(directory, name + ".png"))


def main():
    tool, document = sys.argv[1], sys.argv[2]
    shots = sys.argv[3] if len(sys.argv) > 3 else os.environ.get("KESTROVA_WEB_SCREENSHOTS", "")
    work = tempfile.mkdtemp(prefix="kestrova-browser-")
    host = Host(tool, document, work)
    driver = None
    try:
        driver = browser(os.path.join(work, "profile"))
        driver.get(host.page)
        # The token leaves the address bar; the page keeps it.
        assert "token=" not in driver.current_url, driver.current_url
        status = driver.find_element(By.ID, "status")
        wait_for(lambda: status.text == "Connected to the host.", "the page's session")
        assert host.state()["prompterOpen"] is False

        driver.find_element(By.CSS_SELECTOR, '[data-action="startPrompter"]').click()
        opened = wait_for(lambda: (lambda s: s if s["prompterOpen"] and s["scriptIndex"] >= 0 else None)(
            host.state()), "the prompter to open")
        pause = driver.find_element(By.CSS_SELECTOR, '#pause[data-action="togglePause"]')
        wait_for(lambda: pause.is_enabled(), "the controls to be enabled")

        pause.click()
        paused = wait_for(lambda: (lambda s: s if s["isPaused"] != opened["isPaused"] else None)(host.state()),
                          "pause to reach the host")
        driver.find_element(By.ID, "faster").click()
        faster = wait_for(lambda: (lambda s: s if s["speedIndex"] > paused["speedIndex"] else None)(host.state()),
                          "faster to reach the host")
        if faster["isPaused"]:
            pause.click()
            wait_for(lambda: not host.state()["isPaused"], "play to reach the host")
        # Running: faster is a step faster the way the text moves, slower a step back.
        running = host.state()
        driver.find_element(By.ID, "faster").click()
        quicker = wait_for(lambda: (lambda s: s if s["speedIndex"] != running["speedIndex"]
                                    or s["isMoveDownward"] != running["isMoveDownward"] else None)(host.state()),
                           "faster to reach the running host")
        assert quicker["speedIndex"] == running["speedIndex"] + 1, (running, quicker)
        assert quicker["isMoveDownward"] == running["isMoveDownward"] and not quicker["isPaused"], (running, quicker)
        driver.find_element(By.ID, "slower").click()
        wait_for(lambda: host.state()["speedIndex"] == running["speedIndex"], "slower to reach the running host")
        shown = driver.find_element(By.ID, "speed")
        wait_for(lambda: shown.text == str(host.state()["speedIndex"] + 1), "the page to show the host's speed")

        screenshot(driver, shots, "remote-portrait-light", 390, 844, "light")
        screenshot(driver, shots, "remote-portrait-dark", 390, 844, "dark")
        screenshot(driver, shots, "remote-landscape-light", 844, 390, "light")
        screenshot(driver, shots, "remote-landscape-dark", 844, 390, "dark")

        # The document's first script has the text; the view follows the host to it.
        host.command("toScriptWithParameter", 0)
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False})
        driver.get(host.base + "/view?token=" + host.token)
        wait_for(lambda: driver.find_elements(By.CSS_SELECTOR, "#text div"), "the view's text")
        moved = driver.find_element(By.ID, "text")
        first = float(wait_for(lambda: moved.get_attribute("data-pos"), "the view's first place"))
        later = float(wait_for(lambda: (lambda p: p if p and float(p) > first + 5 else None)(
            moved.get_attribute("data-pos")), "the view's text to move"))
        assert moved.value_of_css_property("transform") != "none"
        screenshot(driver, shots, "view", 1280, 720, "dark")
        print("ok: pause, faster and slower reached the host; the view moved from %.1f to %.1f" % (first, later))
    finally:
        if driver:
            driver.quit()
        host.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
