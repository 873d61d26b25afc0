#!/usr/bin/env python3
"""A demo visitor signs in: first with a wrong password, then rightly.

Builds and serves the demo folder and drives headless Chromium through
Selenium: the home page names the demo's accounts and links the main page,
which asks an anonymous visitor to log in; a wrong
password brings the form back with the demo's message and no user cookie;
the right one leads to the confirmation page, whose link opens the main page
of the account. With TESSARO_SCREENSHOTS set, screenshots land there.

    /usr/bin/python3 signin_browser_test.py --cgi BUILD/tessaro.cgi --source SOURCE_DIR
"""
import os
import sys

from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from login_browser_test import click, cookies, run_demo_journey, screenshot, text_of, type_into  # noqa: E402


def heading(driver, text):
    """Waits for the page whose heading is TEXT (the last one may still be there)."""
    WebDriverWait(driver, 30, ignored_exceptions=(StaleElementReferenceException,)).until(
        lambda d: d.find_element(By.TAG_NAME, "h1").text == text)


def journey(driver, portal_url):
    # The home page names an account of each role with its password.
    driver.get(portal_url + "/Page")
    accounts = [item.text for item in driver.find_elements(By.CSS_SELECTOR, "main li")]
    for user, password, role in (("ruzicka", "zahrada", "zákazník"), ("kriz", "obchod", "obchodník")):
        assert any(a.startswith(f"{user}, heslo {password}:") and role in a for a in accounts), accounts
    screenshot(driver, "home.png", height=700)
    click(driver, "a[href$='/main']")
    heading(driver, "Přihlášení")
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
    heading(driver, "Přihlášeno")
    assert cookies(driver).get("ZNKCGIUSERID", "").startswith("v1."), cookies(driver)
    click(driver, "main a")
    WebDriverWait(driver, 30).until(lambda d: d.current_url == portal_url + "/main")
    assert "Martin Kříž (Obchodník)" in text_of(driver, "header"), text_of(driver, "header")


journey.account = None  # the journey logs in itself

if __name__ == "__main__":
    sys.exit(run_demo_journey("sign-in", journey))
