"""A controller written with another WebSocket library: answers the host's client-info
request, asks for the document and prints what it received as one JSON line."""
import asyncio
import json
import sys

import websockets


def compact(message):
    return json.dumps(message, separators=(",", ":"), ensure_ascii=False)


async def exchange(host_id):
    async with websockets.connect(f"ws://{host_id}/") as socket:
        request = json.loads(await socket.recv())
        await socket.send(compact({"action": "Action_ClientInfoResponse",
                                   "payload": {"clientId": "127.0.0.1", "instanceId": "python-peer",
                                               "profileMode": "remote"}}))
        await socket.send(compact({"action": "Action_DocumentRequest", "payload": {}}))
        response = json.loads(await socket.recv())
        print(compact({"request": request, "response": response}), flush=True)


asyncio.run(asyncio.wait_for(exchange(sys.argv[1]), 30))
