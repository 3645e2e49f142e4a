#!/usr/bin/env python3
"""Kills the game abruptly, again and again, and checks that the player's data survives.

Each run drives a headless game under --automation for a random number of frames (taps on goods,
on buttons, at random points of the screen, and plain steps), reads the whole store with the
`prefs` command and sends SIGKILL the moment the answer arrives: the automation loop runs no frame
while it waits for the next command, so nothing can be written in between. The game is started
again on the same data directory and asked for the store first thing; every key and value must be
as read. A store the game moved aside as damaged counts as a loss too. The restarted game then
drives the next run; before one run in twenty (--autoplay-share) the game's own autoplayer plays
a few picks on the store first, to take it further than random taps reach. Besides, a tenth as many first starts are killed at a random moment of wall
time, each on a new data directory, while the game makes its store: the next start must find a
sound, empty store, nothing moved aside.

    tools/killtest.py [RUNS] [--game PATH] [--seed N] [--max-frames N] [--first-starts N]
                      [--autoplay-share F] [--jobs J] [--keep DIR]

With --jobs the runs are shared out over J lanes side by side, each lane on a data directory of
its own. Prints the seed of its own choices (run again with --seed to repeat them), then the runs,
the losses, the crashes and the first of them in detail. Exit status 0 when nothing was lost, 1 when
something was, 2 for a bad command line or a game that cannot be driven at all.
"""

import argparse
import json
import os
import random
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_GAME = ROOT / "build" / "dev" / "src" / "app" / "stockroom"
# Fixed steps a run may use: coarser steps reach further into the game for the same frames.
STEPS = (1 / 60, 1 / 30, 1 / 20, 1 / 10)
SCREEN = (1080, 1920)  # the headless screen, in pixels
# The longest one command may take before the game counts as hung, in wall seconds.
ANSWER_TIMEOUT = 180
MOVED_ASIDE = "prefs.db.corrupt-"
# A first start is killed within this much wall time: about as long as it takes to make the store
# and open the first scene under the sanitizers.
FIRST_START_SECONDS = 0.6
STDERR_TAIL = 40


class GameError(Exception):
    """The game stopped answering or answered what is not an answer."""


