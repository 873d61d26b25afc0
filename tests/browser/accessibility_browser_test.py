#!/usr/bin/env python3
"""Every page of the demo portal passes axe-core's accessibility rules.

Builds and serves the demo folder and visits, in headless Chromium, each
kind of page a visitor reaches: the home page, the login form (also after a
wrong password), the login confirmation, the main page of each role, every
list of each role, each detail page, an order after a record action, the
pop-up calendar and the error page. On each, axe-core (the npm package of
tests/browser/package.json, installed by scripts/install-deps) is injected
and run; a violation of impact "serious" or "critical" fails the page. The
output lists each such violation with the elements it found.

    /usr/bin/python3 accessibility_browser_test.py --cgi BUILD/tessaro.cgi --source SOURCE_DIR
"""
import argparse
import os
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from login_browser_test import (clean_up, click, cookies, log_in, screenshot, serve_demo,  # noqa: E402
                                start_browser, type_into)

AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules", "axe-core", "axe.min.js")
FAILING_IMPACTS = ("serious", "critical")


def item(number):
    return "%7BDE000004-0000-4000-8000-00000000000" + str(number) + "%7D"


def detail(item_number, page_number, record):
    return (f"/ShowDetail?ID={item(item_number)}&EID=%7BDE000006-0000-4000-8000-00000000000{page_number}%7D"
            f"&PID={record}")


def audit(driver):
    """The serious and critical violations axe-core finds on the page shown."""
    with open(AXE, encoding="utf-8") as f:
        driver.execute_script(f.read())
    driver.set_script_timeout(60)
    result = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        axe.run(document, {resultTypes: ['violations']})
           .then(r => done(r.violations), e => done({error: String(e)}));""")
    if isinstance(result, dict):
        raise RuntimeError(result["error"])
    return [v for v in result if v.get("impact") in FAILING_IMPACTS]


def describe(violations):
    lines = []
    for v in violations:
        lines.append(f"  [{v['impact']}] {v['id']}: {v['help']}")
        for node in v["nodes"][:5]:
            lines.append(f"      {', '.join(map(str, node['target']))}: {node['html'][:160]}")
    return "\n".join(lines)


class Visits:
    """Audits pages one by one and keeps the outcome of each."""

    def __init__(self, driver):
        self.driver = driver
        self.failures = []
        self.passed = 0

    def check(self, name):
        WebDriverWait(self.driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete")
        screenshot(self.driver, f"a11y-{name}.png")
        try:
            found = audit(self.driver)
        except Exception as error:  # the page could not be audited
            self.failures.append(f"{name} ({self.driver.current_url}): not audited: {error!r}")
            return
        if found:
            self.failures.append(f"{name} ({self.driver.current_url}):\n{describe(found)}")
        else:
            self.passed += 1

    def page(self, name, url):
        self.driver.get(url)
        self.check(name)


def visit_all(driver, portal_url, visits):
    # Before any login.
    visits.page("home", portal_url + "/Page")
    visits.page("registration", portal_url + "/Page?ID=registrace")
    visits.page("reminder", portal_url + "/Page?ID=pripominka")
    # An address no account has: the failure page, without any mail sent.
    type_into(driver, "#email", "nikdo@example.cz")
    click(driver, "input[type=submit]")
    WebDriverWait(driver, 30).until(lambda d: "nikdo@example.cz" in d.page_source)
    visits.check("reminder-failed")
    visits.page("login", portal_url + "/main")
    type_into(driver, "input[name=USRNAME]", "ruzicka")
    type_into(driver, "input[name=PSWD]", "spatne")
    click(driver, "input[type=submit]")
    WebDriverWait(driver, 30).until(lambda d: "Chybn" in d.page_source)
    visits.check("login-failed")

    # A customer: the confirmation, the main page, both lists, an order.
    type_into(driver, "input[name=USRNAME]", "ruzicka")
    type_into(driver, "input[name=PSWD]", "zahrada")
    click(driver, "input[type=submit]")
    WebDriverWait(driver, 30).until(lambda d: "ZNKCGIUSERID" in cookies(d) and "PSWD" not in d.page_source)
    visits.check("login-confirmed")
    visits.page("main-customer", portal_url + "/main")
    visits.page("list-my-orders", portal_url + "/ShowList?ID=" + item(1))
    visits.page("list-my-invoices", portal_url + "/ShowList?ID=" + item(2))
    visits.page("detail-my-order", portal_url + detail(1, 1, 1))

    # The salesperson: the main page, every list, each detail page, an order
    # taken over by the record action, the calendar and the error page.
    driver.delete_all_cookies()
    log_in(driver, portal_url, "kriz", "obchod")
    visits.page("main-salesperson", portal_url + "/main")
    visits.page("question-form", portal_url + "/Page?ID=dotaz")
    visits.page("list-customers", portal_url + "/ShowList?ID=" + item(3))
    visits.page("list-orders", portal_url + "/ShowList?ID=" + item(4))
    visits.page("list-products", portal_url + "/ShowList?ID=" + item(5))
    visits.page("detail-customer", portal_url + detail(3, 2, 1))
    visits.page("detail-order", portal_url + detail(4, 3, 13))
    visits.page("detail-new-order", portal_url + detail(4, 4, 15))
    visits.page("action-result", portal_url + "/Action?ID=" + item(4) +
                "&EID=%7BDE000007-0000-4000-8000-000000000001%7D&PID=14&FID=Vyridit")
    visits.page("calendar", portal_url + "/Cal?CalElementID=datum_OD&CalDate=15.2.2026")
    visits.page("error", portal_url + "/ShowList?ID=" + item(4) + "&OD=31.2.2026")
    assert driver.find_elements(By.ID, "message"), "the error page was not shown"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cgi", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    if not os.path.exists(AXE):
        print(f"axe-core is missing ({AXE}): run scripts/install-deps", file=sys.stderr)
        print("0 passed, 1 failed")
        return 1

    work = tempfile.mkdtemp(prefix="tessaro-browser-")
    profile = tempfile.mkdtemp(prefix="tessaro-chrome-")
    processes = []
    driver = None
    visits = None
    try:
        portal_url = serve_demo(args.cgi, args.source, work, processes)
        driver = start_browser(profile)
        visits = Visits(driver)
        visit_all(driver, portal_url, visits)
    except Exception as error:  # the walk through the pages broke off
        if visits is None:
            visits = Visits(driver)
        visits.failures.append(f"the visits broke off: {error!r}")
    finally:
        clean_up(driver, processes, [work, profile])
    for failure in visits.failures:
        print("accessibility:", failure, file=sys.stderr)
    print(f"{visits.passed} passed, {len(visits.failures)} failed")
    return 0 if not visits.failures else 1


if __name__ == "__main__":
    sys.exit(main())
