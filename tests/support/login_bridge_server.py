#!/usr/bin/env python3
"""A login bridge for the tests, on 127.0.0.1 and the port given.

It answers GET /bridge?t=TOKEN by the token, each token one kind of answer
the portal must cope with. The query must hold exactly the one parameter t;
anything else (a token that spilled into more parameters) is answered with
err 1. Every query received is appended to the file given second, one line
each, so that tests can see what the portal asked.

    login_bridge_server.py PORT QUERY_LOG
"""
import http.server
import json
import sys
import time
import urllib.parse


def ok(user):
    return json.dumps({"err": 0, "value": user, "info": "from the test bridge"}).encode()


ANSWERS = {
    "jan": ok("jan"),
    "eva": ok("eva"),
    "a&b c": ok("jan"),
    "err1": json.dumps({"err": 1, "value": "jan"}).encode(),
    "noerr": json.dumps({"value": "jan"}).encode(),
    "errtext": json.dumps({"err": "0", "value": "jan"}).encode(),
    "nobody": ok("nobody"),
    "empty": ok(""),
    "array": json.dumps([{"err": 0, "value": "jan"}]).encode(),
    "bom": b"\xef\xbb\xbf" + ok("jan"),
    "utf16": b"\xff\xfe" + ok("jan").decode().encode("utf-16-le"),
    "nonjson": b"<html><body>jan</body></html>",
    "trailing": ok("jan") + b" x",
    # Valid JSON naming jan, but over 1 MiB.
    "huge": json.dumps({"err": 0, "value": "jan", "info": "x" * (1 << 21)}).encode(),
}


class Bridge(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        with open(sys.argv[2], "a", encoding="utf-8") as log:
            log.write(url.query + "\n")
        fields = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        token = fields["t"][0] if list(fields) == ["t"] and len(fields["t"]) == 1 else None
        if token == "slow":
            time.sleep(4)
            token = "jan"
        if token == "redirect":
            # To a correct answer elsewhere; the redirect itself says nothing.
            self.send_response(302)
            self.send_header("Location", "http://localhost:%s/bridge?t=jan" % sys.argv[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        unannounced = token == "hugestream"
        body = ANSWERS.get("huge" if unannounced else token, json.dumps({"err": 1}).encode())
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        if not unannounced:  # else the body ends where the connection does
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the portal stopped reading a too large answer

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer.allow_reuse_address = True
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Bridge).serve_forever()
