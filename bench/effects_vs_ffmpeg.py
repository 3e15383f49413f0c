#!/usr/bin/env python3
"""The whole-frame effects against ffmpeg's own filters on the same pictures.

Usage: bench/effects_vs_ffmpeg.py BUILD_DIR [ROUNDS]   (e.g. bench/effects_vs_ffmpeg.py build 3)

Makes FRAMES raw 1280x720 pictures with ffmpeg (testsrc2), once as Y,U,V 4:2:0 and once as
B,G,R,A. ffmpeg filters the Y,U,V pictures (what its decoder hands its filters in a conversion),
looped to LOOPED pictures, into the null muxer; its cost per picture is the CPU time of that
command less the same command without a filter. Our side is build/bench/effects_bench's *_720p
cases on the B,G,R,A pictures (what our per-frame hook hands the effect pass), CPU time per
picture. The effect values and the ffmpeg filters that stand for them:
  D       contrast 60 + sharpen 2 + noise 40  eq=contrast=1.234, unsharp 5x5 on all planes, noise 40
  D-luma  the same                             the same with unsharp on the luma plane only
  blur    blur 3                               boxblur radius 3 on all planes
  oldfilm old film 5 (scratches, film, colour)  a 320x240 film scaled and multiplied, hue saturation
Each effect alone is listed too. Medians of interleaved rounds; CPU time is user + system of every
thread. Our figures leave out the conversions to B,G,R,A and back, which the effects share with
the watermark layers; bench/watermark_bench.py times whole conversions. Not part of the test run.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 1280, 720
FRAMES, LOOPED = 10, 250
SIZE = f"{WIDTH}x{HEIGHT}"

# name: (effects_bench case, ffmpeg filter graph on input 0, with input 1 the film where used)
CASES = {
    "D": ("BM_ContrastSharpenNoise_720p",
          "eq=contrast=1.234,unsharp=5:5:1.0:5:5:1.0,noise=alls=40:allf=t+u"),
    # The same with unsharp's defaults (luma only), the cheaper command line a user may write.
    "D-luma": ("BM_ContrastSharpenNoise_720p", "eq=contrast=1.234,unsharp,noise=alls=40:allf=t+u"),
    "contrast": ("BM_Effect720/Contrast60_720p", "eq=contrast=1.234"),
    "sharpen": ("BM_Effect720/Sharpen2_720p", "unsharp=5:5:1.0:5:5:1.0"),
    "noise": ("BM_Effect720/Noise40_720p", "noise=alls=40:allf=t+u"),
    "blur": ("BM_Effect720/Blur3_720p", "boxblur=3:1"),
    "oldfilm": ("BM_OldFilm5_720p",
                f"[1:v]scale={WIDTH}:{HEIGHT}:flags=bilinear[film];[0:v][film]blend=all_mode=multiply,hue=s=0.5"),
}


def cpu_of(command):
    """CPU seconds (user + system, all threads) of one command."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise subprocess.CalledProcessError(os.waitstatus_to_exitcode(status), command)
    return usage.ru_utime + usage.ru_stime


def make_raw(path, pixel_format, source, frames):
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-frames:v", str(frames),
                    "-pix_fmt", pixel_format, "-f", "rawvideo", path], check=True)


def ffmpeg_command(frames_yuv, film_yuv, graph):
    loops = str(LOOPED // FRAMES - 1)
    command = ["ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", SIZE, "-r", "25",
               "-stream_loop", loops, "-i", frames_yuv]
    if "[1:v]" in graph:
        command += ["-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", "320x240", "-r", "25", "-stream_loop", "-1",
                    "-i", film_yuv, "-filter_complex", graph + "[v]", "-map", "[v]"]
    elif graph:
        command += ["-vf", graph]
    return command + ["-frames:v", str(LOOPED), "-f", "null", "-"]


def our_times(tool, frames_bgra):
    """CPU µs per picture of each effects_bench case."""
    cases = "|".join(case for case, _ in CASES.values())
    output = subprocess.run([tool, f"--benchmark_filter=^({cases})/process_time$", "--benchmark_format=json",
                             "--benchmark_min_time=1"],
                            env=dict(os.environ, LUMETRA_BENCH_FRAMES=frames_bgra), check=True,
                            capture_output=True, text=True).stdout
    return {b["name"].removesuffix("/process_time"): b["cpu_time"] for b in json.loads(output)["benchmarks"]}


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    tool = os.path.join(build, "bench", "effects_bench")
    with tempfile.TemporaryDirectory(prefix="lumetra-effects-bench-") as work:
        source = f"testsrc2=size={SIZE}:rate=25"
        frames_yuv, frames_bgra = os.path.join(work, "frames.yuv"), os.path.join(work, "frames.bgra")
        film_yuv = os.path.join(work, "film.yuv")
        make_raw(frames_yuv, "yuv420p", source, FRAMES)
        make_raw(frames_bgra, "bgra", source, FRAMES)
        make_raw(film_yuv, "yuv420p", "testsrc=size=320x240:rate=25", 25)

        theirs = {name: [] for name in CASES}
        ours = {name: [] for name in CASES}
        for _ in range(rounds):
            floor = cpu_of(ffmpeg_command(frames_yuv, film_yuv, ""))
            floor_film = cpu_of(ffmpeg_command(frames_yuv, film_yuv, "[1:v]nullsink;[0:v]null"))
            for name, (_, graph) in CASES.items():
                base = floor_film if "[1:v]" in graph else floor
                theirs[name].append((cpu_of(ffmpeg_command(frames_yuv, film_yuv, graph)) - base) / LOOPED * 1e6)
            measured = our_times(tool, frames_bgra)
            for name, (case, _) in CASES.items():
                ours[name].append(measured[case])

        print(f"CPU time per 1280x720 picture, median of {rounds} interleaved rounds "
              f"(ours: the effect pass on B,G,R,A; ffmpeg: its filters on Y,U,V 4:2:0):")
        for name, (case, graph) in CASES.items():
            mine, reference = statistics.median(ours[name]), statistics.median(theirs[name])
            print(f"  {name:8s} ours {mine:8.0f} us   ffmpeg {reference:8.0f} us   "
                  f"ratio {mine / reference:5.2f}   ({graph})")


if __name__ == "__main__":
    main()
