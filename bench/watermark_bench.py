#!/usr/bin/env python3
"""Watermarking speed of the conversion path against Debian's ffmpeg doing the same work.

Usage: bench/watermark_bench.py BUILD_DIR [ROUNDS]   (e.g. bench/watermark_bench.py build 3)

Generates three 10 s 1280x720 25 fps H.264+AAC clips, a 300x100 PNG with transparency and the
tiled text as a full-frame PNG (drawn by our own text layer), then converts in interleaved rounds,
each scenario on its own clip:
  A  two-line text with shadow + the PNG, static     ffmpeg: overlay + drawtext
  B  the same layers moved by key frames every frame  ffmpeg: overlay + drawtext at x/y(t)
  C  the text tiled over the frame at 30 degrees      ffmpeg: overlay of the pre-rendered PNG
Our side is build/bench/watermark_convert: the probed video record handed to the conversion run
(as the output dialog's run button does, without windows), which builds the MP4/H.264 options with
the option builder and runs the media engine's encoder with the program's per-frame hook; on the
way to the encoder the builder's bit rate becomes x264's crf 23 at veryfast (sound is copied).
ffmpeg gets the very same output options.
A plain ffmpeg re-encode of each clip is timed too, as the floor both sides stand on, and our
driver reports how long the per-frame hook (drawing the layers) took of its time.
Wall and CPU time (user + system, all threads) are of the whole command; the medians are printed,
and the last three lines give our time as a multiple of ffmpeg's. Not part of the test run.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1280, 720
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
# The text layer's look in drawtext's terms: 36 points at 96 dpi, red and its shadow at 200/255.
DRAWTEXT_STYLE = (f"fontfile={FONT}:fontsize=48:line_spacing=18:fontcolor=red@0.784:"
                  "shadowcolor=black@0.784:shadowx=2:shadowy=2")
SOURCES = {
    "A": "testsrc2=size=1280x720:rate=25:duration=10",
    "B": "testsrc=size=1280x720:rate=25:duration=10",
    "C": "gradients=size=1280x720:rate=25:duration=10:speed=0.05",
}
SCENARIO_LAYERS = {"A": "static", "B": "moving", "C": "tiled"}


def run(command):
    """Wall-clock seconds, CPU seconds (user + system, all threads) and standard output of one command."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    output = process.stdout.read().decode()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise subprocess.CalledProcessError(os.waitstatus_to_exitcode(status), command)
    return wall, usage.ru_utime + usage.ru_stime, output


def video_frames(path):
    """How many pictures the file's video stream holds."""
    return int(subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v", "-count_packets",
                               "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path],
                              check=True, capture_output=True, text=True).stdout.strip())


def make_clip(source, path):
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=10", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                    "yuv420p", "-c:a", "aac", "-shortest", path], check=True)


def make_logo(path):
    """The picture layer: a 300x100 PNG with transparency."""
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc2=size=300x100,format=rgba,colorchannelmixer=aa=0.6", "-frames:v", "1", path],
                   check=True)


def median(samples, index):
    """The median of one figure of (wall, CPU) samples: index 0 wall, 1 CPU."""
    return statistics.median(sample[index] for sample in samples)


def layer_geometry(tool, scenario):
    """Pixel tracks of the text and the picture from the driver: {name: (x0, y0, x1, y1)}, seconds."""
    output = subprocess.run([tool, "--layer-geometry", str(WIDTH), str(HEIGHT), scenario], check=True,
                            capture_output=True, text=True).stdout
    tracks = {}
    for line in output.splitlines():
        name, *values = line.split()
        tracks[name] = tuple(float(v) for v in values)
    return tracks, tracks.pop("seconds")[0]


def along(start, end, seconds):
    """A drawtext/overlay expression moving linearly from start to end over `seconds`, then resting;
    a plain number when the two are equal."""
    if start == end:
        return f"{start:g}"
    return f"{start:g}+({end - start:g})*min(t/{seconds:g}\\,1)"


