#!/usr/bin/python3
"""A real SMTP server on loopback for the mail tests (aiosmtpd).

Usage: smtp_server.py OUTDIR [--tls CERT KEY] [--auth USER PASS] [--port N] [--host ADDRESS]
Prints "PORT <n>" when it listens; stops when stdin closes. Every accepted message is written to
OUTDIR/<n>.json: envelope, whether STARTTLS was used, the subject, the Date header as sent and the
instant Python's RFC 5322 parser reads from it (null when it cannot), the decoded text body and
every attachment (file name, content type, base64 of the bytes).
"""
import base64, json, logging, os, socket, ssl, sys, warnings
from email import policy, utils
from email.parser import BytesParser
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

warnings.simplefilter("ignore")
logging.disable(logging.CRITICAL)
out = sys.argv[1]
args = sys.argv[2:]
tls = None
auth = None
port = 0
host = "127.0.0.1"
while args:
    if args[0] == "--tls":
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(args[1], args[2])
        args = args[3:]
    elif args[0] == "--auth":
        auth = (args[1].encode(), args[2].encode())
        args = args[3:]
    elif args[0] == "--host":
        host = args[1]
        args = args[2:]
    elif args[0] == "--port":
        port = int(args[1])
        args = args[2:]
    else:
        sys.exit("unknown argument " + args[0])


def epoch(date):
    try:
        parsed = utils.parsedate_to_datetime(date)
        return parsed.timestamp() if parsed.tzinfo is not None else None
    except (TypeError, ValueError, OverflowError):
        return None


class Handler:
    count = 0

    async def handle_DATA(self, server, session, envelope):
        msg = BytesParser(policy=policy.default).parsebytes(envelope.original_content or envelope.content)
        body = msg.get_body(preferencelist=("plain",))
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "authenticated": bool(getattr(session, "authenticated", False)),
            "subject": str(msg["subject"]),
            "to": str(msg["to"]),
            "from": str(msg["from"]),
            "date": str(msg["date"]),
            "date_epoch": epoch(str(msg["date"])),
            "body": body.get_content() if body is not None else "",
            "body_charset": body.get_content_charset() if body is not None else "",
            "attachments": [
                {"filename": p.get_filename(), "content_type": p.get_content_type(),
                 "b64": base64.b64encode(p.get_payload(decode=True)).decode()}
                for p in msg.iter_attachments()
            ],
        }
        Handler.count += 1
        path = os.path.join(out, "%d.json" % Handler.count)
        with open(path + ".tmp", "w") as f:
            json.dump(record, f)
        os.rename(path + ".tmp", path)
        return "250 OK"


def authenticator(server, session, envelope, mechanism, data):
    ok = isinstance(data, LoginPassword) and (data.login, data.password) == auth
    return AuthResult(success=ok, handled=False)


if port == 0:
    s = socket.socket()
    s.bind((host, 0))
    port = s.getsockname()[1]
    s.close()
kwargs = {}
if tls:
    kwargs.update(tls_context=tls, require_starttls=True)
if auth:
    kwargs.update(authenticator=authenticator, auth_required=True, auth_require_tls=tls is not None)
controller = Controller(Handler(), hostname=host, port=port, **kwargs)
controller.start()
print("PORT %d" % port, flush=True)
sys.stdin.read()
controller.stop()
