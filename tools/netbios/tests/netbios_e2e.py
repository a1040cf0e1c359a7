#!/usr/bin/env python3
"""Runs NETBIOS as its users do and checks what it prints.

    netbios_e2e.py PROGRAM SCENARIO

"alone" runs the program without a network peer; "terminal" runs two nodes
on loopback with one program on a pseudo-terminal. Every other scenario
builds its own small network: a bridge in a hub namespace and one namespace
per node, linked by veth pairs, with addresses from 198.18.0.0/15 (set aside
for network tests). The namespaces are named after this process's pid, so
scenarios can run side by side, and are removed on every way out. Nothing is
sent outside them. Creating namespaces needs root: without it the scenario
fails and says so.

Each NETBIOS process is driven through its standard input (keys) and read
on its standard output; every wait is bounded.
"""

import os
import pty
import re
import select
import socket
import struct
import termios
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""
SCENARIO = sys.argv[2] if len(sys.argv) > 2 else ""
PID = os.getpid()
SUBNET = "198.18.7"
BROADCAST = SUBNET + ".255"
ESC = b"\x1b"

USAGE = (b"NetBios Test Program\n\n"
         b"    Syntax: NetBios s      - Send Mode (Permanent Name)\n"
         b"            NetBios sg     - Send Mode (Group Name)\n"
         b"            NetBios su     - Send Mode (Unique Name)\n"
         b"            NetBios r      - Recieve Mode (Unique Name)\n"
         b"            NetBios rg     - Recieve Mode (Group Name)\n"
         b"\n"
         b"            NetBios d      - Delete All Names\n"
         b"\n"
         b"            NetBios l[ug]  - Listen Mode\n"
         b"            NetBios c[ug]  - Call Mode\n"
         b"\n"
         b"            NetBios S      - Status\n"
         b"            NetBios D num  - Delete Name\n")

DATAGRAM = b" - Hello World!\x00"   # after the key: 17 bytes in all
SESSION_MSG = b" was sent!\x00"      # after the key: 12 bytes in all


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


def run(cmd, timeout=30, check_rc=True):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       timeout=timeout)
    if check_rc and r.returncode != 0:
        raise Failure("%s failed (%d): %s" % (" ".join(cmd), r.returncode,
                                              r.stdout.decode(errors="replace")))
    return r.stdout.decode(errors="replace")


