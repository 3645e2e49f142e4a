#!/usr/bin/python3
"""Synthesises the game's sound clips into assets/sounds/.

Everything is made from sine partials and seeded noise, so the output is the same on every run:
six short effects and a 90-second loop of background music, encoded to Ogg Vorbis with sox (run
in its repeatable mode). Needs python3 and sox with Vorbis support.

    tools/make_sounds.py [--out DIR]
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
TAU = 2 * math.pi


def note(name):
    """Frequency of a note such as "C5" or "F#4" (A4 = 440 Hz)."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1,
             "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


class Track:
    """A mono buffer that voices are mixed into; with wrap set, tails run on into the start."""

    def __init__(self, seconds, wrap=False):
        self.samples = [0.0] * int(round(seconds * RATE))
        self.wrap = wrap

    def add(self, start, values):
        n = len(self.samples)
        base = int(round(start * RATE))
        for i, v in enumerate(values):
            j = base + i
            if self.wrap:
                self.samples[j % n] += v
            elif j < n:
                self.samples[j] += v

    def normalised(self, peak):
        top = max(abs(s) for s in self.samples) or 1.0
        return [s * peak / top for s in self.samples]


def envelope(t, attack, decay):
    """Quick linear attack, then exponential decay at `decay` per second."""
    rise = min(1.0, t / attack) if attack > 0 else 1.0
    return rise * math.exp(-t * decay)


def tone(freq, seconds, partials, attack=0.004, decay=6.0, glide=0.0, vibrato=0.0, release=0.03):
    """Additive voice: partials are (multiple, level, extra decay) tuples. `glide` bends the pitch
    by that fraction over the note; `release` fades the last moments so nothing clicks."""
    n = int(seconds * RATE)
    out = [0.0] * n
    phases = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq * (1 + glide * t / seconds) * (1 + vibrato * math.sin(TAU * 5.5 * t))
        tail = min(1.0, (seconds - t) / release) if release > 0 else 1.0
        v = 0.0
        for k, (mult, level, extra) in enumerate(partials):
            phases[k] += TAU * f * mult / RATE
            v += level * math.sin(phases[k]) * math.exp(-t * extra)
        out[i] = v * envelope(t, attack, decay) * tail
    return out


def noise(seconds, rng, decay, smooth=0.0, highpass=False):
    """Seeded noise burst; `smooth` (0..1) low-passes it, `highpass` keeps only the hiss."""
    n = int(seconds * RATE)
    out = [0.0] * n
    low = 0.0
    prev = 0.0
    for i in range(n):
        t = i / RATE
        x = rng.uniform(-1, 1)
        low = low * smooth + x * (1 - smooth)
        v = low
        if highpass:
            v, prev = low - prev, low
        tail = min(1.0, (seconds - t) / 0.01)
        out[i] = v * math.exp(-t * decay) * min(1.0, t / 0.001) * tail
    return out


BELL = [(1, 1.0, 0), (2, 0.25, 4), (3, 0.12, 8), (4.2, 0.08, 14)]
MARIMBA = [(1, 1.0, 0), (4, 0.28, 18), (10, 0.05, 40)]
PLUCK = [(1, 1.0, 0), (2, 0.35, 6), (3, 0.1, 12)]
SOFT = [(1, 1.0, 0), (2, 0.15, 3)]


def click():
    t = Track(0.09)
    t.add(0, tone(1500, 0.09, [(1, 1.0, 0), (2.7, 0.2, 60)], attack=0.001, decay=55, glide=-0.45,
                  release=0.01))
    return t.normalised(0.7)


def window():
    t = Track(0.42)
    t.add(0.0, tone(note("E6"), 0.3, BELL, decay=11))
    t.add(0.09, tone(note("A6"), 0.33, BELL, decay=9))
    t.add(0.0, [v * 0.25 for v in tone(note("A4"), 0.2, SOFT, attack=0.03, decay=10, glide=0.5)])
    return t.normalised(0.7)


def eliminate():
    t = Track(0.65)
    for i, n in enumerate(["C6", "E6", "G6", "C7"]):
        t.add(0.055 * i, [v * (0.8 if i < 3 else 0.6) for v in tone(note(n), 0.4, BELL, decay=10)])
    rng = random.Random(3)
    for i in range(6):
        t.add(0.2 + 0.05 * i, [v * 0.18 for v in tone(rng.uniform(3500, 6000), 0.12, [(1, 1, 0)],
                                                       attack=0.002, decay=35)])
    return t.normalised(0.75)


