#!/usr/bin/env python3
"""The demo's browser journeys, once, with the demo's database on PostgreSQL.

The same definitions and data as the SQLite demo, loaded into a throwaway
PostgreSQL cluster (scripts/build-demo-site --postgres); one portal and one
browser serve the sign-in, main page, list, detail page, calendar and
record-action journeys in turn (those with mail need the mail catcher and
read nothing from the database). The record actions change an order, so they
come last.

    /usr/bin/python3 postgres_journeys_browser_test.py --cgi BUILD/tessaro.cgi --source SOURCE_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import action_browser_test  # noqa: E402
import calendar_browser_test  # noqa: E402
import detail_page_browser_test  # noqa: E402
import list_page_browser_test  # noqa: E402
import main_page_browser_test  # noqa: E402
import signin_browser_test  # noqa: E402
from login_browser_test import run_demo_journeys  # noqa: E402

JOURNEYS = [signin_browser_test.journey, main_page_browser_test.journey, main_page_browser_test.customers_menu,
            list_page_browser_test.journey, detail_page_browser_test.customers_order,
            detail_page_browser_test.salespersons_switch, calendar_browser_test.journey, action_browser_test.journey]

if __name__ == "__main__":
    sys.exit(run_demo_journeys("PostgreSQL demo", JOURNEYS, postgres=True))
