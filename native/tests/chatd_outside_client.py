#!/usr/bin/python3
"""vortak7-chatd against a WebSocket client that is not ours (Debian's
python3-websockets): greeting, relay under the greeted name, leave, origins,
a clean stop on SIGTERM, and a port already in use.

Usage: chatd_outside_client.py PATH_TO_VORTAK7_CHATD
"""

import asyncio
import json
import os
import resource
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


def reserve_port():
    """A socket that holds a port for as long as it stays open: bound with
    SO_REUSEADDR and never listening. vortak7-chatd (which sets SO_REUSEADDR
    too) binds and listens on the port; the system's choice of a free port for
    anyone else skips it, and a plain bind of it fails. So nothing can take
    the port between choosing it and starting the server."""
    holder = socket.socket()
    holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    holder.bind(("0.0.0.0", 0))
    return holder


def chat(author, text):
    return json.dumps({"type": "chat", "author": author, "text": text,
                       "timestamp": "2026-12-15T02:00:00.000Z"},
                      ensure_ascii=False, separators=(",", ":"))


class Chatd:
    """One vortak7-chatd process with its console captured to files."""

    def __init__(self, port, *extra, descriptor_limit=None):
        self.dir = tempfile.TemporaryDirectory()
        self.out_path = os.path.join(self.dir.name, "out")
        self.err_path = os.path.join(self.dir.name, "err")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            def limit():
                if descriptor_limit:
                    resource.setrlimit(resource.RLIMIT_NOFILE, (descriptor_limit, descriptor_limit))
            self.proc = subprocess.Popen([CHATD, "--port", str(port), *extra], stdout=out, stderr=err,
                                         preexec_fn=limit)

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
        reserved = reserve_port()
        self.addCleanup(reserved.close)
        self.port = reserved.getsockname()[1]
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
        # Without --log-messages the log says who came and went, never what they said.
        self.assertFalse([l for l in lines if "Сообщение от" in l or "привет" in l or "ответ" in l], lines)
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


class PortZeroAndMessageLog(unittest.TestCase):
    def test_logs_the_port_it_got_and_with_log_messages_what_was_said(self):
        chatd = Chatd(0, "--log-messages")
        self.addCleanup(chatd.close)
        self.assertTrue(chatd.wait_line("[INFO] WebSocket сервер запущен на 0.0.0.0:"), chatd.out() + chatd.err())
        first = chatd.out().splitlines()[0]
        port = int(first.rsplit(":", 1)[1])
        self.assertNotEqual(port, 0, first)

        async def scenario():
            a = await websockets.connect(f"ws://127.0.0.1:{port}")
            await a.send("A")
            await a.recv()
            await a.recv()
            b = await websockets.connect(f"ws://127.0.0.1:{port}")
            await b.send("B")
            await b.recv()
            await b.recv()
            await a.send(chat("A", "привет"))
            self.assertEqual(await b.recv(), chat("A", "привет"))
            await a.close()
            await b.close()
        asyncio.run(scenario())
        self.assertTrue(chatd.wait_line("[INFO] Сообщение от A: привет\n"), chatd.out())
        chatd.proc.send_signal(signal.SIGTERM)
        self.assertEqual(chatd.proc.wait(10), 0)


class OutOfDescriptors(unittest.TestCase):
    """With every descriptor in use, the accept loop rests instead of retrying
    at once: one error line per episode, not one per attempt, and a fresh
    client gets in once descriptors are free again."""

    # UndefinedBehaviorSanitizer checks a vtable by first testing that its
    # memory is readable through a pipe of its own; with no descriptor left it
    # cannot make one and reports every virtual call as one on a wrong type.
    @unittest.skipIf("UBSAN_OPTIONS" in os.environ,
                     "the sanitizer's runtime needs descriptors of its own")
    def test_accept_pauses_and_logs_once(self):
        reserved = reserve_port()
        self.addCleanup(reserved.close)
        port = reserved.getsockname()[1]
        chatd = Chatd(port, descriptor_limit=48)
        self.addCleanup(chatd.close)
        self.assertTrue(chatd.wait_line("[INFO] WebSocket сервер запущен"), chatd.out() + chatd.err())

        idle = []
        self.addCleanup(lambda: [s.close() for s in idle])
        for _ in range(80):
            idle.append(socket.create_connection(("127.0.0.1", port)))
        self.assertTrue(chatd.wait_line("[ERROR] Ошибка подключения: Too many open files; приём приостановлен"),
                        chatd.err()[:2000])
        for s in idle:
            s.close()
        idle.clear()

        async def fresh_client():
            ws = await asyncio.wait_for(websockets.connect(f"ws://127.0.0.1:{port}"), 20)
            await ws.send("Новый")
            joined = json.loads(await asyncio.wait_for(ws.recv(), 20))
            self.assertEqual((joined["type"], joined["name"]), ("user_joined", "Новый"))
            await ws.close()
        asyncio.run(fresh_client())

        self.assertTrue(chatd.wait_line("[INFO] Приём подключений возобновлён"))
        self.assertEqual(chatd.err().count("Too many open files"), 1, chatd.err()[:2000])


class PortInUse(unittest.TestCase):
    def test_bind_failure_ends_the_process(self):
        with socket.socket() as holder:
            holder.bind(("0.0.0.0", 0))
            holder.listen()
            port = holder.getsockname()[1]
            chatd = Chatd(port)
            try:
                self.assertEqual(chatd.proc.wait(10), 1)
                self.assertEqual(chatd.err(),
                                 f"[ERROR] Ошибка запуска сервера: порт {port} уже занят другой программой\n")
                self.assertEqual(chatd.out(), "")
            finally:
                chatd.close()


if __name__ == "__main__":
    CHATD = sys.argv.pop(1)
    unittest.main(verbosity=2)
