#!/usr/bin/env python3
"""A logged-in customer sends the main page's question form by e-mail.

The demo is served with a local SMTP server (tests/support/smtp_catcher.py)
in place of the mail server. The customer follows the main page's link to
the question form, writes a subject and a question and sends it; the result
page says it went, and the mail reaches the sales address with a header
naming the portal, the account and its role before the form's own field,
without the form's control fields. With TESSARO_SCREENSHOTS set,
screenshots land there.

    /usr/bin/python3 form_to_mail_browser_test.py --cgi BUILD/tessaro.cgi --source SOURCE_DIR
"""
import os
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from login_browser_test import (click, header, run_demo_journey, screenshot, text_of, type_into,  # noqa: E402
                                wait_for_mail)


def journey(driver, portal_url, mail_dir):
    click(driver, "main a")  # the confirmation page's link to the main page
    WebDriverWait(driver, 30).until(lambda d: d.current_url == portal_url + "/main")
    driver.find_element(By.LINK_TEXT, "Dotaz obchodnímu oddělení").click()
    subject = driver.find_element(By.ID, "predmet")
    subject.clear()
    subject.send_keys("Dodání čerpadla")
    type_into(driver, "#text", "Dobrý den, stihnete čerpadlo dodat do pátku?\nDěkuji, Růžička")
    screenshot(driver, "question-form.png", height=800)
    click(driver, "input[type=submit]")
    assert text_of(driver, "#vysledek") == "Formulář byl úspěšně odeslán.", text_of(driver, "#vysledek")

    head, text = wait_for_mail(mail_dir)
    assert b"\r\nTo: obchod@zelena-louka.test\r\n" in head, head
    assert b"\r\nFrom: portal@zelena-louka.test\r\n" in head, head
    assert header(head, "Subject") == "Dodání čerpadla", head
    lines = text.split("\r\n")
    assert [line.rstrip() for line in lines[:5]] == [
        "Aplikace: Zahradní velkoobchod Zelená louka", "Účet: Jiří Růžička", lines[2].rstrip(),
        "Role: Zákazník", "-" * 59], lines
    assert lines[2].startswith("Katalog:"), lines
    body = "\r\n".join(lines[5:])
    # The browser sends the text area's line break as CR LF.
    assert body.startswith("dotaz=Dobrý den, stihnete čerpadlo dodat do pátku?\r\nDěkuji, Růžička\r\n"), body
    for control in ("f2m_OK", "f2m_FAIL", "f2m_SUBJECT"):
        assert control not in body, body


if __name__ == "__main__":
    sys.exit(run_demo_journey("form-to-mail", journey, account=("ruzicka", "zahrada"), mail=True))
