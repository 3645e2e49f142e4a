#!/usr/bin/python3
"""The balance report: seeded autoplays of a greedy and a careless player, each from a fresh
store, summed up level by level and over a session in tables and plots for the game's designer.

    tools/balance.py [--runs N] [--seed S] [--minutes M] [--out DIR] [--binary PATH] [--jobs J]

Run i of each player plays seed S + i, so the two players meet the same first boards. The same
arguments give the same report byte for byte.
"""

import argparse
import concurrent.futures
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# The mistake rates: the autoplayer's own default, and one that picks at random three times as often.
PLAYERS = [("greedy", 0.1), ("careless", 0.3)]
COLOURS = {"greedy": "#1f77b4", "careless": "#d62728"}
LEVELS = [1, 2, 3, 4, 5]
ENDLESS_LEVEL = 5
# The test ad network as the game sets it up by default: every load fills after 1 s, an ad runs 5 s.
AD_FLAGS = ["--ad-fill", "1", "--ad-latency", "1", "--ad-countdown", "5"]
# Every run starts on the same date, so the sign-in and the wheel's daily spins play alike.
CLOCK = "2026-01-05T10:00:00+00:00"
# Points of the session curves, in minutes.
CURVE_STEP = 0.5


class UsageError(Exception):
    pass


class Parser(argparse.ArgumentParser):
    def error(self, message):
        raise UsageError(message)


def parse_args(argv):
    p = Parser(prog="scripts/balance", description="Writes the balance report.")
    p.add_argument("--runs", default="24", help="autoplays of each player (default 24)")
    p.add_argument("--seed", default="1", help="the first run's seed (default 1)")
    p.add_argument("--minutes", default="120", help="minutes of game time per session (default 120)")
    p.add_argument("--out", default=str(ROOT / "docs" / "balance"), help="where the report goes")
    p.add_argument("--binary", default=str(ROOT / "build" / "release" / "src" / "app" / "stockroom"))
    p.add_argument("--jobs", default=str(os.cpu_count() or 1), help="games played side by side")
    args = p.parse_args(argv)
    args.runs = whole(args.runs, "--runs", 1, 100000)
    args.seed = whole(args.seed, "--seed", 0, 2**63)
    args.minutes = whole(args.minutes, "--minutes", 1, 24 * 60)
    args.jobs = whole(args.jobs, "--jobs", 1, 1024)
    return args


def whole(text, name, low, high):
    if not re.fullmatch(r"[0-9]{1,19}", text) or not low <= int(text) <= high:
        raise UsageError(f"{name} takes a whole number from {low} to {high}, not '{text}'")
    return int(text)


def source_constant(path, pattern, what):
    """A number the game defines once, read from its source so the report cannot drift from it."""
    match = re.search(pattern, (ROOT / path).read_text(encoding="utf-8"))
    if match is None:
        raise SystemExit(f"balance: cannot find {what} in {path}")
    return int(match.group(1))


# ---- playing ----------------------------------------------------------------------------------


def play(binary, seed, mistakes, minutes):
    """One autoplay on a fresh data directory; its report's lines."""
    work = Path(tempfile.mkdtemp(prefix="stockroom-balance-"))
    try:
        report = work / "report.jsonl"
        command = [binary, "--headless", "--autoplay", "--seconds", str(minutes * 60), "--seed", str(seed),
                   "--autoplay-mistakes", str(mistakes), "--autoplay-report", str(report),
                   "--data-dir", str(work / "data"), "--clock", CLOCK] + AD_FLAGS
        env = dict(os.environ, TZ="UTC", LC_ALL="C", SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        run = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             errors="replace")
        lines = [json.loads(line) for line in report.read_text().splitlines()] if report.exists() else []
        if run.returncode != 0 or not lines or lines[-1].get("event") != "end":
            log = "\n".join(run.stderr.splitlines()[-20:])
            raise RuntimeError(f"the autoplay of seed {seed} (mistakes {mistakes}) ended with status "
                               f"{run.returncode}:\n{log}")
        return lines
    finally:
        shutil.rmtree(work, ignore_errors=True)


