#!/usr/bin/env python3
"""Detail pages of the demo: a customer's order, and the salesperson's pages
picked by a switch.

Builds and serves the demo folder and drives headless Chromium through
Selenium. A customer opens "Moje objednávky" from the main page and an
order's number: the detail page shows the order, its lines and their total,
and its "Zpět" link leads back to the list; the same address with another
customer's order shows none of that order. The salesperson opens a customer
(the latest of the customer's orders below) and, from the orders list, the
"Otevřít" links of a handled and of a new order, which the switch by state
sends to the regular page (with the note form) and to the page for new
orders. With TESSARO_SCREENSHOTS set, screenshots land there.

    /usr/bin/python3 detail_page_browser_test.py --cgi BUILD/tessaro.cgi --source SOURCE_DIR
"""
import os
import sys

from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from login_browser_test import click, run_demo_journeys, screenshot, text_of  # noqa: E402

ORDERS = "%7BDE000004-0000-4000-8000-000000000004%7D"
CUSTOMERS = "%7BDE000004-0000-4000-8000-000000000003%7D"


def table(driver):
    """The texts of the cells of each body row of the records table."""
    return [[cell.text.replace("\xa0", " ") for cell in row.find_elements(By.TAG_NAME, "td")]
            for row in driver.find_elements(By.CSS_SELECTOR, "#records tbody tr")]


def heading(driver, text):
    """Waits for the page whose heading is TEXT (the last one may still be there)."""
    WebDriverWait(driver, 30, ignored_exceptions=(StaleElementReferenceException,)).until(
        lambda d: d.find_element(By.TAG_NAME, "h1").text == text)


def customers_order(driver, portal_url):
    click(driver, "main a")  # the confirmation page's link to the main page
    driver.find_element(By.LINK_TEXT, "Moje objednávky").click()
    heading(driver, "Moje objednávky")
    assert [row[0] for row in table(driver)] == ["OBJ-2026-015", "OBJ-2026-010", "OBJ-2026-004",
                                                 "OBJ-2026-001"], table(driver)
    driver.find_element(By.LINK_TEXT, "OBJ-2026-004").click()
    heading(driver, "Objednávka")
    assert text_of(driver, "section h2") == "Objednávka OBJ-2026-004", text_of(driver, "section h2")
    assert text_of(driver, "#state") == "Odeslaná", text_of(driver, "#state")
    assert table(driver) == [["NAR-003", "Nůžky zahradnické dvoučepelové", "12", "ks", "349,90 Kč", "4 198,80 Kč"],
                             ["ZAV-001", "Hadice zahradní 1/2\" 25 m", "5", "ks", "699,00 Kč", "3 495,00 Kč"]], \
        table(driver)
    total = text_of(driver, "#records tfoot").replace("\xa0", " ").strip()
    assert total == "7 693,80 Kč", total
    screenshot(driver, "detail-order.png", height=800)
    detail_url = driver.current_url

    click(driver, "#zpet")
    heading(driver, "Moje objednávky")

    # Another customer's order (3 is customer 2's) by its address: the
    # account's customer binds the detail's query, so nothing of it shows.
    assert "PID=4&" in detail_url, detail_url
    driver.get(detail_url.replace("PID=4&", "PID=3&"))
    page = driver.page_source
    for foreign in ("OBJ-2026-003", "Zavolat před doručením", "Květinářství", "HNO-002"):
        assert foreign not in page, foreign


customers_order.account = ("ruzicka", "zahrada")


def salespersons_switch(driver, portal_url):
    # A customer with two years of orders: the page lists the latest 20.
    driver.get(portal_url + "/ShowList?ID=" + CUSTOMERS)
    driver.find_element(By.LINK_TEXT, "Lesní školka Žďár a.s.").click()
    heading(driver, "Zákazník")
    assert text_of(driver, "#record").startswith("IČO\n60935412"), text_of(driver, "#record")
    assert text_of(driver, "section h3") == "Posledních 20 objednávek"
    rows = table(driver)
    assert len(rows) == 20 and rows[0][0] == "OBJ-2026-002", rows
    assert all(row[0].startswith("OBJ-2025-") for row in rows[1:]), rows
    screenshot(driver, "detail-customer.png", height=900)

    # The switch by state: a handled order opens the regular page, a new one
    # the page for new orders.
    driver.get(portal_url + "/ShowList?ID=" + ORDERS)
    for number, page, state in (("OBJ-2026-013", "Objednávka", "Vyřizuje se"),
                                ("OBJ-2026-014", "Nová objednávka", "Nová")):
        row = driver.find_element(By.XPATH, f"//div[@id='records']//tr[td[1]='{number}']")
        row.find_element(By.LINK_TEXT, "Otevřít").click()
        heading(driver, page)
        assert text_of(driver, "#state") == state, (number, text_of(driver, "#state"))
        assert bool(driver.find_elements(By.ID, "note")) == (page == "Objednávka"), number
        assert bool(driver.find_elements(By.ID, "prevzit")) == (page == "Nová objednávka"), number
        click(driver, "#seznam")
        heading(driver, "Objednávky")


if __name__ == "__main__":
    sys.exit(run_demo_journeys("detail page", [customers_order, salespersons_switch]))
