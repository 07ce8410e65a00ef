#!/usr/bin/python3
"""Starts the SMTP session's loopback servers (aiosmtpd plain and TLS, the proxy daemons, the
scripted fault cases), runs the test executable natively or under Wine (--wine 32|64) with their
ports in the environment, and stops everything it started.

   run_smtp_tests.py EXE REPORT.xml WORKDIR [--wine 32|64]"""
import argparse
import pathlib
import shutil
import sys

import smtp_servers
from smtp_servers import loopback

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "net" / "tests"))
import run_net_tests  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("report")
    ap.add_argument("workdir")
    ap.add_argument("--wine")
    args = ap.parse_args()

    work = pathlib.Path(args.workdir)
    for sub in ("spool", "faults"):
        shutil.rmtree(work / sub, ignore_errors=True)
        (work / sub).mkdir(parents=True)
    servers = loopback.Servers(work)
    path = lambda p: loopback.to_program_path(p, args.wine)  # noqa: E731
    try:
        env = {"NALVI_TEST_SPOOL": path(work / "spool"), "NALVI_TEST_FAULT_LOG": path(work / "faults")}
        smtp = smtp_servers.start_aiosmtpd(servers, work / "spool")
        smtps = smtp_servers.start_aiosmtpd(servers, work / "spool", servers.server_ssl_context())
        submission = smtp_servers.start_aiosmtpd(servers, work / "spool",
                                                 starttls_context=servers.server_ssl_context())
        env["NALVI_TEST_SUBMISSION_PORT"] = str(submission)
        env["NALVI_TEST_SMTP_PORT"] = str(smtp)
        env["NALVI_TEST_SMTPS_PORT"] = str(smtps)
        env["NALVI_TEST_CERT"] = path(servers.certificate()[0])
        for name, handler in smtp_servers.fault_cases(work / "faults"):
            env[f"NALVI_TEST_FAULT_{name}_PORT"] = str(servers.listen(handler))
        env["NALVI_TEST_FAULT_SOCKS4_SILENT_PORT"] = str(
            servers.listen(run_net_tests.socks4_silent))
        env["NALVI_TEST_DANTE_PORT"] = str(servers.danted())
        env["NALVI_TEST_MICROSOCKS_PORT"] = str(servers.microsocks())
        env["NALVI_TEST_MICROSOCKS_AUTH_PORT"] = str(servers.microsocks("mevrata", "s3cret"))
        env["NALVI_TEST_TINYPROXY_PORT"] = str(servers.tinyproxy([smtp, smtps]))
        env["NALVI_TEST_TINYPROXY_AUTH_PORT"] = str(
            servers.tinyproxy([smtp, smtps], "mevrata", "s3cret"))
        return loopback.run_gtest(args.exe, args.report, env, args.wine)
    finally:
        servers.stop_all()


if __name__ == "__main__":
    sys.exit(main())
