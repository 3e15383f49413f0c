#!/usr/bin/env python3
"""The headless renderer converting files side by side against one after another, and against
Debian's ffmpeg drawing the same watermark.

Usage: bench/render_bench.py BUILD_DIR [ROUNDS]   (e.g. bench/render_bench.py build 3)

Generates four 10 s 1280x720 25 fps H.264+AAC clips, a 300x100 PNG with transparency and a
project with the static watermark of bench/watermark_bench.py (two-line red text with a shadow at
30 %, 40 % and the PNG at 70 %, 70 %; MP4 with H.264), then times in interleaved rounds:
  jobs2       lumetra-render -j 2 on the four clips (each encoder limited to its share of threads)
  sequential  lumetra-render on one clip, four times in a row
  ffmpeg      ffmpeg with overlay + drawtext and the renderer's own output options, four times
Wall and CPU time (user + system, all threads) are of the whole set; the medians are printed, and
the last lines give -j 2 as a multiple of the other two (the aim: at most 0.9 x sequential on a
2-core machine). Not part of the test run.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from watermark_bench import DRAWTEXT_STYLE, HEIGHT, WIDTH, make_clip, renderer_options, write_project

SOURCES = ["testsrc2", "testsrc", "smptebars", "rgbtestsrc"]


def timed(commands):
    """Wall-clock and CPU seconds (user + system, all threads) of `commands` run one after another."""
    start = time.perf_counter()
    cpu = 0.0
    for command in commands:
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            raise subprocess.CalledProcessError(os.waitstatus_to_exitcode(status), command)
        cpu += usage.ru_utime + usage.ru_stime
    return time.perf_counter() - start, cpu


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    renderer = os.path.join(build, "program", "lumetra-render")
    work = tempfile.mkdtemp(prefix="lumetra-render-bench-")
    try:
        logo = os.path.join(work, "logo.png")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=300x100,format=rgba,colorchannelmixer=aa=0.6", "-frames:v", "1", logo],
                       check=True)
        project = os.path.join(work, "scenario-a.lumetra")
        write_project(project, logo)
        textfile = os.path.join(work, "text.txt")
        with open(textfile, "w") as f:
            f.write("Lumetra watermark\n(c) 2024 Norvane")
        clips = []
        for index, source in enumerate(SOURCES):
            clips.append(os.path.join(work, f"clip{index}.mp4"))
            make_clip(source, (WIDTH, HEIGHT), 10, clips[-1])

        options = renderer_options(renderer, project, clips[0], work)
        print("output options of every side:", " ".join(options))
        out = os.path.join(work, "out")
        graph = (f"[0:v][1:v]overlay=x={0.7 * WIDTH:g}:y={0.7 * HEIGHT:g},"
                 f"drawtext={DRAWTEXT_STYLE}:textfile={textfile}:x={0.3 * WIDTH:g}:y={0.4 * HEIGHT:g}-ascent[v]")
        sides = {
            "jobs2": [[renderer, "--project", project, "--output-dir", out, "-j", "2"] + clips],
            "sequential": [[renderer, "--project", project, "--output-dir", out, clip] for clip in clips],
            "ffmpeg": [["ffmpeg", "-v", "error", "-y", "-i", clip, "-i", logo, "-filter_complex", graph, "-map",
                        "[v]", "-map", "0:a"] + options + [os.path.join(out, f"ffmpeg{index}.mp4")]
                       for index, clip in enumerate(clips)],
        }
        times = {side: [] for side in sides}
        for round_index in range(rounds):
            order = list(sides) if round_index % 2 == 0 else list(reversed(sides))
            for side in order:
                os.makedirs(out, exist_ok=True)
                times[side].append(timed(sides[side]))
                shutil.rmtree(out)

        median = lambda side, index: statistics.median(sample[index] for sample in times[side])
        print(f"median of {rounds} interleaved rounds, four 10 s 1280x720 25 fps clips (wall, then CPU):")
        for side in sides:
            print(f"  {side:10s} {median(side, 0):7.2f} s wall {median(side, 1):7.2f} s CPU")
        print(f"-j 2: {median('jobs2', 0) / median('sequential', 0):.3f} x sequential (wall; aim <= 0.9)")
        print(f"-j 2: {median('jobs2', 0) / median('ffmpeg', 0):.3f} x ffmpeg four times (wall), "
              f"{median('jobs2', 1) / median('ffmpeg', 1):.3f} (CPU)")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
