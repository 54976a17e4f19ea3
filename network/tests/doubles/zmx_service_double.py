#!/usr/bin/env python3
"""A local double of the online matchmaking service, for the online client's tests.

It speaks the service's side of the client connection on 127.0.0.1, written from the protocol
itself and not from the client's code: the framing (a 16-bit big-endian length, then a channel
byte and the payload), the login handshake against a table of users (information request,
challenge, proof, acceptance), refusals and disconnections ('m' system messages), keep-alives,
the general information message and the lobby exchanges a session needs (host, join, leave).

Tests steer it through a second, line-based control port: they define users with a script of
behaviours (what to answer to the information request, to the proof and after the acceptance),
send raw bytes to a logged-in client, and read back the frames a client sent and the proof the
double expects. Every connection is known by the login name it announced, so tests running in
parallel each use their own names and never meet.

    zmx_service_double.py start --state FILE   start in the background; FILE receives the ports
    zmx_service_double.py stop --state FILE    stop the double started with FILE
    zmx_service_double.py serve --state FILE   run in the foreground

The double stops by itself after a while without any traffic, and after at most an hour.
Standard library only.
"""

import argparse
import hashlib
import os
import selectors
import signal
import socket
import struct
import subprocess
import sys
import time
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import crypt  # bcrypt through the system's crypt(3)

# Channels.
CHANNEL_SYSTEM = 0xE2
CHANNEL_KEEP_ALIVE = 0xE3
CHANNEL_INIT = 0xE7
CHANNEL_LOBBY = 0xE9
CHANNEL_GENERAL_INFO = 0xEC

# The largest frame body the client accepts.
LARGEST_FRAME = 4096

# Handshake commands on the init channel (32-bit letter codes).
COMMAND_INFO_REQUEST = ord("A")
COMMAND_ANSWER = ord("B")
COMMAND_CHALLENGE = ord("b")
COMMAND_ACCEPTANCE = ord("e")

# Refusal code of a wrong proof or an unknown user: "IncorrectIdentification".
REFUSAL_WRONG_IDENTIFICATION = 3

IDLE_LIMIT_SECONDS = 300
LIFETIME_LIMIT_SECONDS = 3600
SELECT_PERIOD_SECONDS = 0.1
SEND_TIME_LIMIT_SECONDS = 5.0

BCRYPT_ALPHABET = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"


def bcrypt_base64_encode(data):
    """bcrypt's own radix-64 text of the bytes (no padding)."""
    out = []
    i = 0
    while i < len(data):
        c1 = data[i]
        i += 1
        out.append(BCRYPT_ALPHABET[(c1 >> 2) & 0x3F])
        c1 = (c1 & 0x03) << 4
        if i >= len(data):
            out.append(BCRYPT_ALPHABET[c1])
            break
        c2 = data[i]
        i += 1
        c1 |= (c2 >> 4) & 0x0F
        out.append(BCRYPT_ALPHABET[c1])
        c1 = (c2 & 0x0F) << 2
        if i >= len(data):
            out.append(BCRYPT_ALPHABET[c1])
            break
        c2 = data[i]
        i += 1
        c1 |= (c2 >> 6) & 0x03
        out.append(BCRYPT_ALPHABET[c1])
        out.append(BCRYPT_ALPHABET[c2 & 0x3F])
    return "".join(out)


def bcrypt_base64_decode(text, count):
    """The first count bytes that bcrypt's radix-64 text stands for."""
    values = [BCRYPT_ALPHABET.index(c) for c in text]
    out = bytearray()
    i = 0
    while len(out) < count:
        c1, c2 = values[i], values[i + 1]
        out.append(((c1 << 2) | ((c2 & 0x30) >> 4)) & 0xFF)
        if len(out) >= count:
            break
        c3 = values[i + 2]
        out.append((((c2 & 0x0F) << 4) | ((c3 & 0x3C) >> 2)) & 0xFF)
        if len(out) >= count:
            break
        c4 = values[i + 3]
        out.append((((c3 & 0x03) << 6) | c4) & 0xFF)
        i += 4
    return bytes(out)


