#!/usr/bin/env python3
"""End-to-end speed of the demo portal behind lighttpd, driven by wrk.

Builds the demo portal's folder, serves it with lighttpd on a free loopback
port (scripts/serve, the shipped configuration), and serves a bare "hello"
CGI program linked like tessaro.cgi from a second folder the same way. Logs
in as the salesperson, then drives each page with wrk at 1 and 2
connections for a bounded time and prints requests per second, p50 and p99
latency, and each page's ratio to the bare CGI measured in the same run.

    bench/e2e_bench.py BUILD [SECONDS]

The list page is the salesperson's orders sorted by one column, 1,000 of
them: this benchmark's own copy of the demo database keeps the newest 1,000
orders (or is topped up with generated ones when the demo has fewer); the
figures say how many rows the list had.
"""
import http.client
import os
import re
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.parse

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ORDERS = "{DE000004-0000-4000-8000-000000000004}"
PRODUCTS = "{DE000004-0000-4000-8000-000000000005}"
LIST_ROWS = 1000


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, seconds=15):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return
        except OSError:
            time.sleep(0.1)
    raise RuntimeError(f"nothing listens on port {port}")


def serve(folder, run_dir):
    port = free_port()
    process = subprocess.Popen([os.path.join(SOURCE, "scripts", "serve"), folder, str(port), "--foreground",
                                "--run-dir", run_dir], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for_port(port)
    return process, port


def orders_to(database, wanted):
    """Makes the benchmark's own copy of the demo database hold exactly WANTED
    orders: generated ones are added when the demo has fewer, the oldest (with
    their lines and invoices) removed when it has more."""
    db = sqlite3.connect(database)
    (count,) = db.execute("SELECT COUNT(*) FROM orders").fetchone()
    if count > wanted:
        keep = "SELECT id FROM orders ORDER BY ordered_on DESC, id DESC LIMIT ?"
        for table, column in (("invoices", "order_id"), ("order_lines", "order_id"), ("orders", "id")):
            db.execute(f"DELETE FROM {table} WHERE {column} NOT IN ({keep})", (wanted,))
    customers = [row[0] for row in db.execute("SELECT id FROM customers")]
    states = ["Nová", "Vyřizuje se", "Odeslaná", "Stornovaná"]
    (next_id,) = db.execute("SELECT COALESCE(MAX(id), 0) + 1 FROM orders").fetchone()
    rows = []
    for n in range(max(0, wanted - count)):
        i = next_id + n
        rows.append((i, f"OBJ-2025-{i:04d}", customers[(i * 7) % len(customers)],
                     f"2025-{1 + i % 12:02d}-{1 + (i * 3) % 28:02d}", states[(i * 5) % len(states)], None))
    db.executemany("INSERT INTO orders (id, number, customer_id, ordered_on, state, note) VALUES (?,?,?,?,?,?)",
                   rows)
    db.commit()
    (count,) = db.execute("SELECT COUNT(*) FROM orders").fetchone()
    db.close()
    return count


def request(port, method, path, body=None, cookie=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    headers = {}
    if body is not None:
        headers["Content-Type"] = "application/x-www-form-urlencoded"
    if cookie:
        headers["Cookie"] = cookie
    connection.request(method, path, body=body, headers=headers)
    response = connection.getresponse()
    data = response.read()
    cookies = [v.split(";", 1)[0] for k, v in response.getheaders() if k.lower() == "set-cookie"]
    connection.close()
    return response.status, data.decode("utf-8", "replace"), cookies


def log_in(port, username, password):
    """Asks for the main page, posts the login form it answers with (to the
    address the form names, with the session cookie), and returns the
    cookies the login gave."""
    jar = {}

    def keep(cookies):
        for c in cookies:
            name, _, value = c.partition("=")
            jar[name] = value

    _, page, cookies = request(port, "GET", "/tessaro.cgi/main")
    keep(cookies)
    action = re.search(r'<form[^>]*action="([^"]+)"', page).group(1).replace("&amp;", "&")
    action = "/" + action.split("://", 1)[-1].split("/", 1)[-1] if "://" in action else action
    form = urllib.parse.urlencode({"USRNAME": username, "PSWD": password, "logdest": "/main", "logqry": ""})
    _, _, cookies = request(port, "POST", action, form, "; ".join(f"{k}={v}" for k, v in jar.items()))
    keep(cookies)
    if "ZNKCGIUSERID" not in jar:
        raise RuntimeError("the demo login did not give a user cookie")
    return "; ".join(f"{k}={v}" for k, v in jar.items())


def first_link(port, path, cookie, pattern):
    _, page, _ = request(port, "GET", path, cookie=cookie)
    match = re.search(pattern, page, re.I)
    if not match:
        raise RuntimeError(f"no link like {pattern} on {path}")
    return "/tessaro.cgi" + match.group(1).replace("&amp;", "&")


def wrk(port, path, cookie, connections, seconds):
    command = ["wrk", "-t", str(connections), "-c", str(connections), "-d", f"{seconds}s", "--latency",
               "--timeout", "10s"]
    if cookie:
        command += ["-H", f"Cookie: {cookie}"]
    command.append(f"http://127.0.0.1:{port}{path}")
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout

    def latency(percent):
        m = re.search(rf"^\s*{percent}%\s+([\d.]+)(us|ms|s)\s*$", out, re.M)
        if not m:
            return float("nan")
        return float(m.group(1)) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[m.group(2)]

    rps = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    bad = re.search(r"Non-2xx or 3xx responses:\s+(\d+)", out)
    if bad:
        raise RuntimeError(f"{path}: {bad.group(1)} error responses")
    return rps, latency(50), latency(99)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    if not shutil.which("wrk"):
        sys.exit("wrk is missing (scripts/install-deps installs it)")
    work = tempfile.mkdtemp(prefix="tessaro-e2e-bench-")
    processes = []
    try:
        site = os.path.join(work, "site")
        subprocess.run([os.path.join(SOURCE, "scripts", "build-demo-site"), build, site], check=True,
                       stdout=subprocess.DEVNULL)
        rows = orders_to(os.path.join(site, "data", "demo.db"), LIST_ROWS)
        hello = os.path.join(work, "hello")
        os.makedirs(hello)
        shutil.copy(os.path.join(build, "bench", "hello_cgi"), os.path.join(hello, "tessaro.cgi"))
        portal, portal_port = serve(site, os.path.join(work, "run-portal"))
        bare, bare_port = serve(hello, os.path.join(work, "run-hello"))
        processes += [portal, bare]

        cookie = log_in(portal_port, "kriz", "obchod")
        # The order-date filter spans every order (its default is the current year).
        list_path = "/tessaro.cgi/ShowList?" + urllib.parse.urlencode(
            {"ID": ORDERS, "OD": "1.1.2000", "DO": "31.12.2099", "sort_by0": "number"})
        pages = [
            ("bare hello CGI", bare_port, "/tessaro.cgi/", None),
            ("login page", portal_port, "/tessaro.cgi/main", None),
            ("main page", portal_port, "/tessaro.cgi/main", cookie),
            (f"list, first page of {rows} rows, sorted", portal_port, list_path, cookie),
            ("detail page", portal_port, first_link(portal_port, list_path, cookie, r'href="[^"]*?(/ShowDetail\?[^"]+)"'),
             cookie),
            ("thumbnail", portal_port, first_link(portal_port, "/tessaro.cgi/ShowList?ID=" + urllib.parse.quote(PRODUCTS),
                                                  cookie, r'src="[^"]*?(/ShowImg\?[^"]+)"'), cookie),
        ]
        print(f"{'page':40} {'conn':>4} {'req/s':>9} {'p50 ms':>8} {'p99 ms':>8} {'ratio':>6}")
        bare_rps = {}
        for name, port, path, page_cookie in pages:
            for connections in (1, 2):
                rps, p50, p99 = wrk(port, path, page_cookie, connections, seconds)
                if port == bare_port:
                    bare_rps[connections] = rps
                ratio = rps / bare_rps[connections] if bare_rps.get(connections) else float("nan")
                print(f"{name:40} {connections:>4} {rps:>9.1f} {p50:>8.2f} {p99:>8.2f} {ratio:>6.2f}", flush=True)
    finally:
        for p in processes:
            p.terminate()
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
