#!/usr/bin/env python3
"""An anonymous visitor applies for an account on the demo with a real browser.

The demo is served with a local SMTP server (tests/support/smtp_catcher.py)
in place of the mail server. The visitor opens the registration form from the
home page, fills it in with the security code of the picture (the test
computes it from the session cookie the browser holds, as the portal does),
sends it, sees the success page, and the mail arrives with the form's fields
and without the code.

    /usr/bin/python3 registration_browser_test.py --cgi BUILD/tessaro.cgi --source SOURCE_DIR
"""
import argparse
import datetime
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.parse

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from login_browser_test import (clean_up, click, cookies, report_failure, screenshot,  # noqa: E402
                                serve_demo, start_browser, text_of, type_into)


def session_code(session_id, number):
    """The four-digit code of a session and a day number, as the portal
    computes it for the security-code picture."""
    data = bytes(b ^ ((number & 0xFFFFFFFF) >> (8 * (i % 4)) & 0xFF)
                 for i, b in enumerate(session_id.encode("latin-1")))
    crc = 0xFFFFFFFF
    for b in data:
        c = (crc ^ b) & 0xFF
        v = c << 24
        for _ in range(8):
            v = ((v << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if v & 0x80000000 else (v << 1) & 0xFFFFFFFF
        crc = v ^ (crc >> 8)
    crc = ~crc & 0xFFFFFFFF if data else 0
    signed = crc - (1 << 32) if crc & 0x80000000 else crc
    if signed in (0, -(1 << 31)):
        return 999
    v = abs(signed)
    while v < 999:
        v *= 10
    while v >= 10000:
        v //= 10
    return v


def today_number():
    """Today's day number as the portal counts days (from 30 December 1899)."""
    return (datetime.date.today() - datetime.date(1899, 12, 30)).days


def wait_for_mail(folder, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if os.path.exists(os.path.join(folder, "1.env")):
            with open(os.path.join(folder, "1.eml"), "rb") as f:
                return f.read()
        time.sleep(0.2)
    raise AssertionError("no mail arrived")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cgi", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="tessaro-browser-")
    profile = tempfile.mkdtemp(prefix="tessaro-chrome-")
    mail_dir = os.path.join(work, "mail")
    processes = []
    driver = None

    def start_mail_catcher(portal):
        catcher = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(args.source, "tests", "support", "smtp_catcher.py"),
             "--dir", mail_dir], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        processes.append(catcher)
        port = int(catcher.stdout.readline().split()[1])
        ini = os.path.join(portal, "tessaro0.ini")
        with open(ini, "rb") as f:
            settings = f.read()
        with open(ini, "wb") as f:
            f.write(re.sub(rb"(?m)^SMTPPort=.*$", b"SMTPPort=%d" % port, settings))

    try:
        portal_url = serve_demo(args.cgi, args.source, work, processes, prepare=start_mail_catcher)
        driver = start_browser(profile)
        driver.get(portal_url + "/Page")
        click(driver, "a[href$='ID=registrace']")
        WebDriverWait(driver, 30).until(lambda d: d.find_elements(By.ID, "kod-obrazek"))
        WebDriverWait(driver, 30).until(
            lambda d: d.execute_script("const i = document.getElementById('kod-obrazek');"
                                       "return i.complete && i.naturalWidth > 0;"))
        session = urllib.parse.unquote(cookies(driver)["ZNKSESSIONID"])
        code = session_code(session, today_number())
        type_into(driver, "#jmeno", "Jiří Zahradník")
        type_into(driver, "#firma", "Zahrady Říčany s.r.o.")
        type_into(driver, "#email", "zahradnik@example.cz")
        type_into(driver, "#poznamka", "Prosím o účet.")
        type_into(driver, "#kod", str(code))
        screenshot(driver, "registration-form.png")
        click(driver, "input[type=submit]")
        result = text_of(driver, "#vysledek")
        assert "Registrace proběhla úspěšně" in result, result
        screenshot(driver, "registration-sent.png")

        mail = wait_for_mail(mail_dir)
        head, body = mail.split(b"\r\n\r\n", 1)
        assert b"\r\nTo: obchod@zelena-louka.test\r\n" in head, head
        assert b"\r\nSubject: Registrace\r\n" in head, head
        assert b"Content-Type: text/plain; charset=UTF-8" in head, head
        text = body.decode("utf-8")
        for line in ("jmeno=Jiří Zahradník", "firma=Zahrady Říčany s.r.o.", "email=zahradnik@example.cz",
                     "poznamka=Prosím o účet."):
            assert line + "\r\n" in text, text
        assert "kod=" not in text, text
        print("1 passed, 0 failed")
        return 0
    except Exception as error:  # report and fail
        return report_failure("registration", error, driver)
    finally:
        clean_up(driver, processes, [work, profile])


if __name__ == "__main__":
    sys.exit(main())
