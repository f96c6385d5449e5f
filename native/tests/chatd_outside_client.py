#!/usr/bin/python3
"""vortak7-chatd against a WebSocket client that is not ours (Debian's
python3-websockets): greeting, relay under the greeted name, leave, origins,
a clean stop on SIGTERM, and a port already in use.

Usage: chatd_outside_client.py PATH_TO_VORTAK7_CHATD
"""

import asyncio
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import websockets

CHATD = None
DEV_ORIGIN = "http://127.0.0.1:5173"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def chat(author, text):
    return json.dumps({"type": "chat", "author": author, "text": text,
                       "timestamp": "2026-12-15T02:00:00.000Z"},
                      ensure_ascii=False, separators=(",", ":"))


class Chatd:
    """One vortak7-chatd process with its console captured to files."""

    def __init__(self, port, *extra):
        self.dir = tempfile.TemporaryDirectory()
        self.out_path = os.path.join(self.dir.name, "out")
        self.err_path = os.path.join(self.dir.name, "err")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.proc = subprocess.Popen([CHATD, "--port", str(port), *extra], stdout=out, stderr=err)

    def out(self):
        with open(self.out_path, encoding="utf-8") as f:
            return f.read()

    def err(self):
        with open(self.err_path, encoding="utf-8") as f:
            return f.read()

    def wait_line(self, text, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in self.out() or text in self.err():
                return True
            if self.proc.poll() is not None:
                return text in self.out() or text in self.err()
            time.sleep(0.02)
        return False

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.dir.cleanup()


class OutsideClient(unittest.TestCase):
    def setUp(self):
        self.port = free_port()
        self.chatd = Chatd(self.port, "--allow-origin", DEV_ORIGIN)
        self.addCleanup(self.chatd.close)
        self.assertTrue(self.chatd.wait_line(f"[INFO] WebSocket сервер запущен на 0.0.0.0:{self.port}\n"),
                        self.chatd.out() + self.chatd.err())
        self.uri = f"ws://127.0.0.1:{self.port}"

    async def silent(self, ws, seconds=0.3):
        try:
            got = await asyncio.wait_for(ws.recv(), seconds)
        except asyncio.TimeoutError:
            return None
        return got

    def test_chat_session(self):
        async def scenario():
            a = await websockets.connect(self.uri)
            await a.send("")
            await a.send("Гость")
            self.assertEqual(await a.recv(), '{"type":"user_joined","name":"Гость","users":["Гость"]}')
            self.assertEqual(await a.recv(), '{"type":"users_list","users":["Гость"]}')
            self.assertIsNone(await self.silent(a))

            b = await websockets.connect(self.uri, origin=DEV_ORIGIN)
            await b.send("B")
            joined = json.loads(await b.recv())
            self.assertEqual((joined["type"], joined["name"], sorted(joined["users"])),
                             ("user_joined", "B", ["B", "Гость"]))
            await b.recv()

            await a.send(chat("user", "привет"))
            self.assertEqual(await b.recv(), chat("Гость", "привет"))
            self.assertIsNone(await self.silent(a), "no echo to the sender")

            await b.send("not json")
            await b.send(chat("B", "ответ"))
            self.assertEqual(await a.recv(), chat("B", "ответ"))

            await a.close()
            left = json.loads(await b.recv())
            self.assertEqual((left["type"], left["name"], left["users"]), ("user_left", "Гость", ["B"]))

            with self.assertRaises(websockets.exceptions.InvalidStatusCode) as refused:
                await websockets.connect(self.uri, origin="http://evil.example")
            self.assertEqual(refused.exception.status_code, 403)

            # SIGTERM: the connection is closed with "going away", the process ends with 0.
            self.chatd.proc.send_signal(signal.SIGTERM)
            with self.assertRaises(websockets.exceptions.ConnectionClosed) as closed:
                await asyncio.wait_for(b.recv(), 10)
            self.assertEqual(closed.exception.code, 1001)

        asyncio.run(scenario())
        self.assertEqual(self.chatd.proc.wait(10), 0)
        lines = self.chatd.out().splitlines()
        self.assertEqual(lines[0], f"[INFO] WebSocket сервер запущен на 0.0.0.0:{self.port}")
        self.assertRegex(lines[1], r"^\[INFO\] Подключился: Гость \(127\.0\.0\.1:\d+\)$")
        self.assertEqual(lines[2], "[INFO] Всего подключений: 1")
        self.assertIn("[INFO] Сообщение от Гость: привет", lines)
        self.assertIn("[INFO] Сообщение от B: ответ", lines)
        self.assertTrue(any(l.startswith("[INFO] Отключился: Гость (127.0.0.1:") for l in lines))
        self.assertTrue(any(l.startswith("[INFO] Отключился: B (127.0.0.1:") for l in lines))
        self.assertEqual(self.chatd.err(),
                         "[ERROR] Ошибка WebSocket handshake: origin not allowed: http://evil.example\n")

    def test_sigint_with_idle_clients_stops_cleanly(self):
        async def scenario():
            clients = [await websockets.connect(self.uri) for _ in range(3)]
            await clients[0].send("X")
            await clients[0].recv()
            self.chatd.proc.send_signal(signal.SIGINT)
            for ws in clients:
                await asyncio.wait_for(ws.wait_closed(), 10)
        asyncio.run(scenario())
        self.assertEqual(self.chatd.proc.wait(10), 0)


class PortInUse(unittest.TestCase):
    def test_bind_failure_ends_the_process(self):
        with socket.socket() as holder:
            holder.bind(("0.0.0.0", 0))
            holder.listen()
            port = holder.getsockname()[1]
            chatd = Chatd(port)
            try:
                self.assertEqual(chatd.proc.wait(10), 1)
                self.assertEqual(chatd.err(), "[ERROR] Ошибка запуска сервера: Address already in use\n")
                self.assertEqual(chatd.out(), "")
            finally:
                chatd.close()


if __name__ == "__main__":
    CHATD = sys.argv.pop(1)
    unittest.main(verbosity=2)
