#!/usr/bin/env python3
"""Writes the demo's older orders as SQL on standard output.

Two years of trade (2024 and 2025) for customers 3 to 12, after the
hand-written records of data.sql: orders with their lines, and an invoice for
each dispatched order. The numbers come from a fixed seed, so every build of
the demo holds the same records. The text loads into SQLite and PostgreSQL
alike (scripts/build-demo-site): plain multi-row INSERTs in one transaction.

    python3 orders.py > orders.sql
"""
import datetime
import random
import sys

SEED = 20240101
FIRST_ORDER_ID = 16       # data.sql holds orders 1-15,
FIRST_LINE_ID = 28        # their lines 1-27
FIRST_INVOICE_ID = 10     # and invoices 1-9
ROWS_PER_INSERT = 500

# (id, unit price in hellers, unit) as data.sql lists the products.
PRODUCTS = [
    (1, 48900, "ks"), (2, 25900, "ks"), (3, 34990, "ks"), (4, 129000, "ks"),
    (5, 2450, "bal"), (6, 3200, "bal"), (7, 89900, "bal"),
    (8, 21900, "bal"), (9, 14900, "bal"),
    (10, 69900, "ks"), (11, 18900, "ks"), (12, 349000, "ks"),
    (13, 459000, "ks"), (14, 99000, "ks"),
]
FURNITURE_AND_MACHINES = {4, 12, 13, 14}

# Customers 3-12 and how often each orders (the larger and the VIP ones more).
CUSTOMERS = {3: 6, 4: 2, 5: 3, 6: 2, 7: 6, 8: 1, 9: 3, 10: 1, 11: 2, 12: 5}
VIP = {3, 7, 12}

# Garden goods sell in spring: the orders of an average working day of each month.
MONTHS = [2, 3, 9, 12, 11, 7, 5, 5, 6, 5, 3, 2]

NOTES = [
    "Dodat do 10:00, odpoledne je zavřeno",
    "Před dodáním volat na mobil",
    "Složit u zadní brány",
    "Fakturu poslat e-mailem",
    "Doprava na paletě",
    "Zboží pro jarní výsadbu",
    "Vykládka rampou, řidič bez pomocníka",
    "Na dodací list uvést číslo zakázky",
    "Rozdělit dodávku na dvě části",
    "Doplnit zboží chybějící v minulé dodávce",
    "Potvrdit termín dodání telefonicky",
    "Zboží na podzimní úpravu parku",
    "Dodat ve všední den",
    "Připravit k osobnímu odběru na skladě",
    "Hnojivo zabalit zvlášť",
    "Objednávka na zahradnickou výstavu",
    "Převzít může i vrátný",
    "Platba převodem, splatnost 14 dní",
]
CANCEL_NOTES = [
    "Zákazník objednávku zrušil",
    "Zrušeno – zboží nebylo skladem",
    "Storno na žádost zákazníka",
]


def money(hellers):
    return f"{hellers // 100}.{hellers % 100:02d}"


def quote(text):
    return "NULL" if text is None else "'" + text.replace("'", "''") + "'"


def order_dates(rng):
    """Working days of 2024 and 2025, as many as the season's weight asks."""
    day = datetime.date(2024, 1, 2)
    while day.year < 2026:
        if day.weekday() < 5:
            # As many orders a day, on average, as the month's weight.
            for _ in range(sum(rng.random() < 0.5 for _ in range(2 * MONTHS[day.month - 1]))):
                yield day
        day += datetime.timedelta(days=1)


def quantity(rng, product, unit):
    if product in FURNITURE_AND_MACHINES:
        return rng.randint(1, 6)
    if unit == "bal":
        return rng.choice([5, 10, 10, 20, 20, 25, 30, 40, 50, 100])
    return rng.choice([1, 2, 3, 4, 5, 5, 6, 8, 10, 10, 12, 15, 20])


def generate(out):
    rng = random.Random(SEED)
    customers = list(CUSTOMERS)
    weights = list(CUSTOMERS.values())
    orders, lines, invoices = [], [], []
    order_id, line_id, invoice_id = FIRST_ORDER_ID, FIRST_LINE_ID, FIRST_INVOICE_ID
    per_year = {2024: 0, 2025: 0}
    invoices_per_year = {2024: 0, 2025: 0}
    for day in order_dates(rng):
        customer = rng.choices(customers, weights)[0]
        per_year[day.year] += 1
        number = f"OBJ-{day.year}-{per_year[day.year]:04d}"
        cancelled = rng.random() < 0.05
        if cancelled:
            state, note = "Stornovaná", rng.choice(CANCEL_NOTES)
        else:
            state, note = "Odeslaná", rng.choice(NOTES) if rng.random() < 0.35 else None
        orders.append(f"({order_id}, '{number}', {customer}, '{day.isoformat()}', '{state}', {quote(note)})")

        total = 0
        for product, price, unit in rng.sample(PRODUCTS, rng.choices([1, 2, 3, 4, 5], [3, 4, 3, 2, 1])[0]):
            count = quantity(rng, product, unit)
            # The VIP customers get five percent off larger quantities.
            if customer in VIP and count >= 10:
                price = price * 95 // 100
            lines.append(f"({line_id}, {order_id}, {product}, {count}, {money(price)})")
            line_id += 1
            total += count * price

        if not cancelled:
            invoices_per_year[day.year] += 1
            issued = day + datetime.timedelta(days=rng.randint(1, 4))
            due = issued + datetime.timedelta(days=14)
            with_vat = (total * 121 + 50) // 100
            # Everything is paid but a few of the last invoices.
            paid = 0 if due >= datetime.date(2025, 12, 20) and rng.random() < 0.7 else 1
            invoices.append(f"({invoice_id}, 'FV-{day.year}-{invoices_per_year[day.year]:04d}', {order_id}, "
                            f"{customer}, '{issued.isoformat()}', '{due.isoformat()}', {money(with_vat)}, {paid})")
            invoice_id += 1
        order_id += 1

    out.write("-- Generated by demo/data/orders.py; do not edit.\nBEGIN;\n")
    for table, columns, rows in (
            ("orders", "id, number, customer_id, ordered_on, state, note", orders),
            ("order_lines", "id, order_id, product_id, quantity, unit_price", lines),
            ("invoices", "id, number, order_id, customer_id, issued_on, due_on, amount, is_paid", invoices)):
        for start in range(0, len(rows), ROWS_PER_INSERT):
            out.write(f"INSERT INTO {table} ({columns}) VALUES\n  ")
            out.write(",\n  ".join(rows[start:start + ROWS_PER_INSERT]))
            out.write(";\n")
    out.write("COMMIT;\n")


if __name__ == "__main__":
    generate(sys.stdout)
