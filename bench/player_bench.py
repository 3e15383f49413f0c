#!/usr/bin/env python3
"""The preview player in real time, against Debian's ffmpeg decoding the same frames.

Usage: bench/player_bench.py BUILD_DIR [ROUNDS]   (e.g. bench/player_bench.py build 3)

Generates a 10 s 1920x1080 25 fps H.264+AAC clip and a 300x100 PNG, then in interleaved rounds
  a  plays the clip with a hook drawing a two-line text layer and the PNG as a picture layer:
     pictures shown and dropped, the hook's mean and 99th percentile time per picture
  b  plays the clip without a hook (CPU time, user + system, all threads)
  c  ffmpeg -i clip -vf format=bgra -f null -   (CPU time)
and prints the medians and the CPU time ratio b/c. Playback runs offscreen with SDL's dummy
sound driver. Not part of the test run.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import shutil

PICTURES = 250


def run(command, env=None):
    """Standard output and CPU seconds (user + system, all threads) of one command."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    output = process.stdout.read().decode()
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise subprocess.CalledProcessError(status, command)
    return output, usage.ru_utime + usage.ru_stime


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    tool = os.path.join(build, "bench", "player_bench")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy")
    work = tempfile.mkdtemp(prefix="lumetra-player-bench-")
    try:
        clip = os.path.join(work, "clip.mp4")
        png = os.path.join(work, "logo.png")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=1920x1080:rate=25:duration=10", "-f", "lavfi", "-i",
                        "sine=frequency=440:duration=10", "-c:v", "libx264", "-preset", "veryfast",
                        "-pix_fmt", "yuv420p", "-c:a", "aac", clip], check=True)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=300x100,format=rgba,colorchannelmixer=aa=0.6", "-frames:v", "1", png],
                       check=True)
        shown, dropped, mean, p99, worst, cpu_play, cpu_ffmpeg = [], [], [], [], [], [], []
        for _ in range(rounds):
            output, _ = run([tool, clip, str(PICTURES), png], env)
            figures = re.search(r"shown (\d+), dropped (-?\d+), hook mean ([\d.]+) ms, p99 ([\d.]+) ms, "
                                r"max ([\d.]+) ms, layers drew on (\d+x\d+) px", output)
            shown.append(int(figures[1]))
            dropped.append(int(figures[2]))
            mean.append(float(figures[3]))
            p99.append(float(figures[4]))
            worst.append(float(figures[5]))
            drawn = figures[6]
            cpu_play.append(run([tool, clip, str(PICTURES)], env)[1])
            cpu_ffmpeg.append(run(["ffmpeg", "-v", "error", "-i", clip, "-vf", "format=bgra", "-f", "null",
                                   "-"])[1])
        print(f"{rounds} interleaved rounds, 10 s 1920x1080 25 fps H.264+AAC, {PICTURES} pictures")
        print(f"  with text + picture layers (drawing on {drawn} px): shown {shown}, dropped {dropped}")
        print(f"    hook mean {statistics.median(mean):.2f} ms, p99 {statistics.median(p99):.2f} ms "
              f"(medians; per round p99 {p99}, worst single {max(worst):.2f} ms)")
        play, theirs = statistics.median(cpu_play), statistics.median(cpu_ffmpeg)
        print(f"  CPU time, no watermarks: player {play:.2f} s, ffmpeg -vf format=bgra -f null {theirs:.2f} s, "
              f"ratio {play / theirs:.3f} (per round {[round(p / f, 3) for p, f in zip(cpu_play, cpu_ffmpeg)]})")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
