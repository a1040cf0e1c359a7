#!/usr/bin/env python3
"""Runs mibview as its users do, without a screen, and checks its exit code
and what it says on standard error.

    mibview_program.py MIBVIEW SMI_TEST_DIR [smi]

With "smi" (MIBDB was built with libsmi) it reads SMI modules too.

Every run is bounded by a timeout: a program that waits for ever fails.
"""

import os
import pty
import re
import subprocess
import sys
import tempfile

PROGRAM = os.path.abspath(sys.argv[1])
SMI_DIR = sys.argv[2]
WITH_SMI = sys.argv[3:] == ["smi"]
TIMEOUT = 60
NET_SNMP_MODULES = [
    "LM-SENSORS-MIB", "NET-SNMP-AGENT-MIB", "NET-SNMP-EXAMPLES-MIB", "NET-SNMP-EXTEND-MIB",
    "NET-SNMP-MIB", "NET-SNMP-PASS-MIB", "NET-SNMP-TC", "NET-SNMP-VACM-MIB", "UCD-DEMO-MIB",
    "UCD-DISKIO-MIB", "UCD-DLMOD-MIB", "UCD-IPFWACC-MIB", "UCD-SNMP-MIB",
]

failures = []


def run(args):
    env = dict(os.environ, CORVANE_DISPLAY="headless")
    try:
        done = subprocess.run([PROGRAM] + args, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return None, "(still running after %d s)" % TIMEOUT
    return done.returncode, done.stderr.decode("latin-1")


def check(name, args, code, said):
    rc, err = run(args)
    if rc != code or not re.search(said, err) or "Sanitizer" in err:
        failures.append("%s: exit %s (want %d), stderr:\n%s\n(want /%s/)" % (name, rc, code, err, said))


def objects_mib(folder, count):
    """A MIB of `count` objects, each with one field, so each can be opened."""
    path = os.path.join(folder, "large.mib")
    with open(path, "w") as f:
        for i in range(count):
            f.write("object %d.%d o\n type ST\n length 4\n field 1 f\n  offset 0\n  length 4\n"
                    "  type number\n" % (i // 255 + 1, i % 255 + 1))
    return path


def on_terminal(args):
    """What the program writes when its output is a terminal."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["CORVANE_DISPLAY"] = "headless"
        os.execv(PROGRAM, [PROGRAM] + args)
    out = b""
    while True:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    os.waitpid(pid, 0)
    return out


def check_smi(shot):
    """A module whose import names nothing found loads and says so; each of
    libsnmp-base's modules loads or is refused by name, never a crash."""
    check("imports from nowhere", ["--smi", os.path.join(SMI_DIR, "CORVANE-IMPORTS-MIB.my"),
                                   "--root", "corvaneImports", "--screenshot", shot], 0,
          r"CORVANE-IMPORTS-MIB imports corvaneGone from nowhere; modules not found: "
          r"CORVANE-NO-SUCH-MIB")
    loaded = 0
    for module in NET_SNMP_MODULES:
        rc, err = run(["--smi", module, "--root", "1", "--screenshot", shot])
        if rc == 0:
            loaded += 1
        elif rc != 1 or ("cannot read module " + module) not in err or "Sanitizer" in err:
            failures.append("--smi %s: exit %s, stderr:\n%s" % (module, rc, err))
    if loaded == 0:
        failures.append("no module of libsnmp-base loads: is libsnmp-base installed?")


with tempfile.TemporaryDirectory() as tmp:
    shot = os.path.join(tmp, "shot.png")
    check("an unwritable screenshot", ["--screenshot", "/nonexistent/x.png"], 1,
          r"cannot write /nonexistent/x\.png")
    check("--open of no object", ["--open", "9.9", "--screenshot", shot], 1,
          r"no object 9\.9 in the MIB")
    check("--open of no object, no screenshot", ["--open", "9.9"], 1, r"no object 9\.9")
    check("a dialog without input to come", [], 1,
          r'"Query by MIB" waits for input, but the headless display has none')
    check("a good run", ["--open", "1.11", "--screenshot", shot], 0, r"^$")

    fifo = os.path.join(tmp, "fifo.mib")
    os.mkfifo(fifo)
    check("--mib on a FIFO", ["--mib", fifo], 1, r"fifo\.mib: not a regular file")
    check("--mib on a folder", ["--mib", tmp], 1, r": not a regular file")

    large = objects_mib(tmp, 20483)
    check("more objects than lines", ["--mib", large, "--screenshot", shot], 0,
          r"the MIB has 20483 objects, more than the 20480 lines the list holds")
    check("opening a line of a full list", ["--mib", large, "--open", "1.1", "--screenshot", shot],
          1, r'message box "Error": Memory Allocation Failed\.')

    escapes = os.path.join(tmp, "escapes.mib")
    with open(escapes, "wb") as f:
        f.write(b"object 1 x\n\x1b[31mred\x1b]0;title\x07\n")
    said = on_terminal(["--mib", escapes])
    if b"\x1b" in said or b"\x07" in said or b"'.[31mred.]0;title.'" not in said:
        failures.append("a MIB file's control bytes reach the terminal: %r" % said)
    rc, err = run(["--mib", escapes])
    if rc != 1 or "\x1b[31mred" not in err:
        failures.append("into a pipe a MIB file's bytes go as they are: %s %r" % (rc, err))

    if WITH_SMI:
        check_smi(shot)

for f in failures:
    print("FAILED:", f)
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
