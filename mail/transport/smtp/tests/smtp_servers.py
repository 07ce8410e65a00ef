"""SMTP servers for the session's tests: aiosmtpd with LOGIN, PLAIN and our CRAM-MD5 over plain
and implicit TLS, spooling each mail to <spool>/<first recipient>.eml (the data as received) and
.rcpt (MAIL FROM and RCPT TO addresses, one a line); and a scripted SMTP server for fault cases
that logs every command it receives to <log dir>/<case>.log."""
import hmac
import pathlib
import sys
import threading
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "net" / "tests"))
import loopback  # noqa: E402
from loopback import hold_open, recv_line  # noqa: E402

from aiosmtpd.controller import Controller  # noqa: E402
from aiosmtpd.smtp import AuthResult, LoginPassword, auth_mechanism  # noqa: E402

USER = b"mevrata"
PASSWORD = b"s3cret"


class SpoolHandler:
    def __init__(self, spool):
        self.spool = pathlib.Path(spool)
        self.spool.mkdir(parents=True, exist_ok=True)
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        name = envelope.rcpt_tos[0].replace("/", "_") if envelope.rcpt_tos else "none"
        with self.lock:
            (self.spool / f"{name}.eml").write_bytes(envelope.original_content or b"")
            (self.spool / f"{name}.rcpt").write_text(
                "\n".join([envelope.mail_from] + list(envelope.rcpt_tos)) + "\n")
        return "250 OK stored"

    @auth_mechanism("CRAM-MD5")
    async def auth_CRAM__MD5(self, server, args):
        challenge = f"<{time.time_ns()}.mevrata@localhost>".encode()
        response = await server.challenge_auth(challenge)
        if not isinstance(response, bytes) or b" " not in response:
            return AuthResult(success=False, handled=False)
        user, digest = response.rsplit(b" ", 1)
        expected = hmac.new(PASSWORD, challenge, "md5").hexdigest().encode()
        ok = user == USER and hmac.compare_digest(digest, expected)
        return AuthResult(success=ok, handled=False, auth_data=user)


def authenticator(server, session, envelope, mechanism, auth_data):
    if isinstance(auth_data, LoginPassword):
        ok = auth_data.login == USER and auth_data.password == PASSWORD
        return AuthResult(success=ok, handled=False)
    return AuthResult(success=False, handled=False)


def start_aiosmtpd(servers, spool, tls_context=None, starttls_context=None):
    """Implicit TLS with tls_context; with starttls_context a submission server that demands
    STARTTLS before anything else (AUTH included)."""
    port = loopback.free_port()
    extra = {}
    if starttls_context is not None:
        extra = {"tls_context": starttls_context, "require_starttls": True,
                 "auth_require_tls": True}
    else:
        extra = {"auth_require_tls": False}
    controller = Controller(SpoolHandler(spool), hostname="127.0.0.1", port=port,
                            ssl_context=tls_context, ready_timeout=loopback.WAIT,
                            server_hostname="localhost", authenticator=authenticator,
                            data_size_limit=256 * 1024 * 1024, **extra)
    controller.start()
    servers.cleanups.append(controller.stop)
    return port


# --- the scripted fault server --------------------------------------------------------------

class Script:
    """An SMTP dialogue: a greeting (bytes, or a callable that sends it) and replies by command
    verb; every received line is logged."""

    def __init__(self, log, greeting=b"220 fault.test ready\r\n", replies=None):
        self.log = log
        self.greeting = greeting
        self.replies = {"HELO": b"250 fault.test\r\n", "EHLO": b"250 fault.test\r\n",
                        "MAIL": b"250 sender ok\r\n", "RCPT": b"250 ok\r\n",
                        "DATA": b"354 go ahead\r\n", "QUIT": b"221 bye\r\n"}
        self.replies.update(replies or {})
        self.lock = threading.Lock()

    def record(self, line):
        with self.lock, open(self.log, "ab") as f:
            f.write(line)

    def __call__(self, conn):
        if callable(self.greeting):
            self.greeting(conn)
        else:
            conn.sendall(self.greeting)
        while True:
            line = recv_line(conn)
            if not line:
                return
            self.record(line)
            verb = line.split(b" ")[0].split(b":")[0].strip().upper().decode(errors="replace")
            reply = self.replies.get(line.strip().decode(errors="replace"),
                                     self.replies.get(verb, b"502 not here\r\n"))
            if callable(reply):
                reply = reply(line)
            if reply is None:  # the server goes away instead of answering
                self.record(b"(closed)\r\n")
                return
            conn.sendall(reply)
            if verb == "DATA" and reply.startswith(b"354"):
                data = b""
                while not data.endswith(b"\r\n.\r\n"):
                    chunk = conn.recv(65536)
                    if not chunk:
                        self.record(b"(closed in the data)\r\n")
                        return
                    data += chunk
                self.record(b"(data of %d bytes)\r\n" % len(data))
                conn.sendall(b"250 queued\r\n")
            if verb == "QUIT":
                return


