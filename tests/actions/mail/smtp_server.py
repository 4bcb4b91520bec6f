"""A local SMTP server for the mail tests, run by the system's Python (aiosmtpd).

Every message it accepts is written to OUT as one JSON file, parsed: envelope, login, whether
the exchange was encrypted, the header names and values as sent, the decoded subject, the body
text and the attachments in order. It prints its port once it listens and stops on SIGTERM.
"""

import argparse
import base64
import email
import email.policy
import json
import os
import signal
import socket
import ssl

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

parser = argparse.ArgumentParser()
parser.add_argument("out")
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--user")
parser.add_argument("--password")
args = parser.parse_args()


class Recorder:
    def __init__(self):
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        body = message.get_body(preferencelist=("plain",))
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": session.auth_data.login.decode() if session.authenticated and session.auth_data else None,
            "tls": session.ssl is not None,
            "headers": [[name, str(value)] for name, value in message.raw_items()],
            "subject": str(message["subject"]) if message["subject"] is not None else None,
            "body": body.get_content() if body is not None else None,
            "body_type": body.get("content-type") if body is not None else None,
            "attachments": [
                {"name": part.get_filename(), "data": base64.b64encode(part.get_payload(decode=True)).decode()}
                for part in message.iter_attachments()
            ],
        }
        self.count += 1
        path = os.path.join(args.out, "message-%03d.json" % self.count)
        with open(path + ".part", "w") as out:
            json.dump(record, out)
        os.rename(path + ".part", path)  # whole before the client hears 250
        return "250 OK"


def authenticate(server, session, envelope, mechanism, auth_data):
    good = auth_data.login.decode() == args.user and auth_data.password.decode() == args.password
    return AuthResult(success=good, handled=False, auth_data=auth_data if good else None)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


options = {}
if args.cert:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    options.update(tls_context=context, require_starttls=True)
if args.user is not None:
    options.update(authenticator=authenticate, auth_required=True, auth_require_tls=bool(args.cert))

# Blocked before the server thread starts, so that only sigwait below receives them.
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})
port = free_port()
controller = Controller(Recorder(), hostname="127.0.0.1", port=port, **options)
controller.start()
print(port, flush=True)
signal.sigwait({signal.SIGTERM, signal.SIGINT})
controller.stop()