def watermark_filter(tracks, seconds, textfile):
    """The picture under the text, as our layer list stacks them; the text's y is its first baseline."""
    tx0, ty0, tx1, ty1 = tracks["text"]
    px0, py0, px1, py1 = tracks["picture"]
    return (f"[0:v][1:v]overlay=x='{along(px0, px1, seconds)}':y='{along(py0, py1, seconds)}',"
            f"drawtext={DRAWTEXT_STYLE}:textfile={textfile}:"
            f"x='{along(tx0, tx1, seconds)}':y='{along(ty0, ty1, seconds)}-ascent'[v]")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    tool = os.path.join(build, "bench", "watermark_convert")
    work = tempfile.mkdtemp(prefix="lumetra-watermark-bench-")
    try:
        logo = os.path.join(work, "logo.png")
        make_logo(logo)
        tiled = os.path.join(work, "tiled.png")
        subprocess.run([tool, "--render-tiled", str(WIDTH), str(HEIGHT), tiled], check=True,
                       stderr=subprocess.DEVNULL)
        textfile = os.path.join(work, "text.txt")
        with open(textfile, "w") as f:
            f.write("Lumetra watermark\n(c) 2024 Norvane")

        clips = {}
        for name, source in SOURCES.items():
            clips[name] = os.path.join(work, f"clip{name}.mp4")
            make_clip(source, clips[name])

        # Our side prints the option text the builder made; ffmpeg is given the same words.
        out_dir = os.path.join(work, "ours")
        os.mkdir(out_dir)
        _, _, printed = run([tool, clips["A"], out_dir, "static", logo])
        shutil.rmtree(out_dir)
        options = printed.split("options:", 1)[1].splitlines()[0].split()
        print("output options of both sides:", " ".join(options))

        commands = {}
        for name, layers in SCENARIO_LAYERS.items():
            clip, theirs = clips[name], os.path.join(work, f"ffmpeg{name}.mp4")
            if layers == "tiled":
                graph, overlay = "[0:v][1:v]overlay=x=0:y=0[v]", tiled
            else:
                graph, overlay = watermark_filter(*layer_geometry(tool, layers), textfile), logo
            commands[name] = {
                "ours": [tool, clip, out_dir, layers, logo],
                "ffmpeg": ["ffmpeg", "-v", "error", "-y", "-i", clip, "-i", overlay, "-filter_complex", graph,
                           "-map", "[v]", "-map", "0:a"] + options + [theirs],
                "plain": ["ffmpeg", "-v", "error", "-y", "-i", clip] + options + [theirs],
            }

        times = {name: {side: [] for side in sides} for name, sides in commands.items()}
        hook_seconds = {name: [] for name in commands}
        frames = {name: {} for name in commands}  # pictures written, to show both did the same work
        for round_index in range(rounds):
            for name, sides in commands.items():
                # Alternate who goes first so that neither always meets a warm or a cold cache.
                order = list(sides) if round_index % 2 == 0 else list(reversed(sides))
                for side in order:
                    os.makedirs(out_dir, exist_ok=True)
                    wall, cpu, output = run(sides[side])
                    times[name][side].append((wall, cpu))
                    if side == "ours":
                        hook_seconds[name].append(float(output.split("hook:", 1)[1].split()[0]))
                    if round_index == 0:
                        written = sides[side][-1] if side != "ours" else os.path.join(
                            out_dir, os.listdir(out_dir)[0])
                        frames[name][side] = video_frames(written)
                    shutil.rmtree(out_dir)

        print(f"median of {rounds} interleaved rounds, 10 s 1280x720 25 fps (wall clock, then CPU time):")
        for name, sides in times.items():
            for side, samples in sides.items():
                print(f"  {name} {side:7s} {median(samples, 0):7.2f} s wall {median(samples, 1):7.2f} s CPU")
            print(f"  {name} ours: the per-frame hook took {statistics.median(hook_seconds[name]):.2f} s")
            written = ", ".join(f"{side} {count}" for side, count in frames[name].items())
            print(f"  {name} pictures written: {written}")
            plain, theirs = sides["plain"], sides["ffmpeg"]
            cpu, wall = median(theirs, 1) / median(plain, 1), median(theirs, 0) / median(plain, 0)
            print(f"  {name} ffmpeg's watermark over a plain re-encode: {cpu:.3f} (CPU), {wall:.3f} (wall)")
        for name, sides in times.items():
            ours, theirs = sides["ours"], sides["ffmpeg"]
            print(f"scenario {name}: {median(ours, 1) / median(theirs, 1):.3f} x ffmpeg (CPU), "
                  f"{median(ours, 0) / median(theirs, 0):.3f} x ffmpeg (wall)")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
