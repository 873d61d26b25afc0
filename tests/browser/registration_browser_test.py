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
import datetime
import os
import sys
import urllib.parse

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from login_browser_test import (click, cookies, run_demo_journey, screenshot, text_of, type_into,  # noqa: E402
                                wait_for_mail)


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


def journey(driver, portal_url, mail_dir):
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

    head, text = wait_for_mail(mail_dir)
    assert b"\r\nTo: obchod@zelena-louka.test\r\n" in head, head
    assert b"\r\nSubject: Registrace\r\n" in head, head
    assert b"Content-Type: text/plain; charset=UTF-8" in head, head
    for line in ("jmeno=Jiří Zahradník", "firma=Zahrady Říčany s.r.o.", "email=zahradnik@example.cz",
                 "poznamka=Prosím o účet."):
        assert line + "\r\n" in text, text
    assert "kod=" not in text, text


if __name__ == "__main__":
    sys.exit(run_demo_journey("registration", journey, account=None, mail=True))