def greeting_in_pieces(conn):
    for piece in (b"22", b"0-first line\r\n220-sec", b"ond line\r", b"\n220 third line\r\n"):
        conn.sendall(piece)
        time.sleep(0.15)


def long_reply(_line):
    lines = [b"250-" + (b"x" * 100) + b" %d\r\n" % i for i in range(60)]
    return b"".join(lines) + b"250 done\r\n"


def endless_greeting(conn):
    line = b"220-" + b"y" * 1020 + b"\r\n"
    end = time.monotonic() + 30
    sent = 0
    conn.settimeout(5)
    while time.monotonic() < end and sent < 64 * 1024 * 1024:
        conn.sendall(line)
        sent += len(line)
    hold_open(conn, 5)


# Hostile replies: each case a script whose replies a well-behaved session must turn into an
# error of its table (the test holds the expected code of each).
HOSTILE = {
    "BARE_GREETING": dict(greeting=b"220\r\n"),
    "EMPTY_GREETING": dict(greeting=b"\r\n\r\n\r\n", replies={}),
    "SHORT_GREETING": dict(greeting=b"2\r\n"),
    "CUT_CONTINUATION": dict(greeting=b"220-first line only\r\n"),
    "WRONG_CONTINUATION": dict(greeting=b"220-fault.test\r\n250 mixed codes\r\n"),
    "GARBAGE_GREETING": dict(greeting=b"\x00\xff\x01\x02 \r\n"),
    "EHLO_CLOSED": dict(replies={"EHLO": None}),
    "STARTTLS_REFUSED": dict(replies={"EHLO": b"250-fault.test\r\n250 STARTTLS\r\n",
                                      "STARTTLS": b"454 TLS not available now\r\n"}),
    # Agrees to STARTTLS, then never answers the handshake: its time limit ends it.
    "STARTTLS_NO_HANDSHAKE": dict(replies={"EHLO": b"250-fault.test\r\n250 STARTTLS\r\n",
                                           "STARTTLS": b"220 go ahead\r\n"}),
    "LOGIN_BARE_334": dict(replies={"AUTH": b"334\r\n"}),
    "LOGIN_EMPTY_334": dict(replies={"AUTH": b"334 \r\n"}),
    "PLAIN_BARE_334": dict(replies={"AUTH": b"334\r\n"}),
    "CRAM_BARE_334": dict(replies={"AUTH": b"334\r\n"}),
    "CRAM_CLOSED": dict(replies={"AUTH": None}),
    "MAIL_CLOSED": dict(replies={"MAIL": None}),
    "RCPT_GARBAGE": dict(replies={"RCPT": b"xyz\r\n"}),
    "DATA_CLOSED": dict(replies={"DATA": None}),
    "LONG_LINE_REPLY": dict(replies={"MAIL": b"250 " + b"z" * 70000 + b"\r\n"}),
}


def fault_cases(logdir):
    def script(name, **kw):
        return name, Script(pathlib.Path(logdir) / f"{name}.log", **kw)

    return [
        script("TWO_LINE_GREETING", greeting=b"220-fault.test first\r\n220 fault.test second\r\n"),
        script("PIECES", greeting=greeting_in_pieces, replies={"HELO": long_reply}),
        ("SILENT", hold_open),
        script("EHLO_502", replies={"EHLO": b"502 command not implemented\r\n"}),
        script("LOGIN_CAPITALS", replies={
            "AUTH": b"334 VVNFUk5BTUU6\r\n",  # "USERNAME:"
            "bWV2cmF0YQ==": b"334 UGFzc3dvcmQ6\r\n",  # "Password:"
            "czNjcmV0": b"235 accepted\r\n"}),
        script("PLAIN_DIALOGUE", replies={
            "AUTH": b"334 Username:\r\n", "mevrata": b"334 Password:\r\n",
            "s3cret": b"235 accepted\r\n"}),
        script("RCPT", replies={
            "RCPT TO:<forward@fault.test>": b"251 user not local; will forward\r\n",
            "RCPT TO:<nobody@fault.test>": b"550 no such user here\r\n"}),
        script("QUIT_WRONG", replies={"QUIT": b"500 what?\r\n"}),
        script("DATA_ABORT"),
        ("ENDLESS", endless_greeting),
        script("INJECTION"),
    ] + [script(name, **kw) for name, kw in HOSTILE.items()]
