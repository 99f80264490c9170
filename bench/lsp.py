#!/usr/bin/env python3
"""Benchmark of the language server, vrkpp-lsp, as an editor uses it.

Builds an optimised server (build-bench/, unless --bin is given), writes a
realistic program for the standard header with vrkpp_workload, starts the
server and opens the program, then:

  - edits one line in the middle (an incremental change, as editors send
    them) and times the wait for the new diagnostics;
  - asks for a hover on a statement and times the answer;
  - opens ten such documents and reads the server's resident memory.

Every figure is the median of the runs. Goals: diagnostics within 20 ms
after a one-line edit in a 10,000-line program, a hover within 10 ms, and
under 64 MiB with ten documents open.

    bench/lsp.py                 10,000 lines, 21 runs
    bench/lsp.py --lines 50000   a larger program
    bench/lsp.py --bin DIR       a server already built in DIR

Nothing here is a test: the figures depend on the machine.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DVRKPP_TESTS=OFF", "-DVRKPP_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "vrkpp_lsp", "vrkpp_workload"],
                   check=True, stdout=subprocess.DEVNULL)


class Server:
    """The server as a child process, spoken to in framed JSON messages."""

    def __init__(self, path, root):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, cwd=root)
        self.next_id = 1

    def send(self, method, params, request=False):
        message = {"jsonrpc": "2.0", "method": method, "params": params}
        if request:
            message["id"] = self.next_id
            self.next_id += 1
        body = json.dumps(message).encode()
        self.proc.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.proc.stdin.flush()
        return message.get("id")

    def receive(self):
        length = None
        while True:
            line = self.proc.stdout.readline()
            if not line:
                sys.exit("the server ended")
            line = line.strip()
            if not line:
                break
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value)
        return json.loads(self.proc.stdout.read(length))

    def wait_for(self, test):
        while True:
            message = self.receive()
            if test(message):
                return message

    def request(self, method, params):
        wanted = self.send(method, params, request=True)
        return self.wait_for(lambda m: m.get("id") == wanted)

    def resident_kib(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def stop(self):
        self.request("shutdown", None)
        self.send("exit", None)
        self.proc.wait(timeout=10)


def published(uri):
    return lambda m: m.get("method") == "textDocument/publishDiagnostics" and m["params"]["uri"] == uri


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", help="a build directory holding vrkpp-lsp and vrkpp_workload")
    parser.add_argument("--lines", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=21)
    args = parser.parse_args()
    bin_dir = os.path.abspath(args.bin or os.path.join(ROOT, "build-bench"))
    if not args.bin:
        build(bin_dir)
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([os.path.join(bin_dir, "vrkpp_workload"), "realistic", work, str(args.lines)], check=True)
        with open(os.path.join(work, "real.prg")) as f:
            text = f.read()
        lines = text.split("\n")
        server = Server(os.path.join(bin_dir, "vrkpp-lsp"), work)
        server.request("initialize", {"processId": os.getpid(), "rootUri": "file://" + work, "capabilities": {}})
        server.send("initialized", {})
        uri = "file://" + os.path.join(work, "real.prg")
        server.send("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "prg", "version": 1, "text": text}})
        server.wait_for(published(uri))

        middle = len(lines) // 2
        edits, hovers = [], []
        for run in range(args.runs):
            change = {"range": {"start": {"line": middle, "character": 0},
                                "end": {"line": middle, "character": len(lines[middle])}},
                      "text": lines[middle] if run % 2 else "? %d" % run}
            start = time.perf_counter()
            server.send("textDocument/didChange", {"textDocument": {"uri": uri, "version": run + 2},
                                                   "contentChanges": [change]})
            server.wait_for(published(uri))
            edits.append(time.perf_counter() - start)
            lines[middle] = change["text"]
            start = time.perf_counter()
            reply = server.request("textDocument/hover", {"textDocument": {"uri": uri},
                                                          "position": {"line": middle, "character": 0}})
            hovers.append(time.perf_counter() - start)
            if reply.get("result") is None:
                sys.exit("no hover on line %d" % (middle + 1))

        for n in range(2, 11):
            other = "file://" + os.path.join(work, "copy%02d.prg" % n)
            server.send("textDocument/didOpen", {"textDocument": {"uri": other, "languageId": "prg", "version": 1,
                                                                  "text": text}})
            server.wait_for(published(other))
        resident = server.resident_kib()
        server.stop()

    print("program: %d lines with the standard header, %d runs" % (args.lines, args.runs))
    print("diagnostics after a one-line edit: median %.2f ms (min %.2f, max %.2f)  goal 20 ms"
          % (1000 * statistics.median(edits), 1000 * min(edits), 1000 * max(edits)))
    print("hover: median %.3f ms (min %.3f, max %.3f)  goal 10 ms"
          % (1000 * statistics.median(hovers), 1000 * min(hovers), 1000 * max(hovers)))
    print("resident memory with ten documents open: %.1f MiB  goal 64 MiB" % (resident / 1024))


if __name__ == "__main__":
    main()
