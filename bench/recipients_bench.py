#!/usr/bin/env python3
"""Personalised copies: the headless renderer making one copy of a clip per recipient against
Debian's ffmpeg drawing each recipient's text in a run of its own.

Usage: bench/recipients_bench.py BUILD_DIR [ROUNDS] [RECIPIENTS]
       (e.g. bench/recipients_bench.py build 1 100)

Generates one 10 s 1280x720 25 fps H.264+AAC clip (bench/watermark_bench.py's) and a recipients
list of RECIPIENTS rows (default 100), then times in interleaved rounds:
  ours    lumetra-render --text "{recipient} {id}" --recipients list.csv -j 2: every copy, each
          encoder limited to its share of the processors
  ffmpeg  ffmpeg with drawtext of "<recipient> <id>" in the same place and style, once per
          recipient, one run after another, with the renderer's own output options (without its
          thread limit, so each run may use every processor)
Wall and CPU time (user + system, all threads) are of the whole set; the medians are printed, and
the last line gives ours as a multiple of ffmpeg's (the aim: at most 0.8 x wall). Not part of the
test run.
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from render_bench import timed  # noqa: E402
from watermark_bench import FONT, HEIGHT, SOURCES, WIDTH, make_clip  # noqa: E402

# The renderer's quick text in drawtext's terms: DejaVu Sans 18 points at 96 dpi, white, a black
# shadow 2 pixels down and right, its first line's baseline at 5 %, 90 % of the frame.
STYLE = f"fontfile={FONT}:fontsize=24:fontcolor=white:shadowcolor=black:shadowx=2:shadowy=2"


def write_recipients(path, count):
    rows = [(f"Recipient {index}", f"r{index}@example.org", f"R{index:04d}") for index in range(1, count + 1)]
    with open(path, "w", encoding="utf-8") as listed:
        listed.write("recipient,email,id\n")
        listed.writelines(f"{name},{email},{rid}\n" for name, email, rid in rows)
    return rows


def renderer_options(renderer, clip, work):
    """The output options one copy is converted with, from the renderer's JSON report, without
    the thread limit -j 2 adds."""
    out = os.path.join(work, "probe-out")
    lines = subprocess.run([renderer, "--text", "probe", "--format", "MP4", "--output-dir", out, "--json", clip],
                           check=True, capture_output=True, text=True).stdout.splitlines()
    shutil.rmtree(out)
    started = next(json.loads(line) for line in lines if '"started"' in line)
    return re.sub(r" -threads \S+", "", " " + started["options"]).split()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    renderer = os.path.join(build, "program", "lumetra-render")
    work = tempfile.mkdtemp(prefix="lumetra-recipients-bench-")
    try:
        clip = os.path.join(work, "clip.mp4")
        make_clip(SOURCES["A"], (WIDTH, HEIGHT), 10, clip)
        recipients = os.path.join(work, "list.csv")
        rows = write_recipients(recipients, count)
        options = renderer_options(renderer, clip, work)
        print("output options of both sides:", " ".join(options))
        out = os.path.join(work, "out")
        x, y = 0.05 * WIDTH, 0.9 * HEIGHT
        sides = {
            "ours": [[renderer, "--text", "{recipient} {id}", "--recipients", recipients, "--format", "MP4",
                      "-j", "2", "--output-dir", out, clip]],
            "ffmpeg": [["ffmpeg", "-v", "error", "-y", "-i", clip, "-vf",
                        f"drawtext={STYLE}:text='{name} {rid}':x={x:g}:y={y:g}-ascent"] + options
                       + [os.path.join(out, f"clip_{rid}.mp4")] for name, _, rid in rows],
        }
        times = {side: [] for side in sides}
        for round_index in range(rounds):
            order = list(sides) if round_index % 2 == 0 else list(reversed(sides))
            for side in order:
                os.makedirs(out, exist_ok=True)
                times[side].append(timed(sides[side]))
                written = len([name for name in os.listdir(out) if name.endswith(".mp4")])
                if written != count:
                    raise SystemExit(f"{side} wrote {written} copies, not {count}")
                shutil.rmtree(out)

        median = lambda side, index: statistics.median(sample[index] for sample in times[side])
        print(f"median of {rounds} interleaved rounds, {count} copies of one 10 s {WIDTH}x{HEIGHT} 25 fps clip "
              "(wall, then CPU):")
        for side in sides:
            print(f"  {side:7s} {median(side, 0):8.2f} s wall {median(side, 1):8.2f} s CPU")
        print(f"-j 2 with --recipients: {median('ours', 0) / median('ffmpeg', 0):.3f} x ffmpeg in a row (wall; "
              f"aim <= 0.8), {median('ours', 1) / median('ffmpeg', 1):.3f} (CPU)")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