class Game:
    """One game process under automation, its log in a file."""

    def __init__(self, game, data_dir, dt, log_path):
        self.log_path = log_path
        self.log = open(log_path, "wb")
        self.process = subprocess.Popen(
            [str(game), "--headless", "--automation", "--data-dir", str(data_dir), "--dt", repr(dt),
             # The cash-out page would start a browser at every run; the game copes with one that
             # cannot start, and the page never writes a balance.
             "--browser", "/bin/false", "--command-timeout", str(ANSWER_TIMEOUT)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log)
        self.frames = 0

    def ask(self, command):
        self.process.stdin.write((json.dumps(command) + "\n").encode())
        self.process.stdin.flush()
        ready, _, _ = select.select([self.process.stdout], [], [], ANSWER_TIMEOUT)
        if not ready:
            raise GameError(f"no answer to {json.dumps(command)} within {ANSWER_TIMEOUT} s")
        line = self.process.stdout.readline()
        if not line:
            raise GameError(f"the game ended while answering {json.dumps(command)} "
                            f"(status {self.process.wait()})")
        try:
            answer = json.loads(line)
        except ValueError as e:
            raise GameError(f"an answer that is not JSON: {line[:200]!r}") from e
        if "frame" in answer:
            self.frames = answer["frame"]
        return answer

    def kill(self):
        """SIGKILL at once; the exit status the game had, if it had already ended by itself."""
        status = self.process.poll()
        if status is None:
            os.kill(self.process.pid, signal.SIGKILL)
        self.process.wait()
        self.log.close()
        return status

    def log_tail(self):
        lines = self.log_path.read_text(errors="replace").splitlines()
        return lines[-STDERR_TAIL:]


def active_buttons(tree):
    """Paths of the buttons ("@" names) that are active in the hierarchy."""
    found = []

    def walk(node, path):
        if not node.get("active", False):
            return
        here = f"{path}/{node['name']}" if path else node["name"]
        if node["name"].startswith("@"):
            found.append(here)
        for child in node.get("children", []):
            walk(child, here)

    for root in tree.get("roots", []):
        walk(root, "")
    return found


def pickable_goods(board):
    if not board.get("board"):
        return []
    return [good["path"] for good in board["board"].get("goods", []) if good.get("pickable")]


def drive(game, rng, frames, actions):
    """Plays about `frames` frames at random; what it did goes to `actions`."""
    start = game.frames
    while game.frames - start < frames:
        left = frames - (game.frames - start)
        goods = pickable_goods(game.ask({"cmd": "board"}))
        roll = rng.random()
        # On a board most taps go to the goods, as a player's do; elsewhere to the buttons.
        if goods and roll < 0.6:
            command = {"cmd": "tap", "target": rng.choice(goods)}
        elif roll < 0.75:
            count = rng.randint(1, min(left, 40))
            game.ask({"cmd": "step", "frames": count})
            actions.append(f"step {count}")
            continue
        elif roll < 0.92:
            buttons = active_buttons(game.ask({"cmd": "tree"}))
            if not buttons:
                continue
            # The tree lists what is drawn last, on top, last: an open window's buttons.
            command = {"cmd": "tap", "target": rng.choice(buttons[-4:] if rng.random() < 0.7 else buttons)}
        else:
            command = {"cmd": "tap", "at": [round(rng.uniform(0, SCREEN[0]), 1),
                                            round(rng.uniform(0, SCREEN[1]), 1)]}
        answer = game.ask(command)
        game.frames += 1  # a tap runs the frame that handles it
        target = command.get("target", command.get("at"))
        actions.append(f"tap {target} -> {answer.get('hit', answer.get('error'))}")


def read_store(game):
    answer = game.ask({"cmd": "prefs"})
    if not answer.get("ok"):
        raise GameError(f"prefs was refused: {answer}")
    return answer["prefs"]


def differences(before, after):
    lines = []
    for key in sorted(set(before) | set(after)):
        if key not in after:
            lines.append(f"  lost    {key!r} = {before[key]!r}")
        elif key not in before:
            lines.append(f"  new     {key!r} = {after[key]!r}")
        elif before[key] != after[key]:
            lines.append(f"  changed {key!r}: {before[key]!r} -> {after[key]!r}")
    return lines


def moved_aside(data_dir):
    return sorted(p.name for p in data_dir.iterdir() if p.name.startswith(MOVED_ASIDE))


class Tally:
    """What the lanes found, shared between their threads."""

    def __init__(self, runs, started):
        self.lock = threading.Lock()
        self.runs = runs
        self.done = self.firsts = self.losses = self.crashes = 0
        self.first = None
        self.broken = None
        self.autoplay_faults = 0
        self.first_autoplay_fault = None
        self.started = started

    def autoplay_fault(self, detail):
        """The autoplayer's own checks failed: the soak's business, reported here but no loss."""
        with self.lock:
            self.autoplay_faults += 1
            self.first_autoplay_fault = self.first_autoplay_fault or detail

    def add(self, lost, crashed, detail, first=False):
        with self.lock:
            self.done += 1
            self.firsts += first
            self.losses += bool(lost)
            self.crashes += crashed and not lost
            if detail and self.first is None:
                self.first = detail
            if self.done % 50 == 0 or self.done == self.runs:
                print(f"killtest: {self.done} run(s), {self.losses} loss(es), {self.crashes} crash(es), "
                      f"{time.monotonic() - self.started:.0f} s", flush=True)


def first_start(game_path, data_dir, logs, rng):
    """Kills a game on a new data directory at a random moment of its start, while it makes the
    store; the fault found, or None."""
    data_dir.mkdir(parents=True)
    delay = rng.uniform(0, FIRST_START_SECONDS)
    game = Game(game_path, data_dir, STEPS[0], logs / "first-start.log")
    time.sleep(delay)
    game.kill()
    game = Game(game_path, data_dir, STEPS[0], logs / "first-restart.log")
    store = read_store(game)
    game.ask({"cmd": "quit"})
    game.process.wait(timeout=ANSWER_TIMEOUT)
    game.log.close()
    aside = moved_aside(data_dir)
    if not aside and not store:
        shutil.rmtree(data_dir, ignore_errors=True)
        return None
    problem = [f"  the store was moved aside as damaged: {', '.join(aside)}"] if aside else []
    problem += [f"  the fresh store holds {store}"] if store else []
    return [f"{data_dir}: a first start killed after {delay * 1000:.0f} ms of wall time", *problem,
            "  the restarted game's log:", *(f"    {line}" for line in game.log_tail())]


def autoplay(game_path, data_dir, seed, picks, log_path):
    """Plays `picks` picks with the game's own autoplayer, which then ends the game cleanly."""
    with open(log_path, "wb") as log:
        run = subprocess.run([str(game_path), "--headless", "--autoplay", "--autoplay-picks", str(picks),
                              "--seed", str(seed), "--dt", repr(STEPS[-1]), "--data-dir", str(data_dir),
                              "--browser", "/bin/false"],
                             stdin=subprocess.DEVNULL, stdout=log, stderr=log, timeout=ANSWER_TIMEOUT * 5)
    return run.returncode


def lane(game_path, data_dir, logs, runs, first_starts, seed, max_frames, autoplay_share, tally):
    """`first_starts` kills of a first start, each on a new directory, then `runs` kills in a row
    on one data directory."""
    rng = random.Random(seed)
    try:
        for k in range(first_starts):
            detail = first_start(game_path, logs / f"first-{k}", logs, rng)
            tally.add(bool(detail), False, detail, first=True)
    except GameError as e:
        with tally.lock:
            tally.broken = tally.broken or [f"cannot drive a first start in {logs}: {e}"]
        return
    data_dir.mkdir(parents=True, exist_ok=True)
    game = Game(game_path, data_dir, rng.choice(STEPS), logs / "game-0.log")
    try:
        read_store(game)
        for run in range(1, runs + 1):
            if rng.random() < autoplay_share:
                # Now and then the autoplayer takes the store further than random taps reach:
                # later levels, rewards, props, tasks.
                game.ask({"cmd": "quit"})
                game.process.wait(timeout=ANSWER_TIMEOUT)
                game.log.close()
                picks = rng.randint(5, 40)
                status = autoplay(game_path, data_dir, rng.randrange(2**32), picks, logs / "autoplay.log")
                if status != 0:
                    log = (logs / "autoplay.log").read_text(errors="replace").splitlines()[-STDERR_TAIL:]
                    tally.autoplay_fault([f"{data_dir}: an autoplay of {picks} pick(s) ended with status "
                                          f"{status}", *(f"    {line}" for line in log)])
                game = Game(game_path, data_dir, rng.choice(STEPS), logs / "game-0.log")
                read_store(game)
            frames = rng.randint(0, max_frames)
            actions = []
            problem = []
            drive(game, rng, frames, actions)
            read = read_store(game)
            status = game.kill()
            if status is not None:
                problem.append(f"  the game had ended by itself (status {status}) before the kill")
            killed_log = game.log_tail()
            if any("ERROR: AddressSanitizer" in line or "runtime error:" in line for line in killed_log):
                problem.append("  a sanitizer reported an error")
            crashed = bool(problem)

            aside_before = moved_aside(data_dir)
            dt = rng.choice(STEPS)
            game = Game(game_path, data_dir, dt, logs / f"game-{run % 2}.log")
            after = read_store(game)
            lost = differences(read, after)
            aside = [name for name in moved_aside(data_dir) if name not in aside_before]
            if aside:
                lost.append(f"  the store was moved aside as damaged: {', '.join(aside)}")
            problem += lost
            detail = None
            if problem:
                detail = [f"{data_dir}, run {run} of its lane: {frames} frame(s) driven, then killed; "
                          f"restarted at dt {dt:.6g}", *problem, "  what the run did:",
                          *(f"    {a}" for a in actions[-30:]), "  the killed game's log ends:",
                          *(f"    {line}" for line in killed_log), "  the restarted game's log so far:",
                          *(f"    {line}" for line in game.log_tail())]
            tally.add(lost, crashed, detail)
        game.ask({"cmd": "quit"})
        game.process.wait(timeout=ANSWER_TIMEOUT)
    except GameError as e:
        game.kill()
        with tally.lock:
            tally.broken = tally.broken or [f"cannot drive the game in {data_dir}: {e}",
                                            *(f"    {line}" for line in game.log_tail())]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("runs", nargs="?", type=int, default=1000)
    parser.add_argument("--game", type=Path, default=DEFAULT_GAME)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--max-frames", type=int, default=600,
                        help="the most frames one run drives before its kill")
    parser.add_argument("--first-starts", type=int, default=None,
                        help="kills of a game's very first start at a random moment, each on a new "
                             "data directory (default: a tenth of RUNS)")
    parser.add_argument("--autoplay-share", type=float, default=0.05,
                        help="the share of runs before which the game's autoplayer plays a few picks "
                             "(and ends cleanly) on the lane's store")
    parser.add_argument("--jobs", type=int, default=1,
                        help="lanes run side by side, each on a data directory of its own")
    parser.add_argument("--keep", type=Path, default=None,
                        help="where the data directories and logs go (default: a temporary "
                             "directory, removed when nothing was lost)")
    args = parser.parse_args()
    if (args.runs < 1 or args.max_frames < 0 or (args.first_starts or 0) < 0 or not 1 <= args.jobs <= 16
            or not 0 <= args.autoplay_share <= 1):
        parser.error("RUNS must be at least 1, --max-frames and --first-starts at least 0, --jobs "
                     "within 1..16 and --autoplay-share within 0..1")
    if not args.game.is_file():
        print(f"killtest: no game at {args.game}; build it first (scripts/killtest does)", file=sys.stderr)
        return 2

    seed = args.seed if args.seed is not None else time.time_ns() % 2**32
    scratch = args.keep or Path(tempfile.mkdtemp(prefix="killtest-"))
    jobs = min(args.jobs, args.runs)
    first_starts = args.runs // 10 if args.first_starts is None else args.first_starts
    print(f"killtest: seed {seed}, {args.runs} run(s) and {first_starts} first start(s) in {jobs} lane(s) "
          f"under {scratch}", flush=True)
    tally = Tally(args.runs + first_starts, time.monotonic())
    threads = []
    for j in range(jobs):
        logs = scratch / f"lane-{j}"
        logs.mkdir(parents=True, exist_ok=True)
        runs = args.runs // jobs + (j < args.runs % jobs)
        firsts = first_starts // jobs + (j < first_starts % jobs)
        # Each lane's choices follow from the seed alone, whatever the other lanes do.
        thread = threading.Thread(target=lane, args=(args.game, logs / "data", logs, runs, firsts,
                                                     seed * 16 + j, args.max_frames, args.autoplay_share,
                                                     tally))
        thread.start()
        threads.append(thread)
    for thread in threads:
        thread.join()

    if tally.broken:
        print("killtest: " + "\n".join(tally.broken), file=sys.stderr)
        print(f"killtest: the data is kept under {scratch}", file=sys.stderr)
        return 2
    print(f"killtest: runs {tally.done - tally.firsts}, first starts {tally.firsts}, losses {tally.losses}, "
          f"crashes {tally.crashes}, seed {seed}")
    if tally.first_autoplay_fault:
        print(f"killtest: {tally.autoplay_faults} autoplay(s) stopped at a fault of the autoplayer's own "
              f"checks (no loss; scripts/soak is where they count); the first:")
        print("\n".join(tally.first_autoplay_fault))
    if tally.first:
        print("killtest: the first fault in detail:")
        print("\n".join(tally.first))
        print(f"killtest: the data is kept under {scratch}")
        return 1
    if args.keep is None:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