def win():
    t = Track(1.9)
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        t.add(0.11 * i, tone(note(n), 0.5, MARIMBA, decay=6))
    for n in ["C5", "E5", "G5", "C6", "E6"]:
        t.add(0.48, [v * 0.55 for v in tone(note(n), 1.4, BELL, attack=0.01, decay=2.6, vibrato=0.003)])
    t.add(0.48, [v * 0.5 for v in tone(note("C3"), 1.3, SOFT, attack=0.01, decay=2.5)])
    rng = random.Random(7)
    for i in range(10):
        t.add(0.5 + 0.08 * i, [v * 0.12 for v in tone(rng.uniform(3000, 7000), 0.15, [(1, 1, 0)],
                                                       attack=0.002, decay=25)])
    return t.normalised(0.75)


def fail():
    t = Track(1.6)
    for i, n in enumerate(["G4", "F#4", "F4"]):
        t.add(0.28 * i, tone(note(n), 0.32, PLUCK, attack=0.01, decay=4, vibrato=0.004))
    t.add(0.84, tone(note("E4"), 0.75, PLUCK, attack=0.01, decay=2.2, glide=-0.03, vibrato=0.008))
    t.add(0.84, [v * 0.45 for v in tone(note("C3"), 0.75, SOFT, attack=0.02, decay=2.5)])
    return t.normalised(0.65)


def cash():
    t = Track(0.7)
    t.add(0.0, tone(note("B5"), 0.1, BELL, attack=0.002, decay=8, release=0.01))
    t.add(0.08, tone(note("E6"), 0.55, BELL, attack=0.002, decay=6))
    rng = random.Random(11)
    for i in range(5):
        t.add(0.12 + 0.045 * i, [v * 0.25 for v in tone(rng.uniform(4200, 5600), 0.14,
                                                         [(1, 1, 0), (2.4, 0.3, 30)], attack=0.001,
                                                         decay=30)])
    t.add(0.1, [v * 0.08 for v in noise(0.25, rng, 18, highpass=True)])
    return t.normalised(0.7)


# Background music: 48 bars of 4/4 at 128 beats a minute, 90 seconds before it comes round again.
# The verse is C - G - Am - F, the bridge Am - F - C - G; the sections change the melody, its
# instrument, a counter-melody an octave down and the weight of the drums, so the loop does not
# wear thin in a long session.
BAR = 4 * 60 / 128
EIGHTH = BAR / 8
VERSE = ([["C4", "E4", "G4"], ["B3", "D4", "G4"], ["C4", "E4", "A4"], ["C4", "F4", "A4"]],
         [("C3", "G2"), ("G2", "D3"), ("A2", "E3"), ("F2", "C3")])
BRIDGE = ([["A3", "C4", "E4"], ["A3", "C4", "F4"], ["G3", "C4", "E4"], ["G3", "B3", "D4"]],
          [("A2", "E3"), ("F2", "C3"), ("C3", "G2"), ("G2", "D3")])
PHRASE_A = [
    [(0, 2, "E5"), (2, 2, "G5"), (4, 3, "C6"), (7, 1, "B5")],
    [(0, 2, "D6"), (2, 2, "B5"), (4, 2, "G5"), (6, 2, "D5")],
    [(0, 2, "C6"), (2, 1, "B5"), (3, 1, "A5"), (4, 2, "E5"), (6, 2, "A5")],
    [(0, 3, "A5"), (3, 1, "G5"), (4, 2, "F5"), (6, 2, "G5")],
]
PHRASE_B = [
    [(0, 1, "G5"), (1, 1, "A5"), (2, 2, "G5"), (4, 2, "E5"), (6, 2, "C5")],
    [(0, 2, "D5"), (2, 2, "G5"), (4, 3, "B5"), (7, 1, "A5")],
    [(0, 2, "A5"), (2, 2, "C6"), (4, 2, "E6"), (6, 2, "C6")],
    [(0, 4, "A5"), (4, 2, "G5"), (6, 2, "E5")],
]
PHRASE_C = PHRASE_A[:3] + [[(0, 2, "F5"), (2, 2, "A5"), (4, 4, "G5")]]
# Over the bridge: low and calm first, then climbing back to the verse's register.
PHRASE_D = [
    [(0, 3, "A4"), (3, 1, "C5"), (4, 2, "E5"), (6, 2, "D5")],
    [(0, 2, "C5"), (2, 2, "A4"), (4, 4, "F5")],
    [(0, 2, "E5"), (2, 2, "G5"), (4, 2, "E5"), (6, 2, "C5")],
    [(0, 4, "D5"), (4, 2, "B4"), (6, 2, "G4")],
]
PHRASE_E = [
    [(0, 2, "E5"), (2, 2, "A5"), (4, 2, "C6"), (6, 2, "B5")],
    [(0, 2, "A5"), (2, 2, "F5"), (4, 4, "C6")],
    [(0, 2, "G5"), (2, 1, "E5"), (3, 1, "G5"), (4, 2, "C6"), (6, 2, "E6")],
    [(0, 4, "D6"), (4, 4, "B5")],
]
# (harmony, phrases, melody voice, counter-melody, drums: "full", "light" or "hats")
SECTIONS = [
    (VERSE, PHRASE_A + PHRASE_B, "marimba", False, "full"),
    (VERSE, PHRASE_A + PHRASE_C, "marimba", True, "full"),
    (BRIDGE, PHRASE_D + PHRASE_E, "marimba", False, "light"),
    (VERSE, PHRASE_B + PHRASE_A, "bell", False, "hats"),
    (VERSE, PHRASE_A + PHRASE_B, "marimba", True, "full"),
    (BRIDGE, PHRASE_D, "bell", True, "light"),
    (VERSE, PHRASE_C, "marimba", True, "full"),
]


