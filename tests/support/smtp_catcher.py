#!/usr/bin/python3
"""A local SMTP server that keeps every mail it receives as files.

Started by the mail tests and by the demo. It listens on a loopback port
(a free one unless --port is given), prints "PORT <n>" on standard output
(or writes <n> into the file --port-file names) once it accepts
connections, and writes each accepted mail to the folder:
<n>.eml holds the message bytes as they arrived (after SMTP's dot-unstuffing),
<n>.env the envelope, "MAIL FROM:<...>" and one "RCPT TO:<...>" per line.

--starttls CERT KEY offers STARTTLS with that certificate; --auth USER:PASSWORD
requires a login (over plain connections too); --reject-rcpt TEXT refuses
recipients that contain TEXT with a 550 reply.
"""
import argparse
import asyncio
import logging
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

# Logins over plain connections are what the authentication tests want, and
# a client that gives up on the certificate is one of the cases tested: the
# server's warnings and session tracebacks are not news.
warnings.simplefilter("ignore")
logging.getLogger("mail.log").setLevel(logging.CRITICAL)


class Keeper:
    def __init__(self, folder, reject_rcpt):
        self.folder = folder
        self.reject_rcpt = reject_rcpt
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.reject_rcpt and self.reject_rcpt in address:
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "%d" % self.count)
        with open(base + ".env.part", "w") as env:
            env.write("MAIL FROM:<%s>\n" % envelope.mail_from)
            for rcpt in envelope.rcpt_tos:
                env.write("RCPT TO:<%s>\n" % rcpt)
        with open(base + ".eml.part", "wb") as eml:
            eml.write(envelope.original_content or envelope.content)
        # The envelope appears last: a reader that sees it finds the message complete.
        os.replace(base + ".eml.part", base + ".eml")
        os.replace(base + ".env.part", base + ".env")
        try:
            print("mail %s.eml from %s to %s" % (base, envelope.mail_from, ", ".join(envelope.rcpt_tos)), flush=True)
        except OSError:
            pass  # nobody reads the log any more (the tests read only the port)
        return "250 Message accepted for delivery"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--starttls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--auth")
    parser.add_argument("--reject-rcpt")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    keeper = Keeper(args.dir, args.reject_rcpt)

    options = {"hostname": "catcher.test"}
    if args.starttls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.starttls[0], args.starttls[1])
        options["tls_context"] = context
    if args.auth:
        user, password = args.auth.split(":", 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
                  and auth_data.password.decode() == password)
            return AuthResult(success=ok, handled=False)

        options["authenticator"] = authenticator
        options["auth_required"] = True
        options["auth_require_tls"] = False

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(
        loop.create_server(lambda: SMTP(keeper, **options), "127.0.0.1", args.port))
    port = server.sockets[0].getsockname()[1]
    if args.port_file:
        with open(args.port_file + ".part", "w") as f:
            f.write("%d\n" % port)
        os.replace(args.port_file + ".part", args.port_file)
    else:
        print("PORT %d" % port, flush=True)
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