def password_hash(scheme, password, cost, salt):
    """The hash the service keeps for the password: 23 bcrypt bytes or 28 PBKDF2 bytes."""
    if scheme == 0:
        setting = "$2b$%02d$%s" % (max(cost, 4), bcrypt_base64_encode(salt))
        text = crypt.crypt(password, setting)
        return bcrypt_base64_decode(text[-31:], 23)
    if scheme == 1:
        return hashlib.pbkdf2_hmac("sha1", password.encode(), salt, 2 ** (cost % 32), 28)
    return None


def login_proof(hashed, nonce):
    """The hash masked with SHA-224(SHA-224(hash) + nonce)."""
    first = hashlib.sha224(hashed).digest()
    mask = hashlib.sha224(first + nonce).digest()
    return bytes(a ^ b for a, b in zip(hashed, mask))


def frame(channel, payload=b""):
    return struct.pack(">H", len(payload) + 1) + bytes([channel]) + payload


def system_message(command, param=0, value1=0, value2=0, value3=0):
    return struct.pack(">BBHLLL", ord(command) if isinstance(command, str) else command, param, 0,
                       value1, value2, value3)


def init_packet(command, body=b""):
    return frame(CHANNEL_INIT, struct.pack(">I", command) + body)


def general_info():
    return frame(CHANNEL_GENERAL_INFO, struct.pack(">13L", *range(1, 14)))


def malformed_frames():
    """Frames too short for what their channel carries, then a length the client must refuse."""
    out = frame(0x35)
    for channel in (0x42, 0x43, 0x45, 0x7A, 0xE4, 0xE5, 0xEA, 0xEB, 0xEC):
        out += frame(channel, b"\x01")
    out += frame(0xE2, b"\x6d\x04")                       # 'm' cut after its param
    out += frame(0xE1, b"\x00\x00\x00\x00\x00\x00\x00\x07\x01")  # a STUN section's header alone
    out += frame(0x7A, struct.pack(">QH", 7, 40) + b"x" * 40)    # a name beyond its 32 bytes
    out += struct.pack(">H", 5000) + b"\xEC" * 16                # a length above 4096
    return out


class User:
    def __init__(self, fields):
        self.login = fields["login"]
        self.password = fields.get("password", "secret")
        self.scheme = int(fields.get("scheme", "1"))
        self.cost = int(fields.get("cost", "4"))
        self.user_id = int(fields.get("userid", "1000"))
        self.salt = bytes.fromhex(fields.get("salt", "000102030405060708090a0b0c0d0e0f"))
        self.nonce = bytes.fromhex(fields.get("nonce", "a1b2c3d4"))
        self.on_info = fields.get("info", "challenge").split("+")
        self.on_answer = fields.get("answer", "verify").split("+")
        self.on_accepted = [a for a in fields.get("accepted", "").split("+") if a]


class Connection:
    def __init__(self, sock):
        self.sock = sock
        self.inbox = b""
        self.frames = []
        self.login = None
        self.user = None
        self.answer = None
        self.accepted = False
        self.closed = False
        self.next_session = 5000


