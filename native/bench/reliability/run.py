#!/usr/bin/python3
"""Reliability benchmark: vortak7-chatd against hostile peers on loopback.

Repeats each attack of the hostile-peer review at full size against a fresh
server and prints, for each: the server's peak resident memory (sampled every
20 ms), its CPU use during the attack (% of one core), and whether two fresh
clients (from another loopback address) could greet and exchange a chat
within 1 s while the attack held. Nothing is asserted; the figures go to
BENCHMARKS.md.

  /usr/bin/python3 native/bench/reliability/run.py PATH_TO_VORTAK7_CHATD [--scale 0.1] [--only NAME ...]

--scale shrinks every attack (0.1 = a tenth of the connections and bytes) for
a quick look. The server runs on CPU 0 and this script on CPU 1 when the
machine has two. Run as root, the script raises its own descriptor limit past
the 20,000 connections it opens. Only loopback addresses are used.
"""

import argparse
import base64
import json
import multiprocessing
import os
import resource
import selectors
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

ATTACKER = "127.0.0.1"
FRESH = "127.0.0.2"
# A hostile host with many addresses: 127.2.0.1, 127.2.0.2, ...
MANY_FIRST = (127 << 24) | (2 << 16) | 1


def many_source(index, per_address):
    n = MANY_FIRST + index // per_address
    return socket.inet_ntoa(struct.pack(">I", n))


def raise_own_limit(wanted=65536):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    try:
        resource.setrlimit(resource.RLIMIT_NOFILE, (max(wanted, hard), max(wanted, hard)))
    except (ValueError, OSError):  # not root: as far as the hard limit
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    return resource.getrlimit(resource.RLIMIT_NOFILE)[0]


def pin(cpu):
    if os.cpu_count() and os.cpu_count() >= 2:
        os.sched_setaffinity(0, {cpu})


