#!/usr/bin/env python3
"""A demo visitor signs in: first with a wrong password, then rightly.

Builds and serves the demo folder and drives headless Chromium through
Selenium: the main page asks an anonymous visitor to log in; a wrong
password brings the form back with the demo's message and no user cookie;
the right one leads to the confirmation page, whose link opens the main page
of the account. With TESSARO_SCREENSHOTS set, screenshots land there.

    /usr/bin/python3 signin_browser_test.py --cgi BUILD/tessaro.cgi --source SOURCE_DIR
"""
import os
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from login_browser_test import click, cookies, run_demo_journey, screenshot, text_of, type_into  # noqa: E402


def journey(driver, portal_url):
    driver.get(portal_url + "/main")
    assert driver.find_element(By.TAG_NAME, "h1").text == "Přihlášení", driver.page_source
    screenshot(driver, "signin-form.png", height=700)

    type_into(driver, "#jmeno", "kriz")
    type_into(driver, "#heslo", "zahrada")
    click(driver, "input[type=submit]")
    message = text_of(driver, "p.vysledek:not(:empty)")
    assert message == "Chybné jméno nebo heslo", message
    assert "ZNKCGIUSERID" not in cookies(driver), cookies(driver)
    # The form is offered again, empty, with the way to a forgotten password.
    assert driver.find_element(By.ID, "heslo").get_attribute("value") == ""
    assert driver.find_element(By.LINK_TEXT, "Zapomenuté heslo")
    screenshot(driver, "signin-failed.png", height=700)

    type_into(driver, "#jmeno", "kriz")
    type_into(driver, "#heslo", "obchod")
    click(driver, "input[type=submit]")
    assert driver.find_element(By.TAG_NAME, "h1").text == "Přihlášeno", driver.page_source
    assert cookies(driver).get("ZNKCGIUSERID", "").startswith("v1."), cookies(driver)
    click(driver, "main a")
    WebDriverWait(driver, 30).until(lambda d: d.current_url == portal_url + "/main")
    assert "Martin Kříž (Obchodník)" in text_of(driver, "header"), text_of(driver, "header")


journey.account = None  # the journey logs in itself

if __name__ == "__main__":
    sys.exit(run_demo_journey("sign-in", journey))
