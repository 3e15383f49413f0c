#!/usr/bin/env python3
"""The formats of today's players against Debian's ffmpeg doing the same encode.

Usage: bench/format_bench.py BUILD_DIR [ROUNDS]      (e.g. bench/format_bench.py build 2)
       bench/format_bench.py BUILD_DIR --calibrate   (the bit rates behind the quality model)

Makes the conversion benchmark's scenario A (bench/watermark_bench.py: a 10 s 1280x720 25 fps
H.264+AAC clip, the two-line text and the PNG, static) and converts it into WEBM, HEVC, AV1 and
WEBM-AV1 at their defaults ("Same as source") with build/bench/watermark_convert
(LUMETRA_BENCH_FORMAT names the format), in interleaved rounds against ffmpeg drawing the same
watermark (overlay + drawtext) and given the very same output options (plus -movflags +faststart
for MP4, which our muxer always sets). Prints the medians of wall and CPU time, our CPU time as a
multiple of ffmpeg's, and the size of our "Same as source" output against the source's.

--calibrate encodes the same clip (without watermark) with each quality encoder at two rate
factors and the builder's presets, and prints the video bit rates that app/output/QualityModel.cpp
holds. Not part of the test run.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from watermark_bench import (HEIGHT, SOURCES, WIDTH, layer_geometry, make_clip, make_logo, median, run,  # noqa: E402
                             watermark_filter)

FORMATS = {"WEBM": ".webm", "HEVC": ".mp4", "AV1": ".mp4", "WEBM-AV1": ".webm"}
CALIBRATION = {
    "libx264": ([], (18, 23, 28)),
    "libx265": (["-preset", "fast", "-x265-params", "log-level=error"], (22, 28)),
    "libvpx-vp9": (["-deadline", "good", "-cpu-used", "4", "-row-mt", "1", "-b:v", "0"], (28, 36)),
    "libsvtav1": (["-preset", "8"], (28, 38)),
}


def video_kbits(path):
    """The video stream's bit rate in kbit/s (from the file's size and length: WebM has no stream rate)."""
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=bit_rate", "-of", "csv=p=0", path],
                         check=True, capture_output=True, text=True).stdout.strip()
    return int(out) / 1000


def calibrate(work, clip):
    out = os.path.join(work, "calibration.mkv")
    for encoder, (options, rates) in CALIBRATION.items():
        for crf in rates:
            subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", clip, "-an", "-pix_fmt", "yuv420p", "-c:v", encoder]
                           + options + ["-crf", str(crf), out], check=True, env=quiet_svt())
            print(f"{encoder:11s} crf {crf:2d}: {video_kbits(out):7.0f} kbit/s")


def quiet_svt():
    return dict(os.environ, SVT_LOG="1")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    arguments = sys.argv[2:]
    tool = os.path.join(build, "bench", "watermark_convert")
    work = tempfile.mkdtemp(prefix="lumetra-format-bench-")
    try:
        clip = os.path.join(work, "clipA.mp4")
        make_clip(SOURCES["A"], (WIDTH, HEIGHT), 10, clip)
        if arguments == ["--calibrate"]:
            calibrate(work, clip)
            return
        rounds = int(arguments[0]) if arguments else 2
        logo = os.path.join(work, "logo.png")
        make_logo(logo)
        textfile = os.path.join(work, "text.txt")
        with open(textfile, "w") as f:
            f.write("Lumetra watermark\n(c) 2024 Norvane")
        graph = watermark_filter(*layer_geometry(tool, (WIDTH, HEIGHT), "static"), textfile)
        out_dir = os.path.join(work, "ours")

        commands, sizes = {}, {}
        for name, ext in FORMATS.items():
            env = dict(quiet_svt(), LUMETRA_BENCH_FORMAT=name)
            os.makedirs(out_dir, exist_ok=True)
            _, _, _, printed = run_env([tool, clip, out_dir, "static", logo], env)
            ours = os.path.join(out_dir, os.listdir(out_dir)[0])
            sizes[name] = os.path.getsize(ours) / os.path.getsize(clip)
            shutil.rmtree(out_dir)
            options = printed.split("options:", 1)[1].splitlines()[0].split()
            options = [word.strip('"') for word in options]
            if ext == ".mp4":
                options += ["-movflags", "+faststart"]
            print(f"{name} output options of both sides:", " ".join(options))
            theirs = os.path.join(work, "ffmpeg" + ext)
            commands[name] = {
                "ours": ([tool, clip, out_dir, "static", logo], env),
                "ffmpeg": (["ffmpeg", "-v", "error", "-y", "-i", clip, "-i", logo, "-filter_complex", graph,
                            "-map", "[v]", "-map", "0:a"] + options + [theirs], quiet_svt()),
            }

        times = {name: {side: [] for side in sides} for name, sides in commands.items()}
        for round_index in range(rounds):
            for name, sides in commands.items():
                order = list(sides) if round_index % 2 == 0 else list(reversed(sides))
                for side in order:
                    os.makedirs(out_dir, exist_ok=True)
                    command, env = sides[side]
                    wall, cpu, _, _ = run_env(command, env)
                    times[name][side].append((wall, cpu))
                    shutil.rmtree(out_dir)

        print(f"median of {rounds} interleaved rounds, scenario A, 10 s {WIDTH}x{HEIGHT} 25 fps:")
        for name, sides in times.items():
            for side, samples in sides.items():
                print(f"  {name:8s} {side:6s} {median(samples, 0):7.2f} s wall {median(samples, 1):7.2f} s CPU")
        for name, sides in times.items():
            ours, theirs = sides["ours"], sides["ffmpeg"]
            print(f"{name:8s}: {median(ours, 1) / median(theirs, 1):.3f} x ffmpeg (CPU), "
                  f"{median(ours, 0) / median(theirs, 0):.3f} x ffmpeg (wall); "
                  f"'Same as source' is {sizes[name]:.2f} x the source's size")
    finally:
        shutil.rmtree(work)


def run_env(command, env):
    """run() of watermark_bench with an environment of its own."""
    saved = dict(os.environ)
    os.environ.clear()
    os.environ.update(env)
    try:
        return run(command)
    finally:
        os.environ.clear()
        os.environ.update(saved)


if __name__ == "__main__":
    main()
