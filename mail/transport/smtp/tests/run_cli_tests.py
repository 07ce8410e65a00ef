#!/usr/bin/python3
"""mevrata-send against loopback servers: what it sends is what --render-only prints (apart
from the boundaries and the date, fresh in each run), bcc recipients get RCPT TO and appear in no
header, and each connection path (TLS, SOCKS 4 and 5, HTTP CONNECT) delivers. Writes a
GoogleTest-style report so that each case counts.

   run_cli_tests.py EXE REPORT.xml WORKDIR [--wine 32|64]"""
import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import time
import xml.sax.saxutils

import smtp_servers
from smtp_servers import loopback

ROOT = pathlib.Path(__file__).resolve().parents[4]
UUID = re.compile(rb"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")
DATE = re.compile(rb"\r\nDate: [^\r]*\r\n")


def normalise(data):
    return DATE.sub(b"\r\nDate: X\r\n", UUID.sub(b"BOUNDARY", data))


def unstuff(data):
    return re.sub(rb"(^|\r\n)\.", rb"\1", data)


class Cli:
    def __init__(self, exe, wine):
        self.exe = exe
        self.wine = wine

    def path(self, p):
        return loopback.to_program_path(p, self.wine)

    def run(self, args, env=None):
        argv = [str(self.exe), *args]
        if self.wine:
            argv = [str(ROOT / "scripts" / "wine-run"), self.wine, *argv]
        full = dict(os.environ)
        full.update(env or {})
        p = subprocess.run(argv, capture_output=True, env=full, timeout=120)
        return p.returncode, p.stdout, p.stderr.decode(errors="replace").replace("\r", "")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("report")
    ap.add_argument("workdir")
    ap.add_argument("--wine")
    args = ap.parse_args()

    work = pathlib.Path(args.workdir)
    shutil.rmtree(work / "spool", ignore_errors=True)
    (work / "spool").mkdir(parents=True)
    servers = loopback.Servers(work)
    cli = Cli(args.exe, args.wine)
    results = []

    def case(name, fn):
        t0 = time.monotonic()
        try:
            fn()
            results.append((name, None))
            print(f"[       OK ] {name} ({time.monotonic() - t0:.1f} s)")
        except Exception as e:  # one failing case does not stop the others
            results.append((name, f"{type(e).__name__}: {e}"))
            print(f"[  FAILED  ] {name}: {e}")

    try:
        smtp = smtp_servers.start_aiosmtpd(servers, work / "spool")
        smtps = smtp_servers.start_aiosmtpd(servers, work / "spool", servers.server_ssl_context())
        submission = smtp_servers.start_aiosmtpd(servers, work / "spool",
                                                 starttls_context=servers.server_ssl_context())
        silent = servers.listen(loopback.hold_open)
        connections = []
        untouched = servers.listen(lambda conn: connections.append(1))
        dante = servers.danted()
        socks5 = servers.microsocks("mevrata", "s3cret")
        http = servers.tinyproxy([smtp, smtps])

        body = work / "body.txt"
        body.write_bytes(".first line starts with a dot\r\nsecond line\n.\nதமிழ் வரி\rlast".encode())
        attachment = work / "data.bin"
        attachment.write_bytes(bytes(range(256)) * 300 + b"\r\n.\r\n")
        env = {"MEVRATA_TEST_PASSWORD": "s3cret", "MEVRATA_WRONG_PASSWORD": "nope"}

        def message_args(name):
            return ["--from", "Sender Name <sender@example.test>",
                    "--to", f"to-{name}@example.test; Second <second@example.test>",
                    "--cc", "cc@example.test", "--bcc", "hidden@example.test, h2@example.test",
                    "--subject", "வணக்கம் — a test", "--body-file", cli.path(body),
                    "--attach", cli.path(attachment)]

        def send_and_compare(name, connection):
            code, rendered, err = cli.run(message_args(name) + ["--render-only"], env)
            assert code == 0, err
            assert rendered.endswith(b"\r\n") and b"\r\n..first line" in rendered
            code, out, err = cli.run(["--port", str(connection.pop(0))] + connection +
                                     message_args(name), env)
            assert code == 0, f"exit {code}: {err}"
            received = (work / "spool" / f"to-{name}@example.test.eml").read_bytes()
            assert normalise(received) == normalise(unstuff(rendered)), "received != rendered"
            rcpt = (work / "spool" / f"to-{name}@example.test.rcpt").read_text().split()
            assert rcpt == ["sender@example.test", f"to-{name}@example.test",
                            "second@example.test", "cc@example.test", "hidden@example.test",
                            "h2@example.test"], rcpt
            header = received.split(b"\r\n\r\n", 1)[0]
            assert b"hidden@" not in header and b"h2@" not in header and b"Bcc" not in header

        login = ["--user", "mevrata", "--password-env", "MEVRATA_TEST_PASSWORD"]
        case("plain_login", lambda: send_and_compare(
            "plain_login", [smtp, "--host", "127.0.0.1", "--auth", "login"] + login))
        case("tls_no_verify_plain", lambda: send_and_compare(
            "tls_no_verify_plain",
            [smtps, "--host", "127.0.0.1", "--ssl", "--no-verify", "--auth", "plain"] + login))
        case("socks4_none", lambda: send_and_compare(
            "socks4_none", [smtp, "--host", "127.0.0.1", "--proxy", f"socks4://127.0.0.1:{dante}"]))
        case("socks5_user_cram", lambda: send_and_compare(
            "socks5_user_cram",
            [smtp, "--host", "localhost", "--auth", "cram-md5",
             "--proxy", f"socks5://mevrata:s3cret@127.0.0.1:{socks5}"] + login))
        case("http_tls_login", lambda: send_and_compare(
            "http_tls_login",
            [smtps, "--host", "127.0.0.1", "--ssl", "--no-verify", "--auth", "login",
             "--proxy", f"http://127.0.0.1:{http}"] + login))

        def expect_failure(args, text):
            argv = ["--host", "127.0.0.1"] + args + message_args("fails")
            code, _, err = cli.run(argv, env)
            if code != 0 and not err.strip():
                # Under Wine a console program's short error output is now and then lost on
                # its way to the pipe: run it once more before judging.
                code, _, err = cli.run(argv, env)
            assert code != 0, "succeeded"
            assert text in err, f"exit {code}, error output: {err!r}"

        # Port 587 as many providers offer it: STARTTLS demanded before AUTH.
        cert = cli.path(servers.certificate()[0])
        case("starttls_login", lambda: send_and_compare(
            "starttls_login", [submission, "--host", "localhost", "--auth", "login",
                               "--ca-file", cert, "--starttls", "require"] + login))
        case("starttls_no_verify_cram", lambda: send_and_compare(
            "starttls_no_verify_cram", [submission, "--host", "127.0.0.1", "--auth", "cram-md5",
                                        "--no-verify"] + login))
        case("starttls_self_signed_refused", lambda: expect_failure(
            ["--port", str(submission), "--auth", "login"] + login, "certificate verify failed"))
        case("starttls_never_refused_by_server", lambda: expect_failure(
            ["--port", str(submission), "--auth", "login", "--starttls", "never"] + login,
            "530"))
        case("socks5_password_from_environment", lambda: send_and_compare(
            "socks5_password_from_environment",
            [smtp, "--host", "127.0.0.1", "--proxy", f"socks5://mevrata@127.0.0.1:{socks5}",
             "--proxy-password-env", "MEVRATA_TEST_PASSWORD"]))

        def silent_times_out():
            t0 = time.monotonic()
            expect_failure(["--port", str(silent), "--timeout", "2"],
                           "Timed out: the server did not answer within the time limit")
            assert time.monotonic() - t0 < 30, "took too long"

        case("silent_server_times_out", silent_times_out)

        def injection_refused():
            code, _, err = cli.run(["--host", "127.0.0.1", "--port", str(untouched),
                                    "--from", "a@example.test",
                                    "--to", "x@y>\r\nRCPT TO:<evil@z"], env)
            assert code != 0, "succeeded"
            assert "Invalid character" in err, err
            time.sleep(0.3)
            assert not connections, "a connection was made"

        case("line_break_in_address_refused", injection_refused)
        case("tls_self_signed_refused", lambda: expect_failure(
            ["--port", str(smtps), "--ssl", "--auth", "login"] + login,
            "certificate verify failed"))
        case("wrong_password", lambda: expect_failure(
            ["--port", str(smtp), "--auth", "login", "--user", "mevrata",
             "--password-env", "MEVRATA_WRONG_PASSWORD"],
            "Unexpected AUTH LOGIN password response, Last Response: 535"))
        case("missing_attachment", lambda: expect_failure(
            ["--port", str(smtp), "--attach", cli.path(work / "no-such-file")],
            "Failed to get body of body part"))
    finally:
        servers.stop_all()

    with open(args.report, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<testsuites>\n'
                f'<testsuite name="MevrataSend" tests="{len(results)}">\n')
        for name, failure in results:
            f.write(f'<testcase name="{name}" status="run" result="completed">')
            if failure:
                f.write(f'<failure message={xml.sax.saxutils.quoteattr(failure)}/>')
            f.write("</testcase>\n")
        f.write("</testsuite>\n</testsuites>\n")
    failed = sum(1 for _, failure in results if failure)
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
