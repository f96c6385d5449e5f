#!/usr/bin/python3
"""Reliability benchmark: vortak7-chatd against hostile peers on loopback.

Repeats each attack of the hostile-peer review at full size against a fresh
server and prints, for each: the server's peak resident memory (sampled every
20 ms), its CPU use during the attack, and whether two fresh clients (from
another loopback address) could greet and exchange a chat within 1 s while
the attack held. Nothing is asserted; the figures go to BENCHMARKS.md.

  python3 native/bench/reliability/run.py PATH_TO_VORTAK7_CHATD [--scale 0.1] [--only NAME ...]

--scale shrinks every attack (0.1 = a tenth of the connections and bytes) for
a quick look. Only loopback addresses are used.
"""

import argparse
import base64
import json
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


def raise_own_limit():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


class Server:
    def __init__(self, chatd):
        holder = socket.socket()
        holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        holder.bind(("0.0.0.0", 0))
        self.holder = holder
        self.port = holder.getsockname()[1]
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([chatd, "--port", str(self.port)], stdout=self.log, stderr=self.log)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                socket.create_connection((ATTACKER, self.port), 0.2).close()
                return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("chatd did not start")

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
        self.log.flush()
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


def open_many(port, count, source=ATTACKER, send=b""):
    socks = []
    for _ in range(count):
        try:
            s = socket.socket()
            s.setblocking(True)
            s.bind((source, 0))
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


# --- the attacks ---

def idle_flood(server, scale):
    """20,000 idle TCP connections from one host, reopened as they are closed."""
    count = int(20000 * scale)
    socks = open_many(server.port, count)
    cpu0, t0 = server.cpu_seconds(), time.monotonic()
    time.sleep(2)
    ok, took = fresh_pair_ok(server.port)
    cpu = (server.cpu_seconds() - cpu0) / (time.monotonic() - t0)
    held = alive(socks)
    for s in socks:
        s.close()
    return {"attack connections": count, "held by server": held, "fresh pair ok": ok, "fresh pair s": round(took, 3),
            "server CPU % of a core": round(100 * cpu, 1)}


def slowloris(server, scale):
    """9,000 connections sending 8 KB of headers, one byte every 10 s."""
    count = int(9000 * scale)
    socks = open_many(server.port, count, send=b"GET / HTTP/1.1\r\nHost: x\r\nX-A: ")
    t0 = time.monotonic()
    while time.monotonic() - t0 < 12:
        for s in socks:
            try:
                s.send(b"a")
            except OSError:
                pass
        time.sleep(min(10, 12 - (time.monotonic() - t0)) if time.monotonic() - t0 < 10 else 2)
    held = alive(socks)
    ok, took = fresh_pair_ok(server.port)
    for s in socks:
        s.close()
    return {"connections": count, "still open after 12 s": held, "fresh pair ok": ok, "fresh pair s": round(took, 3)}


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
            "fresh pair ok": ok}


def greeted(port, name, source=ATTACKER):
    s = ws_connect(port, source=source, timeout=10)
    s.sendall(frame(name))
    return s


def big_array(server, scale):
    """A 32 MiB JSON array after the greeting."""
    s = greeted(server.port, "array")
    body = b"[" + b"0," * (int(16 * 1024 * 1024 * scale) - 1) + b"0]"
    try:
        s.sendall(frame(body))
    except OSError:
        pass
    time.sleep(1)
    ok, took = fresh_pair_ok(server.port)
    s.close()
    return {"bytes": len(body), "fresh pair ok": ok}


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
    return {"connections": 6, "bytes each": size - size // 64, "held after sending": held, "fresh pair ok": ok}


def long_names_not_reading(server, scale):
    """200 joiners with 10 KB names that never read."""
    count = int(200 * scale) or 1
    socks = []
    for i in range(count):
        try:
            s = ws_connect(server.port, source=f"127.0.1.{i % 250 + 1}", timeout=10)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            s.sendall(frame(f"{i:05d}" + "n" * 10235))
            socks.append(s)
        except OSError:
            pass
    time.sleep(2)
    ok, took = fresh_pair_ok(server.port)
    for s in socks:
        s.close()
    return {"joiners": count, "fresh pair ok": ok}


def long_name(server, scale):
    """A 2 MiB greeted name, then a chat line."""
    s = greeted(server.port, "n" * int(2 * 1024 * 1024 * scale))
    time.sleep(0.5)
    ok, took = fresh_pair_ok(server.port)
    s.close()
    return {"name bytes": int(2 * 1024 * 1024 * scale), "fresh pair ok": ok}


ATTACKS = [idle_flood, slowloris, failed_handshakes, big_array, stalled_messages, long_names_not_reading, long_name]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("chatd")
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--only", nargs="*")
    args = parser.parse_args()
    raise_own_limit()
    for attack in ATTACKS:
        if args.only and attack.__name__ not in args.only:
            continue
        server = Server(args.chatd)
        idle_kib = server.rss_kib()
        sampler = Sampler(server)
        sampler.start()
        log0 = server.log_bytes()
        t0 = time.monotonic()
        try:
            figures = attack(server, args.scale)
        finally:
            sampler.running = False
            sampler.join()
        figures["server peak RSS MiB"] = round(sampler.peak / 1024, 1)
        figures["server idle RSS MiB"] = round(idle_kib / 1024, 1)
        figures["console bytes"] = server.log_bytes() - log0
        figures["seconds"] = round(time.monotonic() - t0, 1)
        server.stop()
        print(f"{attack.__name__}: {attack.__doc__}")
        for k, v in figures.items():
            print(f"  {k}: {v}")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
