#!/usr/bin/env python3
"""Fuzzes the built program (best the sanitizer build) in real terminals: each round starts
fbrowse in a detached tmux pane on a random input (random bytes, hostile names, escape-laden
text, streams that never end or end at once, /dev/zero), types random keys and bursts, resizes
the pane and now and then sends a signal, then quits. A round fails when a sanitizer writes a
report, the program does not end, or the terminal is not given back (alternate screen left,
the same stty settings). Every round follows from the seed:

    scripts/fuzz_program.py --binary build-sanitize/fbrowse --seed 7 --minutes 20
    scripts/fuzz_program.py --binary build-sanitize/fbrowse --seed 7 --round 113  # replay one
"""
import argparse, os, random, shlex, shutil, signal, subprocess, sys, tempfile, time

KEYS = ["Up", "Down", "PgUp", "PgDn", "Home", "End", "Left", "Right", "Enter", "Tab", "BSpace",
        "F1", "F2", "F5", "F10", "Escape", "C-c", "C-l", "C-g", "C-d", "C-u", "C-f", "C-b", "M-v",
        "Space", "g", "G", "j", "k", "d", "u", "b", "w", "h", "n", "N", "f", "F", "/", "?", "=",
        "%", "p", "1", "5", "0", "a", "z", "-", "x", "y", "r"]
HOSTILE = [b"\x1b]0;PWN\x07", b"\x1b]52;c;QQ==\x07", b"\x1b[6n", b"\x9b31m", b"\xc2\x9b",
           b"\xe2\x80\xae", b"\xff\xfe", b"\x1bP+q\x1b\\", b"\x00", b"\r\n", b"\t", b"\xcc\x81"]

def tmux(sock, *args, check=False):
    return subprocess.run(["tmux", "-L", sock] + list(args), capture_output=True, text=True,
                          check=check)

def alive(work):
    try:
        pid = int(open(os.path.join(work, "pid")).read())
        state = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()[0]
        return state != "Z"
    except (OSError, ValueError, IndexError):
        return False

def make_input(rng, work):
    kind = rng.choice(["bytes", "text", "hostile", "long_line", "empty", "stream", "zero",
                       "hostile_name", "missing", "dir"])
    path = os.path.join(work, "f")
    if kind == "bytes":
        open(path, "wb").write(bytes(rng.getrandbits(8) for _ in range(rng.randint(1, 200000))))
    elif kind in ("text", "hostile"):
        lines = []
        for _ in range(rng.randint(1, 3000)):
            parts = [rng.choice([b"word", b"\xc3\xa9t\xc3\xa9", b"\xe4\xb8\xad", b"  ", b"x" * 90])
                     for _ in range(rng.randint(0, 12))]
            if kind == "hostile":
                parts.append(rng.choice(HOSTILE))
            lines.append(b"".join(parts))
        open(path, "wb").write(b"\n".join(lines))
    elif kind == "long_line":
        open(path, "wb").write(b"a" * rng.randint(100000, 3000000))
    elif kind == "empty":
        open(path, "wb").close()
    if kind == "stream":
        src = rng.choice(["yes", "seq 1000000", "head -c 3000000 /dev/urandom", "yes a | tr -d '\\n'",
                          "printf 'one\\ntwo\\n'", "true"])
        return src + " | {bin}"
    if kind == "zero":
        return "{bin} /dev/zero"
    if kind == "hostile_name":
        name = b"".join(rng.choice(HOSTILE + [b"n"]) for _ in range(rng.randint(1, 8)))
        name = name.replace(b"\x00", b"").replace(b"/", b"")
        try:
            p = os.path.join(work.encode(), name)
            open(p, "wb").write(b"hostile name\n")
            os.rename(p, os.path.join(work.encode(), b"h" + name))
            return "{bin} " + shlex.quote(os.fsdecode(os.path.join(work.encode(), b"h" + name)))
        except OSError:
            return "{bin} /nonexistent"
    if kind == "missing":
        return "{bin} " + shlex.quote(work + "/missing\x1b]0;x\x07")
    if kind == "dir":
        return "{bin} " + shlex.quote(work)
    return "{bin} " + shlex.quote(path)

