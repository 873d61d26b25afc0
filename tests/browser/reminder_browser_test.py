#!/usr/bin/env python3
"""A demo visitor who forgot the password has the login data mailed.

The demo is served with a local SMTP server (tests/support/smtp_catcher.py)
in place of the mail server. From the home page the visitor opens the
reminder form; an address no account has gives the failure page and no mail;
the address of customer 1, which two accounts share, gives the success page
and one mail to that address listing both accounts' user names and passwords.
With TESSARO_SCREENSHOTS set, screenshots land there.

    /usr/bin/python3 reminder_browser_test.py --cgi BUILD/tessaro.cgi --source SOURCE_DIR
"""
import os
import sys

from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from login_browser_test import (click, header, mails, run_demo_journey, screenshot, text_of, type_into,  # noqa: E402
                                wait_for_mail)


def ask(driver, portal_url, address):
    """Sends the reminder form from the home page's link; the result's text."""
    driver.get(portal_url + "/Page")
    click(driver, "a[href$='ID=pripominka']")
    type_into(driver, "#email", address)
    click(driver, "input[type=submit]")
    return text_of(driver, "#vysledek")


def journey(driver, portal_url, mail_dir):
    result = ask(driver, portal_url, "nikdo@example.cz")
    assert result == ("Odeslání formuláře se nezdařilo: Přihlašovací účet s adresou nikdo@example.cz "
                      "nebyl nalezen!"), result
    assert driver.find_element(By.TAG_NAME, "h2").text == "Neodesláno"
    assert mails(mail_dir) == [], "no account, no mail"

    driver.get(portal_url + "/Page")
    click(driver, "a[href$='ID=pripominka']")
    type_into(driver, "#email", "RUZICKA@example.cz")
    screenshot(driver, "reminder-form.png", height=700)
    click(driver, "input[type=submit]")
    assert text_of(driver, "#vysledek") == "Přihlašovací účet byl nalezen.", text_of(driver, "#vysledek")
    screenshot(driver, "reminder-sent.png", height=700)

    head, text = wait_for_mail(mail_dir)
    assert b"\r\nTo: RUZICKA@example.cz\r\n" in head, head
    assert b"\r\nFrom: portal@zelena-louka.test\r\n" in head, head
    assert header(head, "Subject") == "Přihlašovací údaje", head
    lines = [line.strip() for line in text.replace("\r\n", "\r").split("\r")]
    assert lines[0] == "Vaše přihlašovací údaje jsou (bez uvozovek):", lines
    # Both accounts of the address, in the user file's order, and no other.
    assert lines[1:] == ["----------------------------------------------", "pro roli Zákazník:",
                         'uživatelské jméno "ruzicka"', 'heslo "zahrada"',
                         "----------------------------------------------", "pro roli Zákazník:",
                         'uživatelské jméno "ruzickova"', 'heslo "sklenik"', ""], lines
    assert len(mails(mail_dir)) == 1


if __name__ == "__main__":
    sys.exit(run_demo_journey("reminder", journey, account=None, mail=True))
