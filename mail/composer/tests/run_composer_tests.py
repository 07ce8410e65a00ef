#!/usr/bin/python3
"""Runs the composer's program test under Wine with loopback SMTP servers (aiosmtpd plain and
TLS, and a scripted server that refuses the sender), then checks the mail the composer delivered:
the Tamil subject and body, sender and Reply-To, recipients, and both attachments byte for byte.
Those checks are added to the test executable's report as cases of their own.

   run_composer_tests.py EXE REPORT.xml WORKDIR [--wine 32|64]"""
import argparse
import email
import email.header
import email.policy
import pathlib
import shutil
import sys
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "transport" / "smtp" / "tests"))
import smtp_servers  # noqa: E402
from smtp_servers import loopback  # noqa: E402

SUBJECT = "\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD \u2014 test"
BODY = "\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD \u0BAE\u0B9F\u0BB2\u0BCD\r\nsecond line"
ATTACHMENTS = {"attach-1.bin": bytes(range(256)) * 40 + b"\r\n.\r\n",
               "attach-2.txt": "தமிழ் கோப்பு\n.\nend".encode()}


def slow_greeting(conn):
    """A server that takes a few seconds to greet, so that a send stays in progress."""
    time.sleep(4)
    conn.sendall(b"220 slow.test ready\r\n")


def check_mail(spool, recipient, expect_auth_free=False):
    raw = (spool / f"{recipient}.eml").read_bytes()
    # Every line within the limits, and nothing the strict parser calls a defect.
    for line in raw.split(b"\r\n"):
        assert len(line) <= 998, f"a line of {len(line)} octets"
    strict = email.message_from_bytes(raw, policy=email.policy.strict)
    for part in strict.walk():
        for key in part.keys():
            str(part[key])
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    assert str(msg["Subject"]) == SUBJECT, repr(str(msg["Subject"]))
    assert msg["From"].addresses[0].addr_spec == "kavi@example.test", msg["From"]
    assert msg["From"].addresses[0].display_name == "Kavi", msg["From"]
    assert msg["Reply-To"].addresses[0].addr_spec == "kavi@example.test", msg["Reply-To"]
    to = [a.addr_spec for a in msg["To"].addresses]
    assert to == [recipient, "second@example.test"], to
    assert [a.addr_spec for a in msg["Cc"].addresses] == ["cc@example.test"]
    header = raw.split(b"\r\n\r\n", 1)[0]
    assert b"hidden@" not in header, "a blind copy shows in the header"
    rcpt = (spool / f"{recipient}.rcpt").read_text().split()
    assert rcpt == ["kavi@example.test", recipient, "second@example.test", "cc@example.test",
                    "hidden@example.test"], rcpt
    body = msg.get_body(preferencelist=("plain",))
    assert body.get_content_charset() == "utf-8", body.get_content_charset()
    text = body.get_content().replace("\r\n", "\n").rstrip("\n")
    assert text == BODY.replace("\r\n", "\n"), repr(text)
    got = {}
    for part in msg.iter_attachments():
        got[part.get_filename()] = part.get_payload(decode=True)
    assert got == ATTACHMENTS, sorted(got)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("report")
    ap.add_argument("workdir")
    ap.add_argument("--wine")
    args = ap.parse_args()

    work = pathlib.Path(args.workdir)
    shutil.rmtree(work, ignore_errors=True)
    (work / "spool").mkdir(parents=True)
    (work / "files").mkdir()
    for name, data in ATTACHMENTS.items():
        (work / "files" / name).write_bytes(data)
    servers = loopback.Servers(work)
    path = lambda p: loopback.to_program_path(p, args.wine)  # noqa: E731
    try:
        env = {"NALVI_TEST_WORK": path(work / "files")}
        env["NALVI_TEST_SMTP_PORT"] = str(smtp_servers.start_aiosmtpd(servers, work / "spool"))
        env["NALVI_TEST_SMTPS_PORT"] = str(
            smtp_servers.start_aiosmtpd(servers, work / "spool", servers.server_ssl_context()))
        env["NALVI_TEST_SUBMISSION_PORT"] = str(smtp_servers.start_aiosmtpd(
            servers, work / "spool", starttls_context=servers.server_ssl_context()))
        refuse = smtp_servers.Script(work / "refuse.log",
                                     replies={"MAIL": b"550 sender refused\r\n"})
        env["NALVI_TEST_FAULT_PORT"] = str(servers.listen(refuse))
        slow = smtp_servers.Script(work / "slow.log", greeting=slow_greeting)
        env["NALVI_TEST_SLOW_PORT"] = str(servers.listen(slow))
        code = loopback.run_gtest(args.exe, args.report, env, args.wine)
    finally:
        servers.stop_all()

    spool = work / "spool"
    results = []
    for name, recipient in (("ReceivedOverPlain", "plain@example.test"),
                            ("ReceivedOverSsl", "ssl@example.test"),
                            ("ReceivedAfterLogin", "login@example.test"),
                            ("ReceivedWithoutCredentials", "nologin@example.test"),
                            ("ReceivedOverStartTls", "starttls@example.test")):
        try:
            check_mail(spool, recipient)
            results.append((name, None))
            print(f"[       OK ] ReceivedMail.{name}")
        except Exception as e:  # each mail is its own case
            results.append((name, f"{type(e).__name__}: {e}"))
            print(f"[  FAILED  ] ReceivedMail.{name}: {e}")
    for name, recipient in (("NothingSentForBadPort", "never@example.test"),
                            ("NothingStoredWhenRefused", "refused@example.test"),
                            ("NothingStoredWhenCancelled", "cancelled@example.test"),
                            ("NothingStoredForUnverifiedServer", "unverified@example.test")):
        ok = not (spool / f"{recipient}.eml").exists()
        results.append((name, None if ok else "a mail arrived"))

    try:
        tree = ET.parse(args.report)
        root = tree.getroot()
    except (ET.ParseError, OSError):
        root = ET.Element("testsuites")
        tree = ET.ElementTree(root)
        code = code or 1
    suite = ET.SubElement(root, "testsuite", name="ReceivedMail", tests=str(len(results)))
    for name, failure in results:
        case = ET.SubElement(suite, "testcase", name=name, status="run", result="completed",
                             classname="ReceivedMail")
        if failure:
            ET.SubElement(case, "failure", message=failure)
    tree.write(args.report, encoding="UTF-8", xml_declaration=True)
    failed = sum(1 for _, failure in results if failure)
    return 1 if code or failed else 0


if __name__ == "__main__":
    sys.exit(main())
