"""A controller written with another WebSocket library against a running host: pairs, fetches
the document, sets the prompter up, presses Space, sends garbage and checks the link still
answers. Prints what it saw as one JSON line."""
import asyncio
import json
import sys

import websockets

TICK_PREFIX = "[SYNC-TICK-VALUES]|"
SPACE = {"type": "keyboardInput", "logicalKeyId": 32, "control": False, "shift": False, "alt": False}


def compact(message):
    return json.dumps(message, separators=(",", ":"), ensure_ascii=False)


def prompter_command(command):
    return compact({"action": "Action_PrompterCommand",
                    "payload": {"command": "Action_PrompterCommand", "data": compact(command)}})


class Peer:
    def __init__(self, socket):
        self.socket = socket
        self.ticks = []

    async def next_message(self, action, command_type=None):
        """The next message of `action` (and prompter command type), keeping the ticks seen on the way."""
        while True:
            text = await self.socket.recv()
            if text.startswith(TICK_PREFIX):
                self.ticks.append(json.loads(text[len(TICK_PREFIX):]))
                continue
            message = json.loads(text)
            if message["action"] != action:
                continue
            if command_type is None:
                return message["payload"]
            command = json.loads(message["payload"]["data"])
            if command["type"] == command_type:
                return command

    async def tick_where(self, predicate):
        for tick in self.ticks:
            if predicate(tick):
                return tick
        while True:
            text = await self.socket.recv()
            if text.startswith(TICK_PREFIX):
                tick = json.loads(text[len(TICK_PREFIX):])
                self.ticks.append(tick)
                if predicate(tick):
                    return tick


async def exchange(host_id):
    result = {}
    async with websockets.connect(f"ws://{host_id}/", max_size=None) as socket:
        peer = Peer(socket)
        result["request"] = json.loads(await socket.recv())
        await socket.send(compact({"action": "Action_ClientInfoResponse",
                                   "payload": {"clientId": "127.0.0.1", "instanceId": "python-peer",
                                               "profileMode": "remote"}}))
        await socket.send(compact({"action": "Action_DocumentRequest", "payload": {}}))
        document = (await peer.next_message("Action_DocumentResponse"))["jsonDocument"]
        result["scripts"] = len(json.loads(document)["scripts"])

        await socket.send(prompter_command({"type": "clientRequestSetup", "universalDocument": document,
                                            "editorCursorOffset": -1, "fullScreenMode": "no"}))
        dimension = await peer.next_message("Action_PrompterCommand", "serverResponseDimension")
        result["dimension"] = [dimension["deviceWidth"], dimension["deviceHeight"]]
        await socket.send(prompter_command({"type": "clientRequestChangeScript", "scriptIndex": 0}))
        change = await peer.next_message("Action_PrompterCommand", "serverResponseChangeScript")
        result["lines"] = change["setupScriptResult"]["diag"]["lines.length"]
        await socket.send(prompter_command({"type": "clientEvent", "clientEvent": "prompterReady"}))

        before = await peer.tick_where(lambda tick: True)
        await socket.send(prompter_command(SPACE))
        after = await peer.tick_where(lambda tick: tick["isPaused"] != before["isPaused"])
        result["pauseToggled"] = [before["isPaused"], after["isPaused"]]

        # A document beyond the host's limits is refused with its reason; the prompter shown goes on.
        refused = json.loads(document)
        refused["scripts"][0]["document"] = [{"insert": "\n" * 100001}]
        await socket.send(prompter_command({"type": "clientRequestSetup", "universalDocument": compact(refused),
                                            "editorCursorOffset": -1, "fullScreenMode": "no"}))
        event = {}
        while event.get("serverEvent") != "prompterRefused":
            event = await peer.next_message("Action_PrompterCommand", "serverEvent")
        result["refusal"] = event.get("reason")
        peer.ticks = []
        await socket.send(prompter_command(SPACE))
        back = await peer.tick_where(lambda tick: tick["isPaused"] == before["isPaused"])
        result["pausedAfterRefusal"] = back["isPaused"]

        for garbage in ["not json", "{\"action\":", "[" * 100000, compact({"action": "Action_Unknown"}),
                        prompter_command({"type": "noSuchType"}), b"\x00\xff binary"]:
            await socket.send(garbage)
        await socket.send(compact({"action": "Action_DocumentRequest", "payload": {}}))
        again = await peer.next_message("Action_DocumentResponse")
        result["aliveAfterGarbage"] = again["jsonDocument"] == document
    print(compact(result), flush=True)


asyncio.run(asyncio.wait_for(exchange(sys.argv[1]), 60))
