#!/usr/bin/python3
"""Starts the loopback servers of the connection layer's tests, runs the test executable
(natively, or under Wine with --wine 32|64) with their ports in the environment, and stops
every server it started.

   run_net_tests.py EXE REPORT.xml WORKDIR [--wine 32|64]"""
import argparse
import sys
import time

import loopback
from loopback import hold_open, recv_exact


def banner(c):
    c.sendall(b"220 banner\r\n")
    hold_open(c)


def closer(c):
    pass  # closes at once


def socks4_reject(c):
    recv_exact(c, 9)
    c.sendall(bytes([0, 91, 0, 0, 0, 0, 0, 0]))
    hold_open(c, 5)


def socks4_silent(c):
    recv_exact(c, 9)
    hold_open(c)


def socks5_method2(c):
    recv_exact(c, 3)
    c.sendall(b"\x05\x02")
    hold_open(c, 5)


def socks5_request(c):
    recv_exact(c, 3)
    c.sendall(b"\x05\x00")
    head = recv_exact(c, 4)
    if head[3] == 1:
        recv_exact(c, 6)
    else:
        recv_exact(c, recv_exact(c, 1)[0] + 2)


def socks5_atyp(c):
    socks5_request(c)
    c.sendall(b"\x05\x00\x00\x09\x00\x00")
    hold_open(c, 5)


def socks5_split(c):
    socks5_request(c)
    reply = b"\x05\x00\x00\x03\x09localhost\x00\x19"
    c.sendall(reply[:6])
    time.sleep(0.3)
    c.sendall(reply[6:] + b"220 after socks\r\n")
    hold_open(c, 5)


def tls_banner(c):
    c.sendall(b"220 tls\r\n")
    hold_open(c, 10)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("report")
    ap.add_argument("workdir")
    ap.add_argument("--wine")
    args = ap.parse_args()

    servers = loopback.Servers(args.workdir)
    try:
        env = {}
        for name, handler in [("SILENT", hold_open), ("CLOSER", closer), ("BANNER", banner),
                              ("FAULT_SOCKS4_REJECT", socks4_reject),
                              ("FAULT_SOCKS4_SILENT", socks4_silent),
                              ("FAULT_SOCKS5_METHOD2", socks5_method2),
                              ("FAULT_SOCKS5_ATYP", socks5_atyp),
                              ("FAULT_SOCKS5_SPLIT", socks5_split)]:
            env[f"NALVI_TEST_{name}_PORT"] = str(servers.listen(handler))
        banner_port = int(env["NALVI_TEST_BANNER_PORT"])
        env["NALVI_TEST_TLS_PORT"] = str(servers.listen(tls_banner, servers.server_ssl_context()))
        cert, _ = servers.certificate()
        env["NALVI_TEST_CERT"] = loopback.to_program_path(cert, args.wine)
        other = ("mail.example.invalid", "DNS:mail.example.invalid")
        env["NALVI_TEST_TLS_OTHER_PORT"] = str(
            servers.listen(tls_banner, servers.server_ssl_context(*other)))
        env["NALVI_TEST_CERT_OTHER"] = loopback.to_program_path(
            servers.certificate(*other)[0], args.wine)
        env["NALVI_TEST_DANTE_PORT"] = str(servers.danted())
        env["NALVI_TEST_MICROSOCKS_PORT"] = str(servers.microsocks())
        env["NALVI_TEST_MICROSOCKS_AUTH_PORT"] = str(servers.microsocks("mevrata", "s3cret"))
        env["NALVI_TEST_TINYPROXY_PORT"] = str(servers.tinyproxy([banner_port]))
        env["NALVI_TEST_TINYPROXY_AUTH_PORT"] = str(
            servers.tinyproxy([banner_port], "mevrata", "s3cret"))
        return loopback.run_gtest(args.exe, args.report, env, args.wine)
    finally:
        servers.stop_all()


if __name__ == "__main__":
    sys.exit(main())
