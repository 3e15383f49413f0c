#!/usr/bin/env python3
"""Conversion and probing speed of the media engine against Debian's ffmpeg, side by side.

Usage: bench/media_bench.py BUILD_DIR [ROUNDS]   (e.g. bench/media_bench.py build 3)

Generates a 10 s 1280x720 25 fps H.264+AAC clip, then converts it to MP4/libx264 (veryfast,
crf 23, sound copied) in interleaved rounds with
  a  ffmpeg
  b  our engine, no hook
  c  our engine, a hook drawing a 300x100 box and reporting its area
  c2 our engine, the same hook without reporting (the engine finds the area)
  d  ffmpeg with -vf format=bgra,format=yuv420p (every frame through B,G,R,A and back)
and prints each median and its ratio to a. Then probes 100 small files with our engine (one
process) and with ffprobe (one process per file, as a program would call it) and prints ms per
file. Not part of the test run.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

X264 = ["-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-c:a", "copy"]


def run(command):
    """Wall-clock seconds and CPU seconds (user + system, all threads) of one command."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise subprocess.CalledProcessError(process.returncode, command)
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    tool = os.path.join(build, "bench", "media_convert")
    work = tempfile.mkdtemp(prefix="lumetra-media-bench-")
    try:
        clip = os.path.join(work, "clip.mp4")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=10",
                        "-f", "lavfi", "-i", "sine=frequency=440:duration=10", "-c:v", "libx264", "-preset", "veryfast",
                        "-pix_fmt", "yuv420p", "-c:a", "aac", clip], check=True)
        out = lambda name: os.path.join(work, name + ".mp4")
        options = " ".join(X264)
        variants = {
            "a  ffmpeg": ["ffmpeg", "-v", "error", "-y", "-i", clip] + X264 + [out("a")],
            "b  engine, no hook": [tool, clip, out("b"), options, "none"],
            "c  engine, 300x100 box": [tool, clip, out("c"), options, "box"],
            "c2 engine, box, area found": [tool, clip, out("c2"), options, "box-unreported"],
            "d  ffmpeg, bgra round trip": ["ffmpeg", "-v", "error", "-y", "-i", clip, "-vf", "format=bgra,format=yuv420p"]
                                          + X264 + [out("d")],
        }
        times = {name: [] for name in variants}
        for _ in range(rounds):
            for name, command in variants.items():
                times[name].append(run(command))
        # CPU time is the steadier figure on a machine shared with other work; both are shown.
        median = lambda name, index: statistics.median(sample[index] for sample in times[name])
        print(f"conversion, median of {rounds} interleaved rounds (wall clock, then CPU time):")
        for name in times:
            wall, cpu = median(name, 0), median(name, 1)
            print(f"  {name:30s} {wall:7.2f} s {wall / median('a  ffmpeg', 0):6.3f} x a   "
                  f"{cpu:7.2f} s {cpu / median('a  ffmpeg', 1):6.3f} x a")

        small = os.path.join(work, "small.mp4")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=1",
                        "-f", "lavfi", "-i", "sine=duration=1", "-c:v", "libx264", "-c:a", "aac", small], check=True)
        files = []
        for i in range(100):
            files.append(os.path.join(work, f"small{i:03d}.mp4"))
            shutil.copy(small, files[-1])
        ours = min(run([tool, "--probe"] + files)[0] for _ in range(rounds))
        theirs = min(sum(run(["ffprobe", "-v", "error", "-show_format", "-show_streams", f])[0] for f in files)
                     for _ in range(rounds))
        print("probing 100 files (best of rounds):")
        print(f"  engine  {ours * 10:6.2f} ms per file (one process for all)")
        print(f"  ffprobe {theirs * 10:6.2f} ms per file (one process each)   engine/ffprobe = {ours / theirs:5.3f}")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