def bgm():
    bars = sum(len(phrases) for _, phrases, _, _, _ in SECTIONS)
    t = Track(bars * BAR, wrap=True)
    rng = random.Random(2024)
    bar = 0
    for (chords, roots), phrases, voice, counter, drums in SECTIONS:
        for i, phrase in enumerate(phrases):
            start = bar * BAR
            chord = chords[i % 4]
            root, fifth = roots[i % 4]
            for (at, length, n) in phrase:
                seconds = length * EIGHTH + 0.35
                if voice == "bell":
                    t.add(start + at * EIGHTH, [v * 0.34 for v in tone(note(n), seconds + 0.3, BELL, decay=3.2)])
                else:
                    t.add(start + at * EIGHTH, [v * 0.42 for v in tone(note(n), seconds, MARIMBA, decay=4.5)])
                if counter:
                    low = note(n) / 2
                    t.add(start + (at + 1) * EIGHTH, [v * 0.13 for v in tone(low, seconds, PLUCK, decay=5)])
            for step in ((1, 3, 5, 7) if drums != "hats" else (0, 2, 4, 6)):
                for n in chord:
                    t.add(start + step * EIGHTH, [v * 0.11 for v in tone(note(n), 0.3, PLUCK, decay=9)])
            bass = ((0, root), (3, root), (4, fifth), (6, root)) if drums != "hats" else ((0, root), (4, fifth))
            for step, n in bass:
                t.add(start + step * EIGHTH, [v * 0.34 for v in tone(note(n), 0.42 if drums != "hats" else 0.9, SOFT,
                                                                      attack=0.006, decay=4)])
            for beat in range(4):
                at = start + beat * 2 * EIGHTH
                kick = beat % 2 == 0 if drums == "full" else beat == 0 and drums == "light"
                if kick:
                    t.add(at, [v * 0.5 for v in tone(110, 0.16, [(1, 1, 0)], attack=0.001, decay=22,
                                                     glide=-0.55, release=0.02)])
                elif beat % 2 == 1 and drums == "full":
                    t.add(at, [v * 0.1 for v in noise(0.14, rng, 28, smooth=0.55)])
                t.add(at + EIGHTH, [v * 0.05 for v in noise(0.05, rng, 70, highpass=True)])
            bar += 1
    return t.normalised(0.6)


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767)))
                               for s in samples))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "sounds"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    sox = shutil.which("sox")
    if sox is None:
        sys.exit("make_sounds: sox is needed to encode the sounds (apt-get install sox)")
    # Every sound ships as Ogg Vorbis: a fifth of the bytes of PCM, which a first visit in the
    # browser downloads. The effects take a higher quality than the music, being short and sharp;
    # the music, the largest file of that download, goes at 16 kHz (its partials that matter lie
    # below 8 kHz) and a low quality, which keeps 90 seconds within a third more than the bytes 24
    # seconds had at 44.1 kHz.
    with tempfile.TemporaryDirectory() as tmp:
        for name, make, quality, rate in (("click", click, "5", None), ("window", window, "5", None),
                                          ("eliminate", eliminate, "5", None), ("win", win, "4", None),
                                          ("fail", fail, "4", None), ("cp", cash, "4", None),
                                          ("bgm", bgm, "0", "16000")):
            raw = os.path.join(tmp, name + ".wav")
            write_wav(raw, make())
            resample = ["-r", rate] if rate else []
            subprocess.run([sox, "-R", "-q", raw, *resample, "-C", quality, os.path.join(args.out, name + ".ogg")],
                           check=True)


if __name__ == "__main__":
    main()