class Double:
    def __init__(self, state_path):
        self.state_path = state_path
        self.selector = selectors.DefaultSelector()
        self.users = {}
        self.by_login = {}
        self.running = True
        self.last_activity = time.monotonic()
        self.started = time.monotonic()

    # Listening and the loop.

    def listen(self):
        service = socket.create_server(("127.0.0.1", 0))
        control = socket.create_server(("127.0.0.1", 0))
        for listener, kind in ((service, "service"), (control, "control-listen")):
            listener.setblocking(False)
            self.selector.register(listener, selectors.EVENT_READ, (kind, None))
        temporary = self.state_path + ".tmp"
        with open(temporary, "w") as out:
            out.write("%d %d %d\n" % (service.getsockname()[1], control.getsockname()[1],
                                      os.getpid()))
        os.replace(temporary, self.state_path)

    def run(self):
        self.listen()
        while self.running:
            now = time.monotonic()
            if (now - self.last_activity > IDLE_LIMIT_SECONDS or
                    now - self.started > LIFETIME_LIMIT_SECONDS):
                break
            for key, _ in self.selector.select(SELECT_PERIOD_SECONDS):
                self.last_activity = time.monotonic()
                kind, owner = key.data
                try:
                    if kind == "service":
                        self.accept(key.fileobj, "client")
                    elif kind == "control-listen":
                        self.accept(key.fileobj, "control")
                    elif kind == "client":
                        self.read_client(owner)
                    elif kind == "control":
                        self.read_control(owner)
                except OSError:
                    if kind == "client":
                        self.close(owner)
        try:
            os.remove(self.state_path)
        except OSError:
            pass

    def accept(self, listener, kind):
        sock, _ = listener.accept()
        sock.settimeout(SEND_TIME_LIMIT_SECONDS)
        connection = Connection(sock)
        self.selector.register(sock, selectors.EVENT_READ, (kind, connection))

    def close(self, connection):
        if connection.closed:
            return
        connection.closed = True
        try:
            self.selector.unregister(connection.sock)
        except (KeyError, ValueError):
            pass
        connection.sock.close()

    def send(self, connection, data):
        if not connection.closed and data:
            connection.sock.sendall(data)

    # The client side.

    def read_client(self, connection):
        data = connection.sock.recv(65536)
        if not data:
            self.close(connection)
            return
        connection.inbox += data
        while len(connection.inbox) >= 2 and not connection.closed:
            (length,) = struct.unpack(">H", connection.inbox[:2])
            if len(connection.inbox) < 2 + length:
                break
            body = connection.inbox[2:2 + length]
            connection.inbox = connection.inbox[2 + length:]
            if length == 0:
                continue
            connection.frames.append(body)
            self.on_frame(connection, body[0], body[1:])

    def on_frame(self, connection, channel, payload):
        if channel == CHANNEL_INIT and len(payload) >= 4:
            (command,) = struct.unpack(">I", payload[:4])
            if command == COMMAND_INFO_REQUEST:
                self.on_info_request(connection, payload[4:])
            elif command == COMMAND_ANSWER:
                connection.answer = payload[4:]
                self.run_actions(connection, connection.user.on_answer if connection.user else [])
        elif channel == CHANNEL_SYSTEM and len(payload) >= 16 and connection.accepted:
            command, _, _, value1, value2, value3 = struct.unpack(">BBHLLL", payload[:16])
            self.on_system(connection, chr(command), value1, value2, value3)

    def on_info_request(self, connection, body):
        if len(body) < 32 + 9 + 4 + 4:
            self.send(connection, frame(CHANNEL_SYSTEM, system_message("m", REFUSAL_WRONG_IDENTIFICATION)))
            return
        login = body[:32].split(b"\0", 1)[0].decode("utf-8", "replace")
        connection.login = login
        connection.version = body[32:41].split(b"\0", 1)[0].decode("ascii", "replace")
        (connection.game_id,) = struct.unpack(">L", body[45:49])
        self.by_login[login] = connection
        connection.user = self.users.get(login)
        if connection.user is None:
            self.send(connection, frame(CHANNEL_SYSTEM, system_message("m", REFUSAL_WRONG_IDENTIFICATION)))
            return
        self.run_actions(connection, connection.user.on_info)

    def on_system(self, connection, command, value1, value2, value3):
        if command == "E":  # join a lobby: entered, then the enter finished
            self.send(connection, frame(CHANNEL_SYSTEM, system_message("a", 0, 0, 0, value3)) +
                      frame(CHANNEL_LOBBY, system_message("j", 0, 1, 0, value3)))
        elif command == "D":  # host a lobby: created, then the enter finished
            session = connection.next_session
            connection.next_session += 1
            self.send(connection, frame(CHANNEL_SYSTEM, system_message("d", 0, 0, value2, session)) +
                      frame(CHANNEL_LOBBY, system_message("j", 0, 0, 0, session)))

    def expected_proof(self, connection):
        user = connection.user
        hashed = password_hash(user.scheme, user.password, user.cost, user.salt)
        return None if hashed is None else login_proof(hashed, user.nonce)

    def run_actions(self, connection, actions):
        user = connection.user
        out = b""
        for action in actions:
            name, _, argument = action.partition(":")
            if name == "challenge":
                out += init_packet(COMMAND_CHALLENGE, bytes([user.cost]) + user.salt + user.nonce +
                                   struct.pack(">L", user.scheme))
            elif name in ("verify", "accept", "reject"):
                result = int(argument) if argument else 0
                if name == "verify":
                    proof = self.expected_proof(connection)
                    if proof is None or connection.answer != proof:
                        out += frame(CHANNEL_SYSTEM, system_message("m", REFUSAL_WRONG_IDENTIFICATION))
                        continue
                out += init_packet(COMMAND_ACCEPTANCE, struct.pack(">BQ", result, user.user_id))
                if result == 0:
                    connection.accepted = True
                    self.send(connection, out)
                    out = b""
                    self.run_actions(connection, user.on_accepted)
            elif name == "refuse":
                out += frame(CHANNEL_SYSTEM, system_message("m", int(argument)))
            elif name == "info":
                out += general_info()
            elif name == "malformed":
                out += malformed_frames()
            elif name == "raw":
                out += bytes.fromhex(argument)
            elif name == "close":
                self.send(connection, out)
                out = b""
                self.close(connection)
            # "silence" and unknown names send nothing.
        self.send(connection, out)

    # The control side: one request a line, one answer a line.

    def read_control(self, connection):
        data = connection.sock.recv(65536)
        if not data:
            self.close(connection)
            return
        connection.inbox += data
        while b"\n" in connection.inbox:
            line, connection.inbox = connection.inbox.split(b"\n", 1)
            answer = self.command(line.decode("utf-8", "replace").strip())
            self.send(connection, (answer + "\n").encode())

    def command(self, line):
        words = line.split()
        if not words:
            return "ERR empty"
        fields = dict(word.split("=", 1) for word in words[1:] if "=" in word)
        verb = words[0]
        if verb == "ping":
            return "OK"
        if verb == "stop":
            self.running = False
            return "OK"
        if verb == "user":
            self.users[fields["login"]] = User(fields)
            return "OK"
        connection = self.by_login.get(fields.get("login", ""))
        if connection is None:
            return "ERR no connection for that login"
        if verb == "send":
            if connection.closed:
                return "ERR closed"
            self.send(connection, bytes.fromhex(fields.get("hex", "")))
            return "OK"
        if verb == "frames":
            return " ".join(["OK"] + [f.hex() for f in connection.frames])
        if verb == "proof":
            proof = self.expected_proof(connection)
            return "OK " + (proof.hex() if proof is not None else "")
        if verb == "connected":
            return "OK %d" % (0 if connection.closed else 1)
        if verb == "close":
            self.close(connection)
            return "OK"
        return "ERR unknown request " + verb


