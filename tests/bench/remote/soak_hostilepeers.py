#!/usr/bin/python3
"""Soak of the headless host on loopback: a well-behaved controller keeps changing scripts while, in
turn, a squatter, a garbage flood, a flood of unread requests, 200 silent connections and 12 large
frames run against the host. Prints the change-of-script latency (p50, p99, max), the host's peak
resident memory and how much its log grew, as one JSON line. Stops by itself (about a minute and a half).

Usage: soak_hostilepeers.py KESTROVA_TOOL HOST_DOCUMENT
"""
import asyncio
import base64
import json
import os
import socket
import subprocess
import sys
import tempfile
import time

import websockets

PHASE_SECONDS = 12
TICK_PREFIX = "[SYNC-TICK-VALUES]|"
HANDSHAKE = (b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
             b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")


def compact(message):
    return json.dumps(message, separators=(",", ":"), ensure_ascii=False)


def prompter_command(command):
    return compact({"action": "Action_PrompterCommand",
                    "payload": {"command": "Action_PrompterCommand", "data": compact(command)}})


def frame(payload, opcode=0x1, declared=None):
    """A masked client frame (zero mask)."""
    size = len(payload) if declared is None else declared
    head = bytes([0x80 | opcode])
    if size < 126:
        head += bytes([0x80 | size])
    elif size <= 0xFFFF:
        head += bytes([0x80 | 126]) + size.to_bytes(2, "big")
    else:
        head += bytes([0x80 | 127]) + size.to_bytes(8, "big")
    return head + b"\0\0\0\0" + payload


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


REFUSED = (OSError, asyncio.IncompleteReadError)


async def raw_peer(port, handshake=True):
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    if handshake:
        writer.write(HANDSHAKE)
        await writer.drain()
        await reader.readuntil(b"\r\n\r\n")
    return reader, writer


def attacker(attack):
    """Runs `attack(port, until)` again whenever the host refuses or drops it, until the phase ends."""
    async def run(port, until):
        while time.monotonic() < until:
            try:
                await attack(port, until)
            except REFUSED:
                await asyncio.sleep(0.01)
    return run


class Controller:
    def __init__(self, socket_):
        self.socket = socket_
        self.latencies_ms = []

    async def next_command(self, command_type):
        while True:
            text = await self.socket.recv()
            if text.startswith(TICK_PREFIX):
                continue
            message = json.loads(text)
            if message["action"] != "Action_PrompterCommand":
                continue
            command = json.loads(message["payload"]["data"])
            if command["type"] == command_type:
                return command

    async def setup(self, document):
        await self.socket.recv()  # Action_ClientInfoRequest
        await self.socket.send(compact({"action": "Action_ClientInfoResponse",
                                        "payload": {"clientId": "127.0.0.1", "instanceId": "soak-controller",
                                                    "profileMode": "main"}}))
        await self.socket.send(prompter_command({"type": "clientRequestSetup", "universalDocument": document,
                                                 "editorCursorOffset": -1, "fullScreenMode": "no"}))
        await self.next_command("serverResponseDimension")

    async def drive(self, until):
        index = 0
        while time.monotonic() < until:
            started = time.monotonic()
            await self.socket.send(prompter_command({"type": "clientRequestChangeScript", "scriptIndex": index}))
            await self.next_command("serverResponseChangeScript")
            self.latencies_ms.append((time.monotonic() - started) * 1000)
            await self.socket.send(prompter_command({"type": "clientEvent", "clientEvent": "prompterReady"}))
            index = 1 - index
            await asyncio.sleep(0.05)


async def squatter(port, until):
    """Connections that never identify, opened again as soon as the host drops them."""
    while time.monotonic() < until:
        reader, writer = await raw_peer(port)
        try:
            await asyncio.wait_for(reader.read(), until - time.monotonic())
        except (asyncio.TimeoutError, ConnectionError):
            pass
        writer.close()


async def garbage_flood(port, until):
    """Frames that are not JSON, from a new connection whenever the host drops one."""
    while time.monotonic() < until:
        reader, writer = await raw_peer(port)
        try:
            while time.monotonic() < until and not reader.at_eof():
                writer.write(frame(b"garbage{") * 200)
                await writer.drain()
                await asyncio.sleep(0.01)
        except ConnectionError:
            pass
        writer.close()


async def unread_requests(port, until):
    """Asks for the document and pings, never reading; a new peer whenever the host drops one."""
    info = compact({"action": "Action_ClientInfoResponse",
                    "payload": {"clientId": "127.0.0.1", "instanceId": "greedy", "profileMode": "main"}}).encode()
    request = frame(b'{"action":"Action_DocumentRequest","payload":{}}') + frame(b"p" * 125, 0x9)
    while time.monotonic() < until:
        reader, writer = await raw_peer(port)
        writer.transport.pause_reading()
        try:
            writer.write(frame(info))
            while time.monotonic() < until:
                writer.write(request * 100)
                await writer.drain()
                await asyncio.sleep(0.005)
        except ConnectionError:
            pass
        writer.close()


async def silent_connections(port, until, count=200):
    peers = []
    for _ in range(count):
        try:
            peers.append(await raw_peer(port, handshake=False))
        except OSError:
            break
    await asyncio.sleep(max(0, until - time.monotonic()))
    for _, writer in peers:
        writer.close()


async def large_frames(port, until, count=12):
    async def one():
        try:
            reader, writer = await raw_peer(port)
            declared = 60 * 1024 * 1024
            writer.write(frame(b"", declared=declared))
            chunk = b"x" * (1024 * 1024)
            for _ in range(60):
                if time.monotonic() > until:
                    break
                writer.write(chunk)
                await writer.drain()
            writer.close()
        except (ConnectionError, asyncio.IncompleteReadError):
            pass

    await asyncio.gather(*(one() for _ in range(count)))
    await asyncio.sleep(max(0, until - time.monotonic()))


async def soak(tool, document_path):
    with open(document_path, encoding="utf-8") as file:
        document = file.read()
    data_dir = tempfile.mkdtemp(prefix="kestrova-soak-")
    port = free_port()
    env = dict(os.environ, KESTROVA_DATA_DIR=data_dir, XDG_RUNTIME_DIR=data_dir, QT_QPA_PLATFORM="offscreen")
    host = subprocess.Popen([tool, "host", "--address", "127.0.0.1", "--port", str(port)], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        host.stdout.readline()
        log_paths = [os.path.join(data_dir, ".kestrova.log"), os.path.join(data_dir, ".kestrova.log.1")]
        log_start = sum(os.path.getsize(p) for p in log_paths if os.path.exists(p))
        peak_rss = rss_kib(host.pid)
        stop = asyncio.Event()

        async def sample():
            nonlocal peak_rss
            while not stop.is_set():
                peak_rss = max(peak_rss, rss_kib(host.pid))
                await asyncio.sleep(0.1)

        sampler = asyncio.create_task(sample())
        async with websockets.connect(f"ws://127.0.0.1:{port}/", max_size=None) as link:
            controller = Controller(link)
            await controller.setup(document)
            phases = {}
            for name, attack in [("quiet", None), ("squatter", attacker(squatter)),
                                 ("garbage flood", attacker(garbage_flood)),
                                 ("unread requests", attacker(unread_requests)),
                                 ("200 silent connections", silent_connections),
                                 ("12 large frames", large_frames)]:
                until = time.monotonic() + PHASE_SECONDS
                before = len(controller.latencies_ms)
                tasks = [controller.drive(until)] + ([attack(port, until)] if attack else [])
                await asyncio.gather(*tasks)
                phase = sorted(controller.latencies_ms[before:])
                phases[name] = {"changes": len(phase), "p99_ms": round(phase[int(0.99 * (len(phase) - 1))], 1)}
        stop.set()
        await sampler
        latencies = sorted(controller.latencies_ms)
        log_end = sum(os.path.getsize(p) for p in log_paths if os.path.exists(p))
        return {
            "changes": len(latencies),
            "p50_ms": round(latencies[len(latencies) // 2], 1),
            "p99_ms": round(latencies[int(0.99 * (len(latencies) - 1))], 1),
            "max_ms": round(latencies[-1], 1),
            "phases": phases,
            "peak_rss_mib": round(peak_rss / 1024, 1),
            "log_growth_kib": round((log_end - log_start) / 1024, 1),
            "host_alive": host.poll() is None,
        }
    finally:
        host.terminate()
        host.wait(30)


if __name__ == "__main__":
    print(json.dumps(asyncio.run(soak(sys.argv[1], sys.argv[2]))))
