"""Loopback servers for the transport's tests: free ports, the proxy daemons from Debian
(microsocks, danted, tinyproxy) started and stopped by pid, a TLS banner server with a
self-signed certificate, a scripted fault server (one listening port per named case), and a
runner for a GoogleTest executable natively or under Wine.

Every wait is bounded; everything started here is stopped by stop_all()."""
import os
import signal
import pathlib
import socket
import ssl
import subprocess
import sys
import threading
import time

WAIT = 10.0  # seconds for any server to come up


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_port(port, timeout=WAIT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return True
        except OSError:
            time.sleep(0.05)
    return False


def recv_exact(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise ConnectionError("peer closed")
        data += chunk
    return data


def recv_line(conn, limit=65536):
    data = b""
    while not data.endswith(b"\r\n") and len(data) < limit:
        chunk = conn.recv(1)
        if not chunk:
            break
        data += chunk
    return data


def become_subreaper():
    """Daemons that fork (danted) leave children behind; as their subreaper this process gets
    them as its own children, so that stop_all() can end and reap them."""
    try:
        import ctypes
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError):
        pass


def own_children():
    pids = []
    me = os.getpid()
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        fields = stat[stat.rfind(")") + 2:].split()
        if int(fields[1]) == me:
            pids.append(int(entry.name))
    return pids


class Servers:
    def __init__(self, workdir):
        become_subreaper()
        self.workdir = pathlib.Path(workdir)
        self.workdir.mkdir(parents=True, exist_ok=True)
        self.procs = []
        self.listeners = []
        self.stopping = threading.Event()
        self.cleanups = []

    # --- daemons -------------------------------------------------------------------------
    def start(self, name, argv, port):
        log = open(self.workdir / f"{name}.log", "wb")
        proc = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, cwd=self.workdir)
        self.procs.append((name, proc, log))
        if not wait_port(port):
            raise RuntimeError(f"{name} did not start on port {port}: see {log.name}")
        return proc

    def microsocks(self, user=None, password=None):
        port = free_port()
        argv = ["microsocks", "-i", "127.0.0.1", "-p", str(port)]
        if user:
            argv += ["-u", user, "-P", password]
        self.start(f"microsocks-{port}", argv, port)
        return port

    def danted(self):
        port = free_port()
        conf = self.workdir / f"danted-{port}.conf"
        conf.write_text(
            "logoutput: stderr\n"
            f"internal: 127.0.0.1 port = {port}\n"
            "external: 127.0.0.1\n"
            "clientmethod: none\n"
            "socksmethod: none\n"
            "user.privileged: root\n"
            "user.unprivileged: nobody\n"
            "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
            "socks pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n")
        self.start(f"danted-{port}", ["danted", "-f", str(conf), "-N", "1",
                                      "-p", str(self.workdir / f"danted-{port}.pid")], port)
        return port

    def tinyproxy(self, connect_ports, user=None, password=None):
        port = free_port()
        conf = self.workdir / f"tinyproxy-{port}.conf"
        lines = [f"Port {port}", "Listen 127.0.0.1", "Allow 127.0.0.1", "Timeout 30",
                 "MaxClients 20", "LogLevel Info",
                 f"PidFile \"{self.workdir / f'tinyproxy-{port}.pid'}\""]
        lines += [f"ConnectPort {p}" for p in connect_ports]
        if user:
            lines.append(f"BasicAuth {user} {password}")
        if os.geteuid() == 0:
            lines += ["User nobody", "Group nogroup"]
        conf.write_text("\n".join(lines) + "\n")
        self.start(f"tinyproxy-{port}", ["tinyproxy", "-d", "-c", str(conf)], port)
        return port

    # --- self-signed certificate -----------------------------------------------------------
    def certificate(self, name="localhost", alt="DNS:localhost,IP:127.0.0.1"):
        cert = self.workdir / f"cert-{name}.pem"
        key = self.workdir / f"key-{name}.pem"
        if not cert.exists():
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                            "-keyout", str(key), "-out", str(cert), "-days", "30",
                            "-subj", f"/CN={name}", "-addext", f"subjectAltName={alt}"],
                           check=True, capture_output=True, timeout=60)
        return cert, key

    def server_ssl_context(self, name="localhost", alt="DNS:localhost,IP:127.0.0.1"):
        cert, key = self.certificate(name, alt)
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(str(cert), str(key))
        return ctx

    # --- scripted servers: one port per case ----------------------------------------------
    def listen(self, handler, tls=None):
        """Serves handler(conn) for every connection on a new port; returns the port."""
        sock = socket.socket()
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        sock.bind(("127.0.0.1", 0))
        sock.listen(16)
        sock.settimeout(0.2)
        self.listeners.append(sock)

        def run_one(conn):
            try:
                conn.settimeout(30)
                if tls is not None:
                    conn = tls.wrap_socket(conn, server_side=True)
                handler(conn)
            except (OSError, ConnectionError, ssl.SSLError):
                pass
            finally:
                try:
                    conn.close()
                except OSError:
                    pass

        def accept_loop():
            while not self.stopping.is_set():
                try:
                    conn, _ = sock.accept()
                except socket.timeout:
                    continue
                except OSError:
                    return
                threading.Thread(target=run_one, args=(conn,), daemon=True).start()

        threading.Thread(target=accept_loop, daemon=True).start()
        return sock.getsockname()[1]

    def stop_all(self):
        self.stopping.set()
        for sock in self.listeners:
            sock.close()
        for fn in self.cleanups:
            try:
                fn()
            except Exception:  # cleanup goes on for the rest
                pass
        for name, proc, log in self.procs:
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait(timeout=5)
            log.close()
        # Children the daemons left behind were handed to this process: end and reap them.
        end = time.monotonic() + 5
        while time.monotonic() < end:
            left = own_children()
            if not left:
                break
            for pid in left:
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            try:
                while os.waitpid(-1, os.WNOHANG)[0] > 0:
                    pass
            except ChildProcessError:
                break
            time.sleep(0.05)


def hold_open(conn, seconds=20):
    """Keeps a connection open, silent, until the peer closes it or the time is up."""
    end = time.monotonic() + seconds
    conn.settimeout(0.5)
    while time.monotonic() < end:
        try:
            if not conn.recv(4096):
                return
        except socket.timeout:
            continue


def run_gtest(exe, report, env, wine=None, extra_args=()):
    """Runs a GoogleTest executable (under scripts/wine-run when wine is '32' or '64')."""
    argv = [str(exe)]
    report_arg = str(report)
    if wine:
        root = pathlib.Path(__file__).resolve().parents[4]
        argv = [str(root / "scripts" / "wine-run"), wine, str(exe)]
        report_arg = "Z:" + report_arg.replace("/", "\\")
    argv += [f"--gtest_output=xml:{report_arg}", *extra_args]
    full_env = dict(os.environ)
    full_env.update(env)
    try:
        return subprocess.run(argv, env=full_env, timeout=540).returncode
    except subprocess.TimeoutExpired:
        print("test executable timed out", file=sys.stderr)
        return 1


def to_program_path(path, wine):
    return "Z:" + str(path).replace("/", "\\") if wine else str(path)