class Proc:
    """A program in a namespace, fed keys on stdin, read on stdout.

    With terminal=True its standard input and output are a pseudo-terminal
    instead of pipes (the terminal turns each line feed it prints into CR LF).
    """

    def __init__(self, argv, env, label, terminal=False):
        self.label = label
        self.master = None
        if terminal:
            self.master, slave = pty.openpty()
            self.p = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                                      env=env)
            os.close(slave)
            self.out_fd = self.in_fd = self.master
        else:
            self.p = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, env=env)
            self.out_fd = self.p.stdout.fileno()
            self.in_fd = self.p.stdin.fileno()
        self.out = b""
        self.seen = 0  # output already matched by expect

    def _read(self, timeout):
        r, _, _ = select.select([self.out_fd], [], [], timeout)
        if not r:
            return False
        try:
            chunk = os.read(self.out_fd, 65536)
        except OSError:  # a terminal whose program has gone
            chunk = b""
        if not chunk:
            return None
        self.out += chunk
        return True

    def wait_raw_terminal(self, timeout=10.0):
        """Waits until the program has put its terminal into raw mode."""
        deadline = time.monotonic() + timeout
        while termios.tcgetattr(self.master)[3] & termios.ICANON:
            check(time.monotonic() < deadline, "%s: terminal never in raw mode" % self.label)
            time.sleep(0.01)

    def expect(self, data, timeout=10.0):
        """Waits until DATA follows what was matched before; returns the text in between."""
        deadline = time.monotonic() + timeout
        while True:
            at = self.out.find(data, self.seen)
            if at >= 0:
                skipped = self.out[self.seen:at]
                self.seen = at + len(data)
                return skipped
            left = deadline - time.monotonic()
            if left <= 0 or self._read(left) is None:
                raise Failure("%s: expected %r, output so far %r" % (self.label, data, self.out))

    def expect_exact(self, data, timeout=10.0):
        skipped = self.expect(data, timeout)
        check(skipped == b"", "%s: unexpected %r before %r" % (self.label, skipped, data))

    def keys(self, data):
        os.write(self.in_fd, data)

    def finish(self, timeout=15.0):
        """Waits for the exit; returns (exit code, rest of the output)."""
        deadline = time.monotonic() + timeout
        while self._read(max(0.0, deadline - time.monotonic())) and time.monotonic() < deadline:
            pass
        try:
            rc = self.p.wait(max(0.1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            self.p.kill()
            raise Failure("%s did not end; output %r" % (self.label, self.out))
        err = self.p.stderr.read()
        if err:
            sys.stderr.write("[%s stderr] %s\n" % (self.label, err.decode(errors="replace")))
        rest = self.out[self.seen:]
        self.seen = len(self.out)
        return rc, rest

    def kill(self):
        if self.p.poll() is None:
            self.p.kill()
            self.p.wait()
        if self.master is not None:
            os.close(self.master)
            self.master = None


def program_env(address=None, extra=None):
    env = dict(os.environ)
    if address:
        env["CORVANE_NB_ADDRESS"] = address
        env["CORVANE_NB_BROADCAST"] = BROADCAST
    env.update(extra or {})
    return env


class Network:
    """A hub namespace with a bridge and one namespace per node."""

    def __init__(self, count):
        self.hub = "cvnb%dh" % PID
        self.count = count
        self.nodes = []
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="cvnb%d" % PID)

    def build(self):
        run(["ip", "netns", "add", self.hub])
        run(["ip", "-n", self.hub, "link", "add", "br0", "type", "bridge"])
        run(["ip", "-n", self.hub, "link", "set", "br0", "up"])
        for i in range(self.count):
            ns = "cvnb%d%c" % (PID, "abcdefgh"[i])
            addr = "%s.%d" % (SUBNET, i + 1)
            hub_end = "h%d" % i
            run(["ip", "netns", "add", ns])
            self.nodes.append((ns, addr))
            # No IPv6: the nodes' own chatter stays out of the captures.
            run(["ip", "netns", "exec", ns, "sh", "-c",
                 "echo 1 > /proc/sys/net/ipv6/conf/all/disable_ipv6; "
                 "echo 1 > /proc/sys/net/ipv6/conf/default/disable_ipv6"])
            run(["ip", "-n", ns, "link", "add", "eth0", "type", "veth", "peer", "name", hub_end,
                 "netns", self.hub])
            run(["ip", "-n", ns, "link", "set", "eth0", "address", "02:00:00:00:00:%02x" % (i + 10)])
            run(["ip", "-n", ns, "addr", "add", addr + "/24", "brd", BROADCAST, "dev", "eth0"])
            run(["ip", "-n", ns, "link", "set", "eth0", "up"])
            run(["ip", "-n", ns, "link", "set", "lo", "up"])
            run(["ip", "-n", self.hub, "link", "set", hub_end, "master", "br0"])
            run(["ip", "-n", self.hub, "link", "set", hub_end, "up"])
        # Links come up after a moment: wait until every port forwards.
        def ready():
            ports = run(["bridge", "-n", self.hub, "link", "show"]).count("state forwarding")
            links = all("state UP" in run(["ip", "-n", ns, "-o", "link", "show", "eth0"])
                        for ns, _ in self.nodes)
            return ports == self.count and links
        self.wait_for(ready, "the links to come up", 15)

    @staticmethod
    def wait_for(pred, what, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if pred():
                return
            time.sleep(0.2)
        raise Failure("timed out waiting for " + what)

    def netbios(self, i, *args, extra=None):
        ns, addr = self.nodes[i]
        p = Proc(["ip", "netns", "exec", ns, PROGRAM] + list(args), program_env(addr, extra),
                 "NETBIOS %s on node %d" % (" ".join(args), i))
        self.procs.append(p)
        return p

    def command(self, i, argv, timeout=30, check_rc=True):
        return run(["ip", "netns", "exec", self.nodes[i][0]] + argv, timeout, check_rc)

    def spawn(self, i, argv, label):
        p = Proc(["ip", "netns", "exec", self.nodes[i][0]] + argv, dict(os.environ), label)
        self.procs.append(p)
        return p

    def samba_conf(self, i, extra=""):
        """A smb.conf for Samba tools on node I, with every state in a scratch folder."""
        ns, addr = self.nodes[i]
        d = os.path.join(self.tmp, "samba%d" % i)
        for sub in ("lock", "state", "cache", "private", "pid", "log"):
            os.makedirs(os.path.join(d, sub), exist_ok=True)
        conf = os.path.join(d, "smb.conf")
        with open(conf, "w") as f:
            f.write("[global]\n"
                    "  interfaces = %s/24\n  bind interfaces only = yes\n"
                    "  lock directory = %s/lock\n  state directory = %s/state\n"
                    "  cache directory = %s/cache\n  private dir = %s/private\n"
                    "  pid directory = %s/pid\n  log file = %s/log/%%m.log\n"
                    "  ncalrpc dir = %s/state\n"
                    "  name resolve order = bcast\n  disable netbios = no\n"
                    "%s" % ((addr,) + (d,) * 7 + (extra,)))
        return conf

    def close(self):
        for p in self.procs:
            p.kill()
        for ns, _ in self.nodes:
            subprocess.run(["ip", "netns", "del", ns], stderr=subprocess.DEVNULL)
        subprocess.run(["ip", "netns", "del", self.hub], stderr=subprocess.DEVNULL)
        shutil.rmtree(self.tmp, ignore_errors=True)


def remove_stale_namespaces():
    """Namespaces left by a run that was killed (its pid is gone) are removed."""
    out = subprocess.run(["ip", "netns", "list"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL).stdout.decode()
    for line in out.splitlines():
        m = re.match(r"cvnb(\d+)[a-h]\b", line)
        if m and int(m.group(1)) != PID and not os.path.exists("/proc/" + m.group(1)):
            subprocess.run(["ip", "netns", "del", line.split()[0]], stderr=subprocess.DEVNULL)


def expect_exit(proc, code, rest=None):
    rc, tail = proc.finish()
    check(rc == code, "%s: exit code %d, wanted %d; output %r" % (proc.label, rc, code, proc.out))
    if rest is not None:
        check(tail == rest, "%s: ended with %r, wanted %r" % (proc.label, tail, rest))


# ---- the scenarios ----

def start_receiver(net, i, mode="r"):
    r = net.netbios(i, mode)
    kind = b"Group" if mode == "rg" else b"Unique"
    r.expect_exact(b"Add " + kind + b" Name: x00\nName Number x02\nRecieve Mode.  <ESC> - Quit\n")
    return r


def send_keys(sender, receivers, keys):
    """Each key arrives at every receiver as the 17 bytes of the datagram text.

    A datagram that arrives before the receiver has posted its next Receive
    Datagram is lost, as NetBIOS has it; so the keys come at a typist's pace.
    """
    for k in keys:
        time.sleep(0.2)
        sender.keys(k)
        sender.expect_exact(k)
        for r in receivers:
            r.expect_exact(k + DATAGRAM + b"\n")


def scenario_datagrams(net):
    r = start_receiver(net, 0)
    s = net.netbios(1, "s")
    s.expect_exact(b"Use Permanent Name\nSend Mode.  <ESC> - Quit\n")
    send_keys(s, [r], [b"a", b"\x00", b"\x07", b"Z"])
    r.keys(b"x")  # any key but ESC prints a dot and leaves the receive posted
    r.expect_exact(b".")
    send_keys(s, [r], [b"b"])
    s.keys(ESC)
    expect_exit(s, 0, b"\n")
    u = net.netbios(1, "su")
    u.expect_exact(b"Add Unique Name: x00\nSend Mode.  <ESC> - Quit\n")
    send_keys(u, [r], [b"q"])
    u.keys(ESC)
    expect_exit(u, 0, b"\nDelete Name: x00\n")
    r.keys(ESC)
    expect_exit(r, 0, b"Cancel: x00\nDelete Name: x00\n")


def scenario_groups(net):
    r0 = start_receiver(net, 0, "rg")
    r2 = start_receiver(net, 2, "rg")
    s = net.netbios(1, "sg")
    s.expect_exact(b"Add Group Name: x00\nSend Mode.  <ESC> - Quit\n")
    send_keys(s, [r0, r2], [b"g", b"h"])
    s.keys(ESC)
    expect_exit(s, 0, b"\nDelete Name: x00\n")
    # While the group holds the name, nobody can take it as a unique name.
    expect_exit(net.netbios(1, "r"), 1, b"Add Unique Name: x16\n")
    for r in (r0, r2):
        r.keys(ESC)
        expect_exit(r, 0, b"Cancel: x00\nDelete Name: x00\n")


def start_session(net, kind="u"):
    added = b"Add Group Name: x00\n" if kind == "g" else b"Add Unique Name: x00\n"
    listener = net.netbios(0, "l" + kind)
    listener.expect_exact(added + b"Name Number x02\n")
    caller = net.netbios(1, "c" + kind)
    caller.expect_exact(added + b"Name Number x02\nCall Mode: x00\n"
                        b"Session Established: x01\n")
    listener.expect_exact(b"Listen Mode: x00\nSession Established: x01\n")
    return listener, caller


def exchange(a, b, keys):
    """Each key typed on A arrives on B as the 12 bytes of cSendBuf and a line feed."""
    for k in keys:
        a.keys(k)
        b.expect_exact(k + SESSION_MSG + b"\n")


def scenario_session(net):
    listener, caller = start_session(net)
    exchange(caller, listener, [b"h", b"\x00", b"\r"])
    exchange(listener, caller, [b"k"])
    # ESC on the caller cancels its receive, hangs up and deletes its name;
    # the listener's pending receive ends with "session closed".
    caller.keys(ESC)
    expect_exit(caller, 0, b"Cancel: x00\nDelete Name: x00\n")
    expect_exit(listener, 0, b"Receive NCB: x0a\nDelete Name: x00\n")
    # Once more, with the listener leaving first.
    listener, caller = start_session(net)
    exchange(listener, caller, [b"m"])
    listener.keys(ESC)
    expect_exit(listener, 0, b"Cancel: x00\nDelete Name: x00\n")
    expect_exit(caller, 0, b"Receive NCB: x0a\nDelete Name: x00\n")
    # And between group names (lg, cg).
    listener, caller = start_session(net, "g")
    exchange(caller, listener, [b"g"])
    exchange(listener, caller, [b"G"])
    caller.keys(ESC)
    expect_exit(caller, 0, b"Cancel: x00\nDelete Name: x00\n")
    expect_exit(listener, 0, b"Receive NCB: x0a\nDelete Name: x00\n")


def scenario_refused(net):
    holder = start_receiver(net, 0)
    for mode, out in (("r", b"Add Unique Name: x16\n"),
                      ("lu", b"Add Unique Name: x16\n"),
                      ("cu", b"Add Unique Name: x00\nName Number x02\nCall Mode: x12\n"),
                      ("c", b"Call Mode: x15\n")):
        p = net.netbios(1, mode)
        expect_exit(p, 1, out)
    holder.keys(ESC)
    expect_exit(holder, 0, b"Cancel: x00\nDelete Name: x00\n")
    # Released, the name can be taken by the other node.
    taker = start_receiver(net, 1)
    taker.keys(ESC)
    expect_exit(taker, 0, b"Cancel: x00\nDelete Name: x00\n")


STATUS_HEAD = (b"Adapter Status: x00\nAdapter Address: x02000000000a\n"
               b"Max Datagram Size: 512\nMax Session  Size: 65535\n"
               b"Transmit Success: 0\nRecieve  Success: 0\n")


def scenario_status(net):
    expect_exit(net.netbios(0, "S"), 0, STATUS_HEAD)
    expect_exit(net.netbios(0, "D", "3"), 0, b"Adapter Status: x00\n")
    expect_exit(net.netbios(0, "d"), 0, b"Delete Name: x15\nDelete Name: x15\n")


def start_resident(net):
    """Starts nbresident on node 0; returns it and the path of its socket."""
    sock = os.path.join(net.tmp, "netbios.sock")
    ns, addr = net.nodes[0]
    resident = os.path.join(os.path.dirname(PROGRAM), "nbresident")
    engine = Proc(["ip", "netns", "exec", ns, resident, sock], program_env(addr), "nbresident")
    net.procs.append(engine)
    net.wait_for(lambda: os.path.exists(sock), "nbresident to listen", 10)
    return engine, sock


def stop_resident(engine):
    engine.p.terminate()
    engine.p.wait(10)
    err = engine.p.stderr.read()
    check(b"Sanitizer" not in err, "nbresident: " + err.decode(errors="replace"))


def scenario_resident(net):
    """Node 0 runs the resident engine: names outlive the programs that add them."""
    engine, sock = start_resident(net)
    tsr = {"CORVANE_NB_RESIDENT": sock}
    # A failed Call leaves the added name registered...
    expect_exit(net.netbios(0, "cu", extra=tsr), 1,
                b"Add Unique Name: x00\nName Number x02\nCall Mode: x14\n")
    # ...so that a plain "c" can call from it.
    listener = net.netbios(1, "lu")
    listener.expect_exact(b"Add Unique Name: x00\nName Number x02\n")
    caller = net.netbios(0, "c", extra=tsr)
    caller.expect_exact(b"Call Mode: x00\nSession Established: x01\n")
    listener.expect_exact(b"Listen Mode: x00\nSession Established: x01\n")
    exchange(caller, listener, [b"r"])
    expect_exit(net.netbios(0, "S", extra=tsr), 0,
                STATUS_HEAD.replace(b"Transmit Success: 0", b"Transmit Success: 1") +
                b"(002) Sender Test     \n"
                b"       001) 003 Sender Test      -> Corvane Server  \n")
    caller.keys(ESC)
    expect_exit(caller, 0, b"Cancel: x00\nDelete Name: x00\n")
    expect_exit(listener, 0, b"Receive NCB: x0a\nDelete Name: x00\n")
    expect_exit(net.netbios(0, "cu", extra=tsr), 1,
                b"Add Unique Name: x00\nName Number x03\nCall Mode: x14\n")
    expect_exit(net.netbios(0, "D", "3", extra=tsr), 0,
                b"Adapter Status: x00\n(003) Sender Test       Delete Name: x00\n\n")
    expect_exit(net.netbios(0, "d", extra=tsr), 0, b"Delete Name: x15\nDelete Name: x15\n")
    stop_resident(engine)


def session_peer(address, name):
    """A node that holds NAME and takes every call to it: it answers the name
    queries for NAME and prints "up" for each session set up and "down" for
    each one the caller ends. Runs inside a node's namespace until killed."""
    wanted = encode_name(name)
    ns = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    ns.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    ns.bind(("", 137))
    ss = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    ss.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    ss.bind((address, 139))
    ss.listen(64)
    sessions = []
    def say(what):
        sys.stdout.write(what + "\n")
        sys.stdout.flush()
    say("ready")
    while True:
        ready, _, _ = select.select([ns, ss] + sessions, [], [])
        for r in ready:
            if r is ns:
                q, src = ns.recvfrom(2048)
                if len(q) >= 50 and q[2] & 0x80 == 0 and q[12:46] == wanted and q[46:48] == b"\0\x20":
                    ns.sendto(struct.pack(">HHHHHH", struct.unpack(">H", q[:2])[0], 0x8500, 0, 1,
                                          0, 0) + wanted +
                              struct.pack(">HHIHH4s", 0x20, 1, 300000, 6, 0,
                                          socket.inet_aton(address)), src)
            elif r is ss:
                c, _ = ss.accept()
                c.recv(4 + 68)  # the session request, one small packet
                c.sendall(b"\x82\0\0\0")
                sessions.append(c)
                say("up")
            else:
                try:
                    data = r.recv(4096)
                except OSError:
                    data = b""
                if not data:
                    sessions.remove(r)
                    r.close()
                    say("down")


def scenario_resident_leaving(net):
    """Programs of the resident engine that are killed leave no session behind.

    Sixteen programs at a time call a peer and are killed, ten times over:
    each time the peer sees every session end, and the resident engine ends
    with no session and every call of an eleventh round gets through. The
    name the programs called from outlives them and is deleted with D."""
    engine, sock = start_resident(net)
    tsr = {"CORVANE_NB_RESIDENT": sock}
    # Before the peer is up, a call fails and leaves its name registered.
    expect_exit(net.netbios(0, "cu", extra=tsr), 1,
                b"Add Unique Name: x00\nName Number x02\nCall Mode: x14\n")
    peer = net.spawn(1, [sys.executable, os.path.abspath(__file__), PROGRAM, "session_peer",
                         net.nodes[1][1]], "session peer")
    peer.expect_exact(b"ready\n")
    for cycle in range(11):
        callers = [net.netbios(0, "c", extra=tsr) for _ in range(16)]
        for c in callers:
            c.expect_exact(b"Call Mode: x00\nSession Established: x", 20)
            c.expect(b"\n")
        for _ in callers:
            peer.expect(b"up\n")
        for c in callers:
            c.kill()
        for _ in callers:
            peer.expect(b"down\n")
        if cycle == 9:
            expect_exit(net.netbios(0, "S", extra=tsr), 0,
                        STATUS_HEAD + b"(002) Sender Test     \n")
    expect_exit(net.netbios(0, "D", "2", extra=tsr), 0,
                b"Adapter Status: x00\n(002) Sender Test       Delete Name: x00\n\n")
    stop_resident(engine)


def resident_add_names(sock, names):
    """Adds NAMES to the resident engine at SOCK all at once, as no-wait Add
    Name commands of one program; each must succeed."""
    frame = struct.Struct("<II64sI")  # id, target, the NCB, data length
    c = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    c.connect(sock)
    for i, name in enumerate(names):
        block = bytearray(64)
        block[0] = 0x30 | 0x80  # Add Name, no-wait
        block[26:42] = name
        c.sendall(frame.pack(i + 1, 0, bytes(block), 0))
    c.settimeout(30)
    for _ in names:
        reply = b""
        while len(reply) < frame.size:
            chunk = c.recv(frame.size - len(reply))
            check(chunk, "the resident engine closed the socket")
            reply += chunk
        rid, _, block, _ = frame.unpack(reply)
        check(block[1] == 0, "Add Name %r: x%02x" % (names[rid - 1], block[1]))
    c.close()


def scenario_interop_name_table(net):
    """A node status answer for a large name table.

    Samba's nmblookup reads a node status answer only while its RDATA (the
    name count, 18 bytes a name, the 46-byte statistics) is at most 576
    bytes, 29 names; nbtscan reads any. The answer keeps every name for the
    peers that read it all, so nmblookup -A lists up to 29 names."""
    engine, sock = start_resident(net)
    addr = net.nodes[0][1]
    names = [b"CVNAME%02d" % i for i in range(1, 48)]
    resident_add_names(sock, [n.ljust(16) for n in names[:29]])
    conf = net.samba_conf(1)
    out = net.command(1, ["nmblookup", "-s", conf, "-A", addr])
    for n in names[:29]:
        check((n.decode() + "        <20> -         B <ACTIVE>") in out, "nmblookup -A: " + out)
    resident_add_names(sock, [n.ljust(16) for n in names[29:]])
    out = net.command(1, ["nbtscan", "-v", "-s", ":", addr])
    for n in names:
        check("%s:%s:20U" % (addr, n.decode().ljust(15)) in out, "nbtscan -v: " + out)
    stop_resident(engine)


def scenario_interop_nmblookup(net):
    r = start_receiver(net, 0)
    conf = net.samba_conf(1)
    out = net.command(1, ["nmblookup", "-s", conf, "-B", BROADCAST, "Corvane Server#20"])
    check(SUBNET + ".1 Corvane Server<20>" in out or SUBNET + ".1 CORVANE SERVER<20>" in out,
          "nmblookup did not find the name: " + out)
    out = net.command(1, ["nmblookup", "-s", conf, "-A", SUBNET + ".1"])
    check("Corvane Server  <20> -         B <ACTIVE>" in out, "nmblookup -A: " + out)
    check("MAC Address = 02-00-00-00-00-0A" in out, "nmblookup -A: " + out)
    out = net.command(1, ["nbtscan", "-v", "-s", ":", SUBNET + ".1"])
    check(SUBNET + ".1:Corvane Server :20U" in out, "nbtscan -v: " + out)
    check("02:00:00:00:00:0a" in out.lower(), "nbtscan -v: " + out)
    out = net.command(1, ["nbtscan", SUBNET + ".1"])
    # The name table has no workstation name (suffix 00), only a <20> name:
    # nbtscan calls the node a server with an unknown name.
    check(SUBNET + ".1       <unknown>        <server>" in out and
          "02:00:00:00:00:0a" in out.lower(), "nbtscan: " + out)
    check("broken" not in out.lower(), "nbtscan: " + out)
    r.keys(ESC)
    expect_exit(r, 0, b"Cancel: x00\nDelete Name: x00\n")


def scenario_interop_nmbd(net):
    conf = net.samba_conf(1, "  netbios name = CORVANE SERVER\n  workgroup = CVTEST\n")
    nmbd = net.spawn(1, ["nmbd", "--foreground", "--no-process-group", "-s", conf,
                         "--debug-stdout", "-d", "1"], "nmbd")
    probe_conf = net.samba_conf(0)
    # nmbd registers its names once it has looked at its interfaces.
    net.wait_for(lambda: "Corvane Server<20>".lower() in net.command(
        0, ["nmblookup", "-s", probe_conf, "-B", BROADCAST, "CORVANE SERVER#20"],
        check_rc=False).lower(), "nmbd to register CORVANE SERVER<20>", 60)
    r = net.netbios(0, "r")
    expect_exit(r, 1, b"Add Unique Name: x16\n")
    nmbd.kill()


def scenario_interop_tshark(net):
    capture = os.path.join(net.tmp, "run.pcap")
    os.chmod(net.tmp, 0o777)
    ts = net.spawn(0, ["tshark", "-q", "-i", "eth0", "-w", capture], "tshark")
    net.wait_for(lambda: os.path.exists(capture), "tshark to start capturing", 20)
    time.sleep(1.0)
    r = start_receiver(net, 0)
    s = net.netbios(1, "su")
    s.expect_exact(b"Add Unique Name: x00\nSend Mode.  <ESC> - Quit\n")
    send_keys(s, [r], [b"a", b"b"])
    s.keys(ESC)
    s.finish()
    r.keys(ESC)
    r.finish()
    listener, caller = start_session(net)
    exchange(caller, listener, [b"c"])
    exchange(listener, caller, [b"d"])
    caller.keys(ESC)
    caller.finish()
    listener.finish()
    time.sleep(1.0)
    ts.p.send_signal(signal.SIGINT)
    ts.finish(20)
    def count(flt):
        r = subprocess.run(["tshark", "-r", capture, "-Y", flt], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, timeout=60)
        out = r.stdout.decode(errors="replace")
        check(r.returncode == 0, "tshark -Y %r failed" % flt)
        return len([l for l in out.splitlines() if l.strip()]), out
    for proto in ("nbns", "nbdgm", "nbss"):
        n, out = count(proto)
        check(n > 0, "no %s packet in the capture" % proto)
    n, out = count("_ws.malformed || _ws.expert.severity >= error")
    check(n == 0, "malformed or erroneous packets:\n" + out)
    check_broadcast_pace(capture)


def check_broadcast_pace(capture):
    """Every registration and release goes out three times, 250 ms apart."""
    r = subprocess.run(["tshark", "-r", capture, "-Y",
                        "nbns.flags.response == 0 && (nbns.flags.opcode == 5 || "
                        "nbns.flags.opcode == 6)", "-T", "fields", "-e", "frame.time_relative",
                        "-e", "nbns.flags.opcode", "-e", "nbns.name"],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    check(r.returncode == 0, "tshark could not list the name requests")
    rows = [l.split("\t") for l in r.stdout.decode(errors="replace").splitlines() if l.strip()]
    # Four names were added and deleted: r, su, lu and cu.
    check(len(rows) == 24, "wanted 24 registration and release requests: %r" % rows)
    # Two nodes may be at it at the same time: sort the requests by name and kind.
    series = {}
    for t, op, name in rows:
        series.setdefault((op, name), []).append(float(t))
    for key, times in series.items():
        check(len(times) % 3 == 0, "%r: %d requests" % (key, len(times)))
        for i in range(0, len(times), 3):
            triple = times[i:i + 3]
            for a, b in zip(triple, triple[1:]):
                check(0.2 <= b - a <= 0.45, "%r: requests %.3f s apart" % (key, b - a))


def scenario_alone():
    def alone(args, extra=None, keys=b""):
        env = program_env(None, dict({"CORVANE_NB_ADDRESS": "127.0.0.1",
                                      "CORVANE_NB_NAME_PORT": str(20000 + PID % 20000),
                                      "CORVANE_NB_DGRAM_PORT": str(40001 + PID % 20000),
                                      "CORVANE_NB_SESSION_PORT": str(40001 + PID % 20000)},
                                     **(extra or {})))
        r = subprocess.run([PROGRAM] + args, input=keys, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, env=env, timeout=30)
        return r.returncode, r.stdout, r.stderr
    cases = [
        ([], None, 1, USAGE),
        (["--help"], None, 0, USAGE),
        (["D"], None, 1, USAGE),
        (["D", "x3"], None, 1, USAGE),
        (["s"], {"CORVANE_NB_ABSENT": "1"}, 1, b"NetBios error: x01\n"),
        (["r"], {"CORVANE_NB_ADDRESS": "not-an-address"}, 1, b"NetBios error: x01\n"),
        (["u"], None, 0, b""),
        (["xyz"], None, 0, b""),
        (["d"], None, 0, b"Delete Name: x15\nDelete Name: x15\n"),
    ]
    for args, extra, code, out in cases:
        rc, got, err = alone(args, extra)
        check(rc == code and got == out, "NETBIOS %s: exit %d, output %r (stderr %r)"
              % (args, rc, got, err))
    rc, got, err = alone(["r"], {"CORVANE_NB_ADDRESS": "not-an-address"})
    check(b"CORVANE_NB_ADDRESS" in err, "no reason given for the bad setting: %r" % err)
    rc, got, _ = alone(["S"])
    check(rc == 0 and got.startswith(b"Adapter Status: x00\nAdapter Address: x02007f000001\n"),
          "NETBIOS S: %r" % got)
    # On a pipe, the end of the input reads as ESC: receive mode ends cleanly.
    rc, got, _ = alone(["r"], keys=b"..")
    check(rc == 0 and got == b"Add Unique Name: x00\nName Number x02\n"
          b"Recieve Mode.  <ESC> - Quit\n..Cancel: x00\nDelete Name: x00\n",
          "NETBIOS r at end of input: %r" % got)


# Keys as a terminal sends them, and as DOS getch reports them (0, scan code).
UP, F1, DELETE = b"\x1b[A", b"\x1bOP", b"\x1b[3~"
DOS_KEYS = b"\x00H\x00;\x00S"


def encode_name(name):
    """First-level encoding of a 16-byte name, without scope."""
    return b"\x20" + bytes(c for b in name for c in (0x41 + (b >> 4), 0x41 + (b & 15))) + b"\x00"


def raw_datagram(source, destination, data, src_ip):
    names = encode_name(source) + encode_name(destination)
    return (struct.pack(">BBH4sHHH", 0x10, 0x02, 1, socket.inet_aton(src_ip), 138,
                        len(names) + len(data), 0) + names + data)


def scenario_terminal():
    """Two nodes on loopback, one program on a pseudo-terminal.

    Cursor, function and editing keys arrive as the terminal's escape
    sequences: they are keys as DOS has them and never end a mode; Esc does.
    Peer data with terminal controls shows them as dots on a terminal and
    goes raw into a pipe.
    """
    base = 20000 + PID % 10000
    ports = {"CORVANE_NB_NAME_PORT": str(base), "CORVANE_NB_DGRAM_PORT": str(base + 10000),
             "CORVANE_NB_SESSION_PORT": str(base + 10000)}
    procs = []

    def node(i, args, terminal):
        env = program_env(None, dict(ports, CORVANE_NB_ADDRESS="127.0.0.%d" % i,
                                     CORVANE_NB_BROADCAST="127.255.255.255"))
        p = Proc([PROGRAM] + args, env, "NETBIOS %s on 127.0.0.%d" % (" ".join(args), i),
                 terminal)
        procs.append(p)
        return p

    try:
        # Send mode on the terminal: each key's bytes are sent and echoed.
        r = node(1, ["r"], False)
        r.expect_exact(b"Add Unique Name: x00\nName Number x02\nRecieve Mode.  <ESC> - Quit\n")
        s = node(2, ["s"], True)
        s.expect_exact(b"Use Permanent Name\r\nSend Mode.  <ESC> - Quit\r\n")
        s.wait_raw_terminal()
        s.keys(UP + F1 + DELETE)
        s.expect_exact(DOS_KEYS)
        # Still in send mode; the receiver has lost the datagrams that came
        # while it printed the one before (none kept without a Receive
        # Datagram posted), so this key comes at a typist's pace.
        time.sleep(0.2)
        s.keys(b"x")
        s.expect_exact(b"x")
        r.expect(b"x" + DATAGRAM + b"\n")
        s.keys(ESC)
        expect_exit(s, 0, b"\r\n")
        # Receive mode on the terminal: a dot for each byte of a key; a
        # datagram with a terminal control shows it as a dot.
        r.keys(ESC)
        expect_exit(r, 0, b"Cancel: x00\nDelete Name: x00\n")
        r = node(1, ["r"], True)
        r.expect_exact(b"Add Unique Name: x00\r\nName Number x02\r\n"
                       b"Recieve Mode.  <ESC> - Quit\r\n")
        r.wait_raw_terminal()
        r.keys(UP + F1 + DELETE)
        r.expect_exact(b"......")
        dest = b"Corvane Server  "
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as u:
            u.bind(("127.0.0.3", 0))

            def intrude(shown):
                """Sends until the receiver has posted its receive and shows the datagram."""
                packet = raw_datagram(b"Intruder        ", dest, b"\x1b[2J\x07ok\x9b", "127.0.0.3")
                for _ in range(20):
                    u.sendto(packet, ("127.0.0.1", base + 10000))
                    try:
                        r.expect_exact(shown, 0.25)
                        return
                    except Failure:
                        pass
                raise Failure("%s: the datagram never showed; output %r" % (r.label, r.out))

            intrude(b".[2J.ok.\r\n")
            r.keys(ESC)
            expect_exit(r, 0, b"Cancel: x00\r\nDelete Name: x00\r\n")
            # Into a pipe the same datagram goes out as it came.
            r = node(1, ["r"], False)
            r.expect_exact(b"Add Unique Name: x00\nName Number x02\nRecieve Mode.  <ESC> - Quit\n")
            intrude(b"\x1b[2J\x07ok\x9b\n")
            r.keys(ESC)
            expect_exit(r, 0, b"Cancel: x00\nDelete Name: x00\n")
        # Listen mode on the terminal: each byte of a key is a message.
        listener = node(1, ["lu"], True)
        listener.expect_exact(b"Add Unique Name: x00\r\nName Number x02\r\n")
        caller = node(2, ["cu"], False)
        caller.expect_exact(b"Add Unique Name: x00\nName Number x02\nCall Mode: x00\n"
                            b"Session Established: x01\n")
        listener.expect_exact(b"Listen Mode: x00\r\nSession Established: x01\r\n")
        listener.wait_raw_terminal()
        listener.keys(UP + F1 + DELETE)
        for k in DOS_KEYS:
            caller.expect_exact(bytes([k]) + SESSION_MSG + b"\n")
        caller.keys(b"\x1b")  # from a pipe ESC is ESC: the caller leaves
        expect_exit(caller, 0, b"Cancel: x00\nDelete Name: x00\n")
        expect_exit(listener, 0, b"Receive NCB: x0a\r\nDelete Name: x00\r\n")
    finally:
        for p in procs:
            p.kill()


NETWORK_SCENARIOS = {
    "datagrams": (2, scenario_datagrams),
    "groups": (3, scenario_groups),
    "session": (2, scenario_session),
    "refused": (2, scenario_refused),
    "status": (1, scenario_status),
    "resident": (2, scenario_resident),
    "resident_leaving": (2, scenario_resident_leaving),
    "interop_nmblookup": (2, scenario_interop_nmblookup),
    "interop_name_table": (2, scenario_interop_name_table),
    "interop_nmbd": (2, scenario_interop_nmbd),
    "interop_tshark": (2, scenario_interop_tshark),
}


def main():
    if not PROGRAM or not SCENARIO:
        print(__doc__)
        return 2
    if SCENARIO == "session_peer":
        session_peer(sys.argv[3], b"Corvane Server  ")
        return 0
    if SCENARIO in ("alone", "terminal"):
        scenario_alone() if SCENARIO == "alone" else scenario_terminal()
        print(SCENARIO + ": passed")
        return 0
    if SCENARIO not in NETWORK_SCENARIOS:
        print("unknown scenario " + SCENARIO)
        return 2
    if os.geteuid() != 0:
        print("FAILED: this test creates network namespaces and needs root "
              "(CAP_NET_ADMIN); run it as root, as CI does.")
        return 1
    count, fn = NETWORK_SCENARIOS[SCENARIO]
    remove_stale_namespaces()
    net = None
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        net = Network(count)
        net.build()
        fn(net)
    finally:
        if net:
            net.close()
    print(SCENARIO + ": passed")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as e:
        print("FAILED: %s" % e)
        sys.exit(1)