class Server:
    def __init__(self, chatd):
        holder = socket.socket()
        holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        holder.bind(("0.0.0.0", 0))
        self.holder = holder
        self.port = holder.getsockname()[1]
        self.log = tempfile.TemporaryFile()
        cpus = {0} if os.cpu_count() and os.cpu_count() >= 2 else None
        self.proc = subprocess.Popen([chatd, "--port", str(self.port)], stdout=self.log, stderr=self.log,
                                     preexec_fn=(lambda: os.sched_setaffinity(0, cpus)) if cpus else None)
        started = f"WebSocket сервер запущен на 0.0.0.0:{self.port}".encode()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            self.log.seek(0)
            if started in self.log.read():
                return
            if self.proc.poll() is not None:
                break
            time.sleep(0.05)
        raise RuntimeError("chatd did not start")

    def descriptor_limit(self):
        with open(f"/proc/{self.proc.pid}/limits") as f:
            for line in f:
                if line.startswith("Max open files"):
                    return int(line.split()[3])
        return 0

    def log_lines(self, text):
        self.log.seek(0)
        return self.log.read().decode(errors="replace").count(text)

    def rss_kib(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def cpu_seconds(self):
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def log_bytes(self):
        return os.fstat(self.log.fileno()).st_size

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(15)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.holder.close()


class Sampler(threading.Thread):
    """Peak RSS of the server while the attack runs."""

    def __init__(self, server):
        super().__init__(daemon=True)
        self.server, self.peak, self.running = server, 0, True

    def run(self):
        while self.running:
            try:
                self.peak = max(self.peak, self.server.rss_kib())
            except OSError:
                return
            time.sleep(0.02)


# --- a minimal WebSocket client on blocking sockets ---

def ws_connect(port, source=FRESH, timeout=5):
    s = socket.socket()
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    key = base64.b64encode(os.urandom(16)).decode()
    s.sendall((f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
    answer = b""
    while b"\r\n\r\n" not in answer:
        chunk = s.recv(4096)
        if not chunk:
            raise OSError("closed during the handshake")
        answer += chunk
    if b" 101 " not in answer.split(b"\r\n", 1)[0]:
        raise OSError(answer.split(b"\r\n", 1)[0].decode())
    return s


def frame(payload, opcode=1, fin=True):
    if isinstance(payload, str):
        payload = payload.encode()
    head = bytes([(0x80 if fin else 0) | opcode])
    n = len(payload)
    if n < 126:
        head += bytes([0x80 | n])
    elif n < 65536:
        head += bytes([0x80 | 126]) + struct.pack(">H", n)
    else:
        head += bytes([0x80 | 127]) + struct.pack(">Q", n)
    return head + b"\0\0\0\0" + payload  # zero mask: the payload reads as it is


def ws_recv(s):
    def exact(n):
        data = b""
        while len(data) < n:
            chunk = s.recv(n - len(data))
            if not chunk:
                raise OSError("closed")
            data += chunk
        return data
    b0, b1 = exact(2)
    n = b1 & 0x7F
    if n == 126:
        n = struct.unpack(">H", exact(2))[0]
    elif n == 127:
        n = struct.unpack(">Q", exact(8))[0]
    return exact(n).decode(errors="replace")


def fresh_pair_ok(port):
    """Two fresh clients greet and exchange a chat within 1 s."""
    start = time.monotonic()
    try:
        a = ws_connect(port, timeout=1)
        b = ws_connect(port, timeout=1)
        a.sendall(frame("Проверка-А"))
        b.sendall(frame("Проверка-Б"))
        for s in (a, b):
            ws_recv(s), ws_recv(s)
        a.sendall(frame(json.dumps({"type": "chat", "author": "x", "text": "ping", "timestamp": "t"})))
        while True:
            got = json.loads(ws_recv(b))
            if got.get("type") == "chat":
                break
        elapsed = time.monotonic() - start
        a.close(), b.close()
        return elapsed <= 1.0, elapsed
    except OSError:
        return False, time.monotonic() - start


def open_many(port, count, source_of=lambda i: ATTACKER, send=b""):
    socks = []
    for i in range(count):
        s = socket.socket()
        try:
            s.setblocking(True)
            bind_source(s, source_of(i))
            s.connect(("127.0.0.1", port))
            if send:
                s.sendall(send)
            socks.append(s)
        except OSError:
            s.close()
    return socks


def alive(socks):
    """How many of `socks` the server still holds open."""
    n = 0
    for s in socks:
        s.setblocking(False)
        try:
            data = s.recv(65536, socket.MSG_PEEK)
            if data:
                n += 1
        except BlockingIOError:
            n += 1
        except OSError:
            pass
    return n


# The port of a socket bound to an address alone is picked at connect time
# (from the whole 4-tuple) rather than at bind time, where tens of thousands of
# bound sockets make each pick slow.
IP_BIND_ADDRESS_NO_PORT = getattr(socket, "IP_BIND_ADDRESS_NO_PORT", 24)


def bind_source(s, address):
    if address == "127.0.0.1":
        return  # the kernel's own choice for a connect to 127.0.0.1
    s.setsockopt(socket.IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, 1)
    s.bind((address, 0))


class Holder:
    """Keeps `count` idle TCP connections to the server, connection i from
    source_of(i); with `reopen`, each one the server ends is opened again at
    once, so the count holds for as long as the attack runs. The connections
    are spread over child processes of HOLDER_SHARE each, so this process
    keeps descriptors for its own clients whatever the hard limit."""

    def __init__(self, port, count, source_of, reopen):
        self.children = []
        for first in range(0, count, HOLDER_SHARE):
            ours, theirs = multiprocessing.Pipe()
            child = multiprocessing.Process(target=hold_share, daemon=True,
                                            args=(theirs, port, range(first, min(count, first + HOLDER_SHARE)),
                                                  source_of, reopen))
            child.start()
            self.children.append((child, ours))
        for _, pipe in self.children:
            pipe.recv()  # every connect started

    def stats(self):
        """opened, ended by the server, failed to open, open now: summed."""
        totals = [0, 0, 0, 0]
        for _, pipe in self.children:
            pipe.send("stats")
        for _, pipe in self.children:
            totals = [a + b for a, b in zip(totals, pipe.recv())]
        return totals

    def close(self):
        for child, pipe in self.children:
            pipe.send("stop")
            child.join()


HOLDER_SHARE = 10000


def hold_share(pipe, port, indices, source_of, reopen):
    selector = selectors.DefaultSelector()
    counts = {"opened": 0, "ended": 0, "failed": 0}

    def connect(i):
        s = socket.socket()
        s.setblocking(False)
        try:
            bind_source(s, source_of(i))
            s.connect_ex(("127.0.0.1", port))
        except OSError:
            s.close()
            counts["failed"] += 1
            return
        selector.register(s, selectors.EVENT_READ, i)
        counts["opened"] += 1

    for i in indices:
        connect(i)
    pipe.send("ready")
    selector.register(pipe, selectors.EVENT_READ, None)
    while True:
        for key, _ in selector.select(1.0):
            if key.data is None:
                command = pipe.recv()
                if command == "stop":
                    return
                pipe.send([counts["opened"], counts["ended"], counts["failed"], len(selector.get_map()) - 1])
                continue
            s = key.fileobj
            try:
                if s.recv(4096):
                    continue  # an answer (400, 403): wait for the end
            except BlockingIOError:
                continue
            except OSError:
                pass
            selector.unregister(s)
            s.close()
            counts["ended"] += 1
            if reopen:
                connect(key.data)


def server_descriptors(server):
    return len(os.listdir(f"/proc/{server.proc.pid}/fd"))


def hold_idle(server, count, source_of, reopen, settle=3.0, window=10.0):
    """Opens the connections, lets the server settle, then over `window`
    seconds measures its CPU and checks a fresh pair three times."""
    t_open = time.monotonic()
    holder = Holder(server.port, count, source_of, reopen)
    open_s = time.monotonic() - t_open
    time.sleep(settle)
    cpu0, t0 = server.cpu_seconds(), time.monotonic()
    checks, peak_fds = [], 0
    for at in (1.0, window * 0.4, window * 0.7):
        while time.monotonic() - t0 < at:
            peak_fds = max(peak_fds, server_descriptors(server))
            time.sleep(0.1)
        checks.append(fresh_pair_ok(server.port))
    while time.monotonic() - t0 < window:
        peak_fds = max(peak_fds, server_descriptors(server))
        time.sleep(0.1)
    cpu = (server.cpu_seconds() - cpu0) / (time.monotonic() - t0)
    opened, ended, failed, attacker_open = holder.stats()
    holder.close()
    return {"attack connections": count, "reopened when ended": reopen, "s to start every connect": round(open_s, 1),
            "attacker connects (all)": opened, "attacker connects failed": failed,
            "attacker sockets open at the end": attacker_open,
            "ended by the server": ended,
            "server descriptors (peak in the window)": peak_fds,
            "server descriptor limit": server.descriptor_limit(),
            f"server CPU % of a core over {window:.0f} s": round(100 * cpu, 1),
            "fresh pair ok (3 checks)": all(ok for ok, _ in checks),
            "fresh pair s": " ".join(f"{took:.3f}" for _, took in checks)}


# --- the attacks ---

def idle_one_host(server, scale):
    """20,000 idle TCP connections from one address, held open."""
    return hold_idle(server, int(20000 * scale), lambda i: ATTACKER, reopen=False)


def idle_many_hosts(server, scale):
    """20,000 idle TCP connections from 100 addresses (200 each), each reopened as the server ends it."""
    return hold_idle(server, int(20000 * scale), lambda i: many_source(i, 200), reopen=True)


def slowloris(server, scale):
    """9,000 connections from 100 addresses sending headers, one byte every 10 s."""
    count = int(9000 * scale)
    socks = open_many(server.port, count, source_of=lambda i: many_source(i, 90),
                      send=b"GET / HTTP/1.1\r\nHost: x\r\nX-A: ")
    opened = len(socks)
    t0 = time.monotonic()
    for tick in (0, 10):
        while time.monotonic() - t0 < tick:
            time.sleep(0.1)
        for s in socks:
            try:
                s.send(b"a")
            except OSError:
                pass
    while time.monotonic() - t0 < 12:
        time.sleep(0.1)
    held = alive(socks)
    ok, took = fresh_pair_ok(server.port)
    for s in socks:
        s.close()
    return {"connections": count, "opened": opened, "still open after 12 s": held,
            "fresh pair ok": ok, "fresh pair s": round(took, 3)}


def relay_time(port, chats):
    a = ws_connect(port)
    b = ws_connect(port)
    a.sendall(frame("R-A"))
    b.sendall(frame("R-B"))
    for s in (a, b):
        ws_recv(s), ws_recv(s)
    line = frame(json.dumps({"type": "chat", "author": "x", "text": "r", "timestamp": "t"}))
    start = time.monotonic()
    for _ in range(chats):
        a.sendall(line)
        while json.loads(ws_recv(b)).get("type") != "chat":
            pass
    took = time.monotonic() - start
    a.close(), b.close()
    time.sleep(0.2)
    return took


def failed_handshakes(server, scale):
    """100,000 connect-then-reset attempts; relay time before and after."""
    count = int(100000 * scale)
    before = relay_time(server.port, 2000)
    linger = struct.pack("ii", 1, 0)
    for _ in range(count):
        s = socket.socket()
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, linger)
        try:
            s.connect(("127.0.0.1", server.port))
            s.send(b"GET / HTTP/1.1\r\n")
        except OSError:
            pass
        s.close()
    time.sleep(1)
    after = relay_time(server.port, 2000)
    ok, took = fresh_pair_ok(server.port)
    return {"attempts": count, "2,000 chats before s": round(before, 3), "2,000 chats after s": round(after, 3),
            "fresh pair ok": ok, "fresh pair s": round(took, 3)}


def greeted(port, name, source=ATTACKER):
    s = ws_connect(port, source=source, timeout=10)
    s.sendall(frame(name))
    return s


def big_array(server, scale, wrapped=False):
    """A 32 MiB JSON array after the greeting."""
    s = greeted(server.port, "array")
    body = b"[" + b"0," * (int(16 * 1024 * 1024 * scale) - 1) + b"0]"
    if wrapped:
        body = b'{"a":' + body + b"}"
    try:
        s.sendall(frame(body))
    except OSError:
        pass
    time.sleep(1)
    ok, took = fresh_pair_ok(server.port)
    s.close()
    return {"bytes": len(body), "fresh pair ok": ok, "fresh pair s": round(took, 3)}


def big_array_in_object(server, scale):
    """A 32 MiB JSON array inside an object ({"a":[0,0,...]}) after the greeting."""
    return big_array(server, scale, wrapped=True)


def stalled_messages(server, scale):
    """Six connections each send 63 MiB of a 64 MiB message and stall."""
    size = int(64 * 1024 * 1024 * scale)
    socks = []
    for i in range(6):
        s = greeted(server.port, f"stall{i}")
        head = bytes([0x81, 0x80 | 127]) + struct.pack(">Q", size) + b"\0\0\0\0"
        try:
            s.sendall(head + b" " * (size - size // 64))
        except OSError:
            pass
        socks.append(s)
    time.sleep(1)
    ok, took = fresh_pair_ok(server.port)
    held = alive(socks)
    for s in socks:
        s.close()
    return {"connections": 6, "bytes each": size - size // 64, "held after sending": held, "fresh pair ok": ok,
            "fresh pair s": round(took, 3)}


def joiners_not_reading(server, scale, name_chars):
    count = int(200 * scale) or 1
    socks = []
    for i in range(count):
        try:
            s = ws_connect(server.port, source=f"127.0.1.{i % 250 + 1}", timeout=10)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            s.sendall(frame(f"{i:05d}" + "n" * (name_chars - 5)))
            socks.append(s)
        except OSError:
            pass
    time.sleep(2)
    ok, took = fresh_pair_ok(server.port)
    for s in socks:
        s.close()
    return {"joiners": count, "name characters": name_chars, "fresh pair ok": ok, "fresh pair s": round(took, 3)}


def long_names_not_reading(server, scale):
    """200 joiners with 10 KB names that never read."""
    return joiners_not_reading(server, scale, 10240)


def longest_names_not_reading(server, scale):
    """200 joiners with names of the longest accepted length (64) that never read."""
    return joiners_not_reading(server, scale, 64)


def long_name(server, scale):
    """A 2 MiB greeted name, then a chat line."""
    s = greeted(server.port, "n" * int(2 * 1024 * 1024 * scale))
    time.sleep(0.5)
    ok, took = fresh_pair_ok(server.port)
    s.close()
    return {"name bytes": int(2 * 1024 * 1024 * scale), "fresh pair ok": ok, "fresh pair s": round(took, 3)}


ATTACKS = [idle_one_host, idle_many_hosts, slowloris, failed_handshakes, big_array, big_array_in_object, stalled_messages, long_names_not_reading,
           longest_names_not_reading, long_name]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("chatd")
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--only", nargs="*")
    args = parser.parse_args()
    own_limit = raise_own_limit()
    pin(1)
    print(f"attacker descriptor limit {own_limit}; {os.cpu_count()} CPUs; server on CPU 0, attacker on CPU 1")
    for attack in ATTACKS:
        if args.only and attack.__name__ not in args.only:
            continue
        server = Server(args.chatd)
        idle_kib = server.rss_kib()
        sampler = Sampler(server)
        sampler.start()
        log0 = server.log_bytes()
        load = open("/proc/loadavg").read().split()[:3]
        cpu0, t0 = server.cpu_seconds(), time.monotonic()
        try:
            figures = attack(server, args.scale)
        finally:
            sampler.running = False
            sampler.join()
        figures["server peak RSS MiB"] = round(sampler.peak / 1024, 1)
        figures["server idle RSS MiB"] = round(idle_kib / 1024, 1)
        figures["console bytes"] = server.log_bytes() - log0
        elapsed = time.monotonic() - t0
        figures["server CPU s (whole attack)"] = round(server.cpu_seconds() - cpu0, 2)
        figures["server CPU % of a core (whole attack)"] = round(100 * (server.cpu_seconds() - cpu0) / elapsed, 1)
        figures["seconds"] = round(elapsed, 1)
        figures["load average at the start"] = " ".join(load)
        server.stop()
        print(f"{attack.__name__}: {attack.__doc__}")
        for k, v in figures.items():
            print(f"  {k}: {v}")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