def play_all(args):
    jobs = [(name, mistakes, args.seed + i) for name, mistakes in PLAYERS for i in range(args.runs)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(play, args.binary, seed, mistakes, args.minutes) for _, mistakes, seed in jobs]
        runs = {name: [] for name, _ in PLAYERS}
        for (name, _, _), future in zip(jobs, futures):
            runs[name].append(future.result())
    return runs


# ---- figures ----------------------------------------------------------------------------------


def quantile(values, q):
    """Linear interpolation between the closest ranks; None for no values."""
    if not values:
        return None
    s = sorted(values)
    pos = (len(s) - 1) * q
    lo = math.floor(pos)
    hi = min(lo + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (pos - lo)


def wilson(successes, n, z=1.96):
    """The 95 % Wilson score interval of a share, which stays inside 0..1 for small n and all-wins."""
    if n == 0:
        return None
    p = successes / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return max(0.0, centre - half), min(1.0, centre + half)


def boards_of(runs, level):
    return [line for run in runs for line in run if line["event"] == "board" and line["level"] == level]


def level_figures(runs, level):
    boards = boards_of(runs, level)
    decided = [b for b in boards if b["result"] in ("won", "lost")]
    won = sum(1 for b in decided if b["result"] == "won")
    minutes = sum(b["seconds"] for b in boards) / 60
    total = lambda key: sum(b[key] for b in boards)
    rate = lambda key: total(key) / minutes if minutes > 0 else None
    return {
        "boards": len(boards),
        "decided": len(decided),
        "won": won,
        "left": sum(1 for b in boards if b["result"] == "left"),
        "ci": wilson(won, len(decided)),
        "picks": [b["picks"] for b in decided],
        "seconds": [b["seconds"] for b in decided],
        "revives": total("revives") / len(decided) if decided else None,
        "props": (total("undos") + total("shuffles")) / len(decided) if decided else None,
        "minutes": minutes,
        "rewardWindows": rate("rewardWindows"),
        "interstitials": rate("interstitials"),
        "rewardedAds": rate("rewardedAds"),
        "coins": rate("coins"),
        "cash": rate("cash"),
        "cards": rate("cards"),
        "picksToFull": [b["picksToFull"] for b in boards if b["picksToFull"] is not None],
    }


def balance_at(run, key, t):
    value = 0
    for line in run:
        if line["event"] == "balance":
            if line["time"] > t:
                break
            value = line[key]
    return value


def first_reached(run, key, threshold):
    for line in run:
        if line["event"] == "balance" and line[key] >= threshold:
            return line["time"] / 60
    return None


def censored_median(times):
    """The median minutes to a threshold, with runs that never got there counted as later than all;
    None when half of the runs or more never got there."""
    ordered = sorted(t if t is not None else math.inf for t in times)
    m = quantile(ordered, 0.5) if ordered else math.inf
    return None if m is None or math.isinf(m) or math.isnan(m) else m


def level_when(run, t_minutes):
    """The level of the board in play at a time of the session."""
    level = None
    for line in run:
        if line["event"] == "board" and line["start"] / 60 <= t_minutes:
            level = line["level"]
    return level


# ---- writing ----------------------------------------------------------------------------------


def fmt(value, digits=1):
    if value is None:
        return "–"
    return f"{value:.{digits}f}"


def spread(values, digits=0):
    if not values:
        return "–"
    return f"{fmt(quantile(values, 0.5), digits)} ({fmt(quantile(values, 0.25), digits)}–{fmt(quantile(values, 0.75), digits)})"


def percent_ci(f):
    if f["decided"] == 0:
        return "–"
    lo, hi = f["ci"]
    return f"{100 * f['won'] / f['decided']:.0f} % ({100 * lo:.0f}–{100 * hi:.0f} %)"


def setup_matplotlib():
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    matplotlib.rcParams.update({"font.family": "DejaVu Sans", "font.size": 10,
                                "axes.spines.top": False, "axes.spines.right": False})
    return plt


def save(plt, fig, path):
    fig.tight_layout()
    fig.savefig(path, dpi=100, metadata={"Software": None})
    plt.close(fig)


def plot_win_rate(plt, figures, out):
    fig, ax = plt.subplots(figsize=(7, 4))
    width = 0.38
    for k, (name, _) in enumerate(PLAYERS):
        xs, ys, lo, hi = [], [], [], []
        for level in LEVELS[:-1]:
            f = figures[name][level]
            if f["decided"] == 0:
                continue
            share = f["won"] / f["decided"]
            xs.append(level + (k - 0.5) * width)
            ys.append(100 * share)
            lo.append(100 * (share - f["ci"][0]))
            hi.append(100 * (f["ci"][1] - share))
        ax.bar(xs, ys, width, yerr=[lo, hi], capsize=3, color=COLOURS[name], label=f"{name} player")
    ax.set_xticks(LEVELS[:-1], [f"level {n}" for n in LEVELS[:-1]])
    ax.set_ylim(0, 118)
    ax.set_yticks(range(0, 101, 20))
    ax.set_ylabel("boards won (%)")
    ax.set_title("How often is a level won? (lines: 95 % interval)")
    ax.legend(loc="upper center", ncol=2, frameon=False)
    save(plt, fig, out / "win-rate.png")


def plot_time(plt, figures, out):
    fig, ax = plt.subplots(figsize=(7, 4))
    width = 0.36
    for k, (name, _) in enumerate(PLAYERS):
        data = [figures[name][level]["seconds"] or [0] for level in LEVELS]
        pos = [level + (k - 0.5) * width for level in LEVELS]
        box = ax.boxplot(data, positions=pos, widths=width * 0.9, patch_artist=True, showfliers=False,
                         whis=(10, 90))
        for patch in box["boxes"]:
            patch.set_facecolor(COLOURS[name])
            patch.set_alpha(0.75)
        for median in box["medians"]:
            median.set_color("black")
        ax.plot([], [], color=COLOURS[name], linewidth=8, alpha=0.75, label=f"{name} player")
    ax.set_xticks(LEVELS, [f"level {n}" if n != ENDLESS_LEVEL else f"level {n}\n(endless)" for n in LEVELS])
    ax.set_ylim(bottom=0)
    ax.set_ylabel("seconds of play per board")
    ax.set_title("How long does a board last, won or lost? (box: quartiles, whiskers: 10–90 %)")
    ax.title.set_fontsize(9.5)
    ax.legend(loc="upper left")
    save(plt, fig, out / "time-per-level.png")


def plot_popups(plt, figures, out):
    fig, axes = plt.subplots(1, 2, figsize=(8, 4), sharey=True)
    width = 0.38
    for ax, key, title in ((axes[0], "rewardWindows", "reward windows"), (axes[1], "interstitials", "interstitial ads")):
        for k, (name, _) in enumerate(PLAYERS):
            ys = [figures[name][level][key] or 0 for level in LEVELS]
            ax.bar([level + (k - 0.5) * width for level in LEVELS], ys, width, color=COLOURS[name],
                   label=f"{name} player")
        ax.set_xticks(LEVELS, [str(n) for n in LEVELS])
        ax.set_xlabel("level (5: endless)")
        ax.set_title(title)
    axes[0].set_ylabel("per minute of play")
    axes[1].legend(loc="upper right")
    fig.suptitle("How often does a window interrupt play?")
    save(plt, fig, out / "popups-per-minute.png")


def plot_economy(plt, runs, minutes, cash_out, pieces, out):
    grid = [i * CURVE_STEP for i in range(int(minutes / CURVE_STEP) + 1)]
    fig, axes = plt.subplots(1, 2, figsize=(9, 4))
    for ax, key, unit, line, label in ((axes[0], "cash", "cash balance ($)", cash_out, f"cash-out from ${cash_out}"),
                                       (axes[1], "cards", "gift-card pieces", pieces, f"{pieces} pieces: one gift card")):
        for name, _ in PLAYERS:
            values = [[balance_at(run, key, t * 60) for run in runs[name]] for t in grid]
            ax.fill_between(grid, [quantile(v, 0.25) for v in values], [quantile(v, 0.75) for v in values],
                            color=COLOURS[name], alpha=0.2, linewidth=0)
            ax.plot(grid, [quantile(v, 0.5) for v in values], color=COLOURS[name], label=f"{name} player (median)")
        ax.axhline(line, color="black", linestyle="--", linewidth=1)
        ax.text(minutes, line, label, ha="right", va="bottom", fontsize=8)
        ax.set_xlim(0, minutes)
        ax.set_ylim(bottom=0, top=max(ax.get_ylim()[1], line * 1.1))
        ax.set_xlabel("minutes of play")
        ax.set_ylabel(unit)
    axes[0].legend(loc="upper left", fontsize=8)
    fig.suptitle("How fast do cash and gift-card pieces arrive? (band: quartiles of the runs)")
    save(plt, fig, out / "economy.png")


def plot_endless(plt, figures, out):
    fig, ax = plt.subplots(figsize=(7, 4))
    values = [figures[name][ENDLESS_LEVEL]["picksToFull"] for name, _ in PLAYERS]
    top = max([max(v) for v in values if v] or [1])
    step = max(5, math.ceil(top / 30 / 5) * 5)
    bins = list(range(0, top + step + 1, step))
    ax.hist(values, bins=bins, color=[COLOURS[name] for name, _ in PLAYERS],
            label=[f"{name} player ({len(v)} boards)" for (name, _), v in zip(PLAYERS, values)])
    ax.set_xlim(left=0)
    ax.set_xlabel(f"picks from the board's start until the slot bar first fills (bins of {step})")
    ax.set_ylabel("boards")
    ax.set_title(f"How many picks does a board of level {ENDLESS_LEVEL} (endless) last?")
    ax.legend()
    save(plt, fig, out / "endless-picks.png")


def session_figures(runs, minutes, cash_out, pieces):
    result = {}
    for name, _ in PLAYERS:
        cash_times = [first_reached(run, "cash", cash_out) for run in runs[name]]
        card_times = [first_reached(run, "cards", pieces) for run in runs[name]]
        cards_end = [balance_at(run, "cards", minutes * 60) for run in runs[name]]
        cash_median = censored_median(cash_times)
        result[name] = {
            "cash": cash_median,
            "cashReached": sum(1 for t in cash_times if t is not None),
            "cashLevel": quantile([level_when(run, t) for run, t in zip(runs[name], cash_times) if t is not None], 0.5),
            "cards": censored_median(card_times),
            "cardsReached": sum(1 for t in card_times if t is not None),
            "cardsEnd": quantile(cards_end, 0.5),
            "cashEnd": quantile([balance_at(run, "cash", minutes * 60) for run in runs[name]], 0.5),
        }
    return result


def reach_text(minutes_to, reached, runs, session):
    if minutes_to is None:
        return f"not within {session} min ({reached} of {runs} runs)"
    return f"{minutes_to:.1f} min ({reached} of {runs} runs)"


def findings(figures, session, minutes, cash_out, pieces, runs):
    """Two or three sentences for the top of the report, worded from the numbers."""
    g, c = figures["greedy"], figures["careless"]
    won = lambda f: sum(f[level]["won"] for level in LEVELS[:-1])
    decided = lambda f: sum(f[level]["decided"] for level in LEVELS[:-1])
    endless_g = quantile(g[ENDLESS_LEVEL]["picksToFull"], 0.5)
    endless_c = quantile(c[ENDLESS_LEVEL]["picksToFull"], 0.5)
    picks_14 = [p for level in LEVELS[:-1] for p in g[level]["picks"]]
    out = []
    if decided(g) and decided(c):
        greedy_share = won(g) / decided(g)
        careless_share = won(c) / decided(c)
        common = (f"the greedy player wins {won(g)} of {decided(g)} boards of levels 1–4 "
                  f"({100 * greedy_share:.0f} %) in a median of {fmt(quantile(picks_14, 0.5), 0)} picks and the "
                  f"careless one {100 * careless_share:.0f} %, while the first endless level ends after a median of "
                  f"{fmt(endless_g, 0)} picks (careless: {fmt(endless_c, 0)})")
        if greedy_share >= 0.95 and careless_share >= 0.8:
            out.append(f"Levels 1–4 pose no challenge: {common}, so difficulty arrives as one step at level "
                       f"{ENDLESS_LEVEL}; the first thing to change is levels 3 and 4, which want more kinds or "
                       "goods so that the way to the endless level is a slope.")
        else:
            out.append(f"Levels 1–4 ramp up: {common}.")
    sg = session["greedy"]
    pieces_rate = sg["cardsEnd"] / (minutes / 60) if sg["cardsEnd"] else None
    if sg["cards"] is None and pieces_rate:
        card_text = (f"{pieces} gift-card pieces are not reached within {minutes} min by most runs (median "
                     f"{fmt(sg['cardsEnd'], 0)} pieces by then, about {pieces / pieces_rate:.1f} h at that pace)")
    elif sg["cards"] is None:
        card_text = f"no gift-card piece arrives within {minutes} min"
    else:
        card_text = f"{pieces} gift-card pieces take a median of {fmt(sg['cards'])} min"
    if sg["cash"] is not None and sg["cash"] < 5 and (sg["cards"] is None or sg["cards"] > 10 * sg["cash"]):
        out.append(
            f"The two currencies are far apart: the ${cash_out} cash-out is reached after a median of "
            f"{fmt(sg['cash'])} min of play (on level {fmt(sg['cashLevel'], 0)}) and the balance stands near "
            f"${fmt(sg['cashEnd'], 0)} after {minutes} min, while {card_text}; the cash rewards (or the "
            "cash-out's smallest amount) are the second thing to tune.")
    elif sg["cash"] is not None:
        out.append(f"The ${cash_out} cash-out is reached after a median of {fmt(sg['cash'])} min of play, and "
                   f"{card_text}.")
    e = g[ENDLESS_LEVEL]
    if e["rewardWindows"] is not None:
        out.append(
            f"On the endless level a window interrupts play about {e['rewardWindows'] + e['interstitials']:.1f} times "
            f"a minute ({e['rewardWindows']:.1f} reward windows, {e['interstitials']:.1f} interstitials), about one "
            f"every {60 / (e['rewardWindows'] + e['interstitials']):.0f} s of play.")
    return out


def write_readme(args, figures, session, cash_out, pieces, out):
    lines = [
        "# Balance report",
        "",
        *[s + "\n" for s in findings(figures, session, args.minutes, cash_out, pieces, args.runs)],
        f"Made by `scripts/balance --runs {args.runs} --seed {args.seed} --minutes {args.minutes}`: for each of two "
        f"players, {args.runs} sessions of {args.minutes} minutes of game time, each from a fresh store, played "
        f"headless by the game's autoplayer through the real input path. Run i of each player plays seed "
        f"{args.seed} + i (seeds {args.seed} to {args.seed + args.runs - 1}). The **greedy** player picks a triple "
        f"first, then a pair, and makes a random pick {int(100 * PLAYERS[0][1])} % of the time; the **careless** one "
        f"{int(100 * PLAYERS[1][1])} % of the time (`--autoplay-mistakes`). Both now and then visit the menu's "
        f"windows, take or decline rewards, use props and revive with an ad. Ads come from the local test network "
        f"as the game sets it up by default: every load fills after 1 s and an ad lasts 5 s. Times are seconds of "
        f"game time, ads and windows included; a board's time runs from its start to the next board's start.",
        "",
        f"Levels 1–4 are won by emptying the board; from level {ENDLESS_LEVEL} on the board refills and is only "
        f"lost, so every session ends on level {ENDLESS_LEVEL}. A board is *won*, *lost* (the bar filled and the "
        "player restarted; revives before that count on the same board) or *left* (the player went to the menu, "
        "and Play dealt a new board); left boards are not in the win rates.",
        "",
        "## Difficulty",
        "",
        "| level | player | boards won / decided | win rate (95 % interval) | picks per board, median (quartiles) "
        "| seconds per board, median (quartiles) | revives per board | props per board | boards left |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    for level in LEVELS:
        for name, _ in PLAYERS:
            f = figures[name][level]
            rate = percent_ci(f) if level != ENDLESS_LEVEL else "endless: never won"
            lines.append(f"| {level} | {name} | {f['won']} / {f['decided']} | {rate} | {spread(f['picks'])} | "
                         f"{spread(f['seconds'])} | {fmt(f['revives'], 2)} | {fmt(f['props'], 2)} | {f['left']} |")
    lines += [
        "",
        "![Boards won per level](win-rate.png)",
        "",
        "![Seconds per board](time-per-level.png)",
        "",
        f"## The first endless level (level {ENDLESS_LEVEL})",
        "",
        "Picks from the board's start until the slot bar first fills without a triple:",
        "",
        "| player | boards | median | 10 % | 90 % | fewest | most |",
        "|---|---|---|---|---|---|---|",
    ]
    for name, _ in PLAYERS:
        v = figures[name][ENDLESS_LEVEL]["picksToFull"]
        lines.append(f"| {name} | {len(v)} | {fmt(quantile(v, 0.5), 0)} | {fmt(quantile(v, 0.1), 0)} | "
                     f"{fmt(quantile(v, 0.9), 0)} | {min(v) if v else '–'} | {max(v) if v else '–'} |")
    lines += [
        "",
        "![Picks until the bar fills](endless-picks.png)",
        "",
        "## Interruptions and credits, per minute of play",
        "",
        "Reward windows are the showings of the reward window (cash and gift-card triples, tasks, coin offers); "
        "credits are what the stored balances gained, whatever paid them (rewards, sign-in, tasks, the wheel).",
        "",
        "| level | player | minutes played | reward windows | rewarded ads | interstitials | coins | cash ($) "
        "| gift-card pieces |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    for level in LEVELS:
        for name, _ in PLAYERS:
            f = figures[name][level]
            lines.append(f"| {level} | {name} | {f['minutes']:.0f} | {fmt(f['rewardWindows'], 2)} | "
                         f"{fmt(f['rewardedAds'], 2)} | {fmt(f['interstitials'], 2)} | {fmt(f['coins'], 1)} | "
                         f"{fmt(f['cash'], 1)} | {fmt(f['cards'], 2)} |")
    lines += [
        "",
        "![Windows per minute](popups-per-minute.png)",
        "",
        "## Over a session",
        "",
        f"The cash-out page's smallest amount is ${cash_out} (`assets/page/index.js`); {pieces} gift-card pieces "
        "make one gift card. The median time to reach each counts a run that never got there as later than all "
        "the others.",
        "",
        f"| player | minutes to ${cash_out} cash | minutes to {pieces} pieces | cash after {args.minutes} min, median "
        f"| pieces after {args.minutes} min, median |",
        "|---|---|---|---|---|",
    ]
    for name, _ in PLAYERS:
        s = session[name]
        lines.append(f"| {name} | {reach_text(s['cash'], s['cashReached'], args.runs, args.minutes)} | "
                     f"{reach_text(s['cards'], s['cardsReached'], args.runs, args.minutes)} | "
                     f"${fmt(s['cashEnd'], 0)} | {fmt(s['cardsEnd'], 0)} |")
    lines += [
        "",
        "![Cash and gift-card pieces over a session](economy.png)",
        "",
    ]
    (out / "README.md").write_text("\n".join(lines), encoding="utf-8")


def main(argv):
    try:
        args = parse_args(argv)
    except UsageError as e:
        print(f"balance: {e}", file=sys.stderr)
        print("usage: scripts/balance [--runs N] [--seed S] [--minutes M] [--out DIR] [--binary PATH] [--jobs J]",
              file=sys.stderr)
        return 2
    if not os.access(args.binary, os.X_OK):
        print(f"balance: no game at {args.binary}", file=sys.stderr)
        return 2
    os.environ.setdefault("SOURCE_DATE_EPOCH", "0")
    cash_out = source_constant("assets/page/index.js", r"var TIERS = \[(\d+)", "the cash-out tiers")
    pieces = source_constant("src/services/DataControl.h", r"kPiecesPerGiftCard = (\d+)", "the pieces per card")
    print(f"balance: {args.runs} runs of each player, seeds {args.seed} to {args.seed + args.runs - 1}, "
          f"{args.minutes} min each, {args.jobs} at a time", file=sys.stderr)
    try:
        runs = play_all(args)
    except RuntimeError as e:
        print(f"balance: {e}", file=sys.stderr)
        return 1
    figures = {name: {level: level_figures(runs[name], level) for level in LEVELS} for name, _ in PLAYERS}
    session = session_figures(runs, args.minutes, cash_out, pieces)

    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    plt = setup_matplotlib()
    plot_win_rate(plt, figures, out)
    plot_time(plt, figures, out)
    plot_endless(plt, figures, out)
    plot_popups(plt, figures, out)
    plot_economy(plt, runs, args.minutes, cash_out, pieces, out)
    write_readme(args, figures, session, cash_out, pieces, out)
    print(f"balance: the report is in {out}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