def run_round(binary, seed, round_no, verbose):
    def tmux(sock, *args, check=False):
        if verbose and args[0] in ("send-keys", "resize-window"):
            print(" ", " ".join(args[3:]) if args[0] == "send-keys" else " ".join(args[3:]))
        return subprocess.run(["tmux", "-L", sock] + list(args), capture_output=True, text=True,
                              check=check)
    rng = random.Random(f"{seed}:{round_no}")
    work = tempfile.mkdtemp(prefix="fbfuzz_")
    sock = f"fbfuzz{os.getpid()}_{round_no}"
    log = os.path.join(work, "asan")
    try:
        # The program records its own process id, for the signal.
        program = ("sh -c 'echo $$ > " + work + "/pid; exec \"$0\" \"$@\"' " + shlex.quote(binary))
        command = make_input(rng, work).format(bin=program)
        cols, rows = rng.choice([(80, 25), (80, 24), (120, 40), (100, 30), (200, 60)])
        env = (f"ASAN_OPTIONS=log_path={log}:detect_leaks=1 UBSAN_OPTIONS=log_path={log} "
               f"TMPDIR={shlex.quote(work)} LANG=C.UTF-8 LC_ALL=C.UTF-8 ")
        status = os.path.join(work, "status")
        # The pane's shell ignores what keys typed after the program has given the terminal
        # back would send it (Ctrl+C, Ctrl+\\), so that it lives to write the status.
        script = (f"trap '' INT QUIT; export TERM=tmux-256color; stty -g > {work}/before; {env}sh -c {shlex.quote(command)}; "
                  f"echo $? > {status}; stty -g > {work}/after; sleep 100")
        tmux(sock, "-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", str(cols), "-y",
             str(rows), "sh", "-c", script, check=True)
        time.sleep(0.3)
        for _ in range(rng.randint(5, 60)):
            r = rng.random()
            if os.path.exists(status):
                continue  # ended: what is typed now would go to the terminal's echo
            if r < 0.7:
                tmux(sock, "send-keys", "-t", "t", rng.choice(KEYS))
            elif r < 0.8:
                tmux(sock, "send-keys", "-t", "t", *[rng.choice(KEYS) for _ in range(rng.randint(2, 20))])
            elif r < 0.88:
                tmux(sock, "resize-window", "-t", "t", "-x", str(rng.randint(20, 220)), "-y",
                     str(rng.randint(5, 70)))
            elif r < 0.93:
                raw = rng.choice(HOSTILE + [b"\x1b[200~pasted", b"\x1b[201~", b"\x1b[<64;1;1M"])
                tmux(sock, "send-keys", "-t", "t", "-H", *[f"{b:02x}" for b in raw])
            elif r < 0.95:
                tmux(sock, "send-keys", "-t", "t", "C-z")
                time.sleep(0.05)
                tmux(sock, "send-keys", "-t", "t", "fg", "Enter")  # a shell-less pane: harmless
            time.sleep(rng.choice([0, 0.01, 0.05, 0.2]))
        sig = None
        if rng.random() < 0.15:
            sig = rng.choice([signal.SIGTERM, signal.SIGHUP, signal.SIGUSR1, signal.SIGALRM,
                              signal.SIGINT, signal.SIGQUIT])
            try:
                os.kill(int(open(os.path.join(work, "pid")).read()), sig)
            except (OSError, ValueError):
                pass
        deadline = time.time() + 15
        while not os.path.exists(status) and alive(work) and time.time() < deadline:
            tmux(sock, "send-keys", "-t", "t", "Escape")
            time.sleep(0.1)
            if not os.path.exists(status):
                tmux(sock, "send-keys", "-t", "t", "q")
            time.sleep(0.3)
        problems = []
        if not os.path.exists(status) and alive(work):
            problems.append("did not end")
        elif not os.path.exists(status):
            pass  # ended, but the pane's shell did not get to write the status
        else:
            time.sleep(0.2)
            if tmux(sock, "display-message", "-p", "-t", "t", "#{alternate_on}").stdout.strip() != "0":
                problems.append("alternate screen left on")
            if open(f"{work}/before").read() != open(f"{work}/after").read():
                problems.append("terminal modes not given back")
        if problems and verbose and alive(work):
            pid = open(os.path.join(work, "pid")).read().strip()
            for name in ("wchan", "stat"):
                print(name, open(f"/proc/{pid}/{name}").read()[:200])
            for task in os.listdir(f"/proc/{pid}/task"):
                print("task", task, open(f"/proc/{pid}/task/{task}/stat").read().split(")")[1][:20],
                      open(f"/proc/{pid}/task/{task}/wchan").read())
        if problems and verbose:
            print(tmux(sock, "capture-pane", "-p", "-t", "t").stdout, open(status).read() if os.path.exists(status) else "-")
            subprocess.run(["ls", "-la", work])
        reports = [f for f in os.listdir(work) if f.startswith("asan")]
        for f in reports:
            problems.append("sanitizer: " + open(os.path.join(work, f), errors="replace").read()[:3000])
        if verbose or problems:
            print(f"round {round_no}: {command} {cols}x{rows} -> {problems or 'ok'}", flush=True)
        return problems
    finally:
        tmux(sock, "kill-server")
        shutil.rmtree(work, ignore_errors=True)

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--minutes", type=float, default=1)
    ap.add_argument("--round", type=int)
    ap.add_argument("--first", type=int, default=0)
    a = ap.parse_args()
    binary = os.path.abspath(a.binary)
    if a.round is not None:
        sys.exit(1 if run_round(binary, a.seed, a.round, True) else 0)
    end, n, failed = time.time() + a.minutes * 60, a.first, 0
    while time.time() < end:
        failed += bool(run_round(binary, a.seed, n, False))
        n += 1
    print(f"seed {a.seed}: rounds {a.first}-{n - 1}, {a.minutes} min, {failed} failed", flush=True)
    sys.exit(1 if failed else 0)

if __name__ == "__main__":
    main()
