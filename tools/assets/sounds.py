"""The game's sound effects and music, synthesised with sox and encoded with lame.

sox runs in repeatable mode without dither and lame writes no tags, so the files are the same
on every run with the same tools.
"""

import os
import subprocess
import tempfile

RATE = "44100"


def _note(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12.0)


C5, E5, G5, C6, E6 = (_note(n) for n in (3, 7, 10, 15, 19))

# name: list of (seconds, sox synth arguments, gain) pieces played one after another
SOUNDS = {
    "tick.mp3": ("spinner pointer click", [(0.035, ["square", "1900"], 0.35)]),
    "Buttons_Music.mp3": ("every button", [(0.09, ["sine", "%.2f" % C6, "sine", "%.2f" % E6], 0.5)]),
    "Correct.mp3": ("right answer", [(0.13, ["sine", "%.2f" % G5], 0.6), (0.3, ["sine", "%.2f" % C6], 0.6)]),
    "Incorrect.mp3": ("wrong answer", [(0.18, ["square", "196"], 0.3), (0.35, ["square", "147"], 0.3)]),
    "winningNomination.mp3": ("music of the won nomination (looped)", [
        (0.18, ["pluck", "%.2f" % C5], 0.7), (0.18, ["pluck", "%.2f" % E5], 0.7),
        (0.18, ["pluck", "%.2f" % G5], 0.7), (0.5, ["pluck", "%.2f" % C6], 0.7),
        (0.18, ["pluck", "%.2f" % G5], 0.7), (0.9, ["pluck", "%.2f" % C6, "pluck", "%.2f" % E6], 0.7),
        (0.4, ["sine", "0"], 0.0)]),
}


def _sox(args):
    subprocess.run(["sox", "-R", "-D"] + args, check=True)


def make(name, folder):
    _, pieces = SOUNDS[name]
    with tempfile.TemporaryDirectory() as work:
        parts = []
        for i, (seconds, synth, gain) in enumerate(pieces):
            part = os.path.join(work, "part%d.wav" % i)
            fade_out = min(seconds * 0.6, 0.25)
            _sox(["-n", "-r", RATE, "-c", "1", "-b", "16", part, "synth", "%g" % seconds] + synth
                 + ["fade", "q", "0.004", "%g" % seconds, "%g" % fade_out, "vol", "%g" % gain])
            parts.append(part)
        joined = os.path.join(work, "joined.wav")
        if len(parts) > 1:
            _sox(parts + [joined])
        else:
            os.rename(parts[0], joined)
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "64", "--noreplaygain", joined,
                        os.path.join(folder, name)], check=True)