def read_state(path):
    with open(path) as state:
        service, control, pid = (int(x) for x in state.read().split())
    return service, control, pid


def ask(control_port, line):
    with socket.create_connection(("127.0.0.1", control_port), timeout=5) as sock:
        sock.sendall((line + "\n").encode())
        answer = b""
        while not answer.endswith(b"\n"):
            chunk = sock.recv(4096)
            if not chunk:
                break
            answer += chunk
    return answer.decode().strip()


def stop(path):
    try:
        _, control, pid = read_state(path)
    except (OSError, ValueError):
        return 0
    try:
        ask(control, "stop")
    except OSError:
        pass
    # The double removes its state file as it ends; one that does not answer is ended.
    deadline = time.monotonic() + 5
    while os.path.exists(path) and time.monotonic() < deadline:
        time.sleep(0.02)
    if os.path.exists(path):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
        os.remove(path)
    return 0


def start(path):
    stop(path)
    log = open(path + ".log", "w")
    subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", "--state", path],
                     stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if os.path.exists(path):
            service, control, pid = read_state(path)
            if ask(control, "ping") == "OK":
                print("online service double: service port %d, control port %d, pid %d" %
                      (service, control, pid))
                return 0
        time.sleep(0.05)
    print("online service double did not start", file=sys.stderr)
    return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("action", choices=("start", "stop", "serve"))
    parser.add_argument("--state", required=True)
    arguments = parser.parse_args()
    if arguments.action == "start":
        return start(arguments.state)
    if arguments.action == "stop":
        return stop(arguments.state)
    Double(arguments.state).run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
