#!/usr/bin/env python3
"""Timecode burn-in speed of the conversion path against Debian's ffmpeg's drawtext.

Usage: bench/timecode_bench.py BUILD_DIR [ROUNDS]   (e.g. bench/timecode_bench.py build 3)

One 10 s 1280x720 25 fps H.264+AAC clip; the two-line text with shadow of watermark_bench.py,
its second line "TC {timecode}" filled in for every picture, against ffmpeg's drawtext with its
timecode option printing the same two lines. Our side is watermark_convert's "timecode" scenario.
Both sides get the same output options; CPU (user + system, all threads) and wall time of the whole
command, medians of interleaved rounds, with a plain re-encode as the floor. Not part of the test run.
"""
import os
import shutil
import sys
import tempfile

from watermark_bench import (DRAWTEXT_STYLE, HEIGHT, SOURCES, WIDTH, layer_geometry, make_clip, median, run,
                             video_frames)


def timecode_filter(tracks, textfile):
    """drawtext at the text layer's place (its y is the first baseline), the timecode after the text."""
    x, y, _, _ = dict(tracks)["text"]
    return (f"drawtext={DRAWTEXT_STYLE}:textfile={textfile}:timecode='00\\:00\\:00\\:00':rate=25:"
            f"x={x:g}:y={y:g}-ascent")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    tool = os.path.join(build, "bench", "watermark_convert")
    work = tempfile.mkdtemp(prefix="lumetra-timecode-bench-")
    try:
        textfile = os.path.join(work, "text.txt")
        with open(textfile, "w") as f:
            f.write("Lumetra watermark\nTC ")
        clip = os.path.join(work, "clip.mp4")
        make_clip(SOURCES["A"], (WIDTH, HEIGHT), 10, clip)
        unused_picture = os.path.join(work, "none.png")  # the tool's picture argument; this scenario has none

        out_dir = os.path.join(work, "ours")
        os.mkdir(out_dir)
        _, _, _, printed = run([tool, clip, out_dir, "timecode", unused_picture])
        shutil.rmtree(out_dir)
        options = printed.split("options:", 1)[1].splitlines()[0].split()
        print("output options of both sides:", " ".join(options))

        theirs = os.path.join(work, "ffmpeg.mp4")
        tracks, _ = layer_geometry(tool, (WIDTH, HEIGHT), "timecode")
        commands = {
            "ours": [tool, clip, out_dir, "timecode", unused_picture],
            "ffmpeg": ["ffmpeg", "-v", "error", "-y", "-i", clip, "-vf", timecode_filter(tracks, textfile),
                       "-map", "0:v", "-map", "0:a"] + options + [theirs],
            "plain": ["ffmpeg", "-v", "error", "-y", "-i", clip] + options + [theirs],
        }
        times = {side: [] for side in commands}
        hook_seconds = []
        frames = {}
        for round_index in range(rounds):
            order = list(commands) if round_index % 2 == 0 else list(reversed(commands))
            for side in order:
                os.makedirs(out_dir, exist_ok=True)
                wall, cpu, _, output = run(commands[side])
                times[side].append((wall, cpu))
                if side == "ours":
                    hook_seconds.append(float(output.split("hook:", 1)[1].split()[0]))
                if round_index == 0:
                    written = theirs if side != "ours" else os.path.join(out_dir, os.listdir(out_dir)[0])
                    frames[side] = video_frames(written)
                shutil.rmtree(out_dir)

        print(f"median of {rounds} interleaved rounds, 10 s 1280x720 25 fps, timecode burn-in:")
        for side, samples in times.items():
            print(f"  {side:7s} {median(samples, 0):7.2f} s wall {median(samples, 1):7.2f} s CPU")
        print(f"  ours: the per-frame hook took {sorted(hook_seconds)[len(hook_seconds) // 2]:.2f} s")
        print("  pictures written:", ", ".join(f"{side} {count}" for side, count in frames.items()))
        ours, ffmpeg = times["ours"], times["ffmpeg"]
        print(f"timecode: {median(ours, 1) / median(ffmpeg, 1):.3f} x ffmpeg (CPU), "
              f"{median(ours, 0) / median(ffmpeg, 0):.3f} x ffmpeg (wall)")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
