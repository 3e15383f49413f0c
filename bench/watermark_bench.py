#!/usr/bin/env python3
"""Watermarking speed and memory of the conversion path against Debian's ffmpeg doing the same work.

Usage: bench/watermark_bench.py BUILD_DIR [ROUNDS] [options]   (e.g. bench/watermark_bench.py build 3)
  --size 720p|1080p|2160p  frame size of the clips (default 720p; 1080p and 2160p clips last 5 s)
  --seconds S              length of the clips (default 10 s at 720p, else 5 s)
  --scenarios LIST         which of A,B,C,D,T to run, comma-separated (default A,B,C,D; T is opt-in;
                           "" for the renderer alone)
  --renderer-clips N       how many 1 s clips the renderer converts in one run (default 8; 0: none)
  --before BUILD_DIR       an older build timed side by side on A-C and the renderer (where it has
                           bench/watermark_convert and program/lumetra-render)

Generates one H.264+AAC clip at 25 fps per scenario, a 300x100 PNG with transparency and the tiled
text as a full-frame PNG (drawn by our own text layer), then converts in interleaved rounds, each
scenario on its own clip:
  A  two-line text with shadow + the PNG, static     ffmpeg: overlay + drawtext
  B  the same layers moved by key frames every frame  ffmpeg: overlay + drawtext at x/y(t)
  C  the text tiled over the frame at 30 degrees      ffmpeg: overlay of the pre-rendered PNG
  D  the effects contrast 64, sharpen 2, noise 40     ffmpeg: eq + unsharp + noise (see below)
  T  ten layers: five texts and five PNGs, static     ffmpeg: five overlays + five drawtexts
Our side is build/bench/watermark_convert: the video record handed to the conversion run (as the
output dialog's run button does, without windows; the list made the record and its thumbnail when
the file was added, so the run starts without a thumbnail), which builds the MP4/H.264 options with
the option builder and runs the media engine's encoder with the program's per-frame hook; on the
way to the encoder the builder's bit rate becomes x264's crf 23 at veryfast (sound is copied).
ffmpeg gets the very same output options.

Scenario D's ffmpeg filters do what our effects do, as near as its filters allow:
  contrast C moves every colour byte v to 128 + (v - 128)(1 + C/256). On Y,U,V that is a gain of
    1 + C/256 on luma around 128 and the same gain on both chroma planes (their coefficients sum to
    zero): eq=contrast=1.25:saturation=1.25 for C = 64.
  sharpen d sets p to p + (p - mean of the 8 neighbours d pixels away), a 5x5 footprint with amount
    1 for d = 2 on every colour: unsharp=5:5:1.0:3:3:1.0 (chroma is half the size in 4:2:0).
  noise A adds a uniform offset in [-A/2, A/2) to every colour byte, new every frame:
    noise=alls=40:allf=t+u.
A plain ffmpeg re-encode of each clip is timed too, as the floor both sides stand on, and our
driver reports how long the per-frame hook (drawing the layers) took of its time.

The renderer on short clips (R): N 1 s 1280x720 clips converted by one `lumetra-render` with the
static watermark of A (as a project), and by one `lumetra-render` per clip ("each"), against ffmpeg
run once per clip with overlay + drawtext and the renderer's own output options (from its JSON
report): the fixed cost of each file.

Wall and CPU time (user + system, all threads) and peak memory (maximum resident set size) are of
the whole command; the medians are printed, and the last lines give our figures as multiples of
ffmpeg's measured in the same rounds. Not part of the test run.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
# The text layer's look in drawtext's terms: 36 points at 96 dpi, red and its shadow at 200/255.
DRAWTEXT_STYLE = (f"fontfile={FONT}:fontsize=48:line_spacing=18:fontcolor=red@0.784:"
                  "shadowcolor=black@0.784:shadowx=2:shadowy=2")
SIZES = {"720p": (1280, 720), "1080p": (1920, 1080), "2160p": (3840, 2160)}
WIDTH, HEIGHT = SIZES["720p"]  # the other benchmarks' clips
SOURCES = {"A": "testsrc2", "B": "testsrc", "C": "gradients", "D": "testsrc2", "T": "testsrc2"}
SCENARIO_LAYERS = {"A": "static", "B": "moving", "C": "tiled", "D": "effects", "T": "ten"}
EFFECT_FILTERS = "eq=contrast=1.25:saturation=1.25,unsharp=5:5:1.0:3:3:1.0,noise=alls=40:allf=t+u"
RENDERER_CLIP_SIZE = (1280, 720)


def run(command):
    """Wall-clock seconds, CPU seconds (user + system, all threads), peak memory in MiB and standard
    output of one command."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    output = process.stdout.read().decode()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise subprocess.CalledProcessError(os.waitstatus_to_exitcode(status), command)
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024, output


def run_all(commands):
    """run() over commands one after another: summed times, the largest peak memory."""
    results = [run(command) for command in commands]
    return (sum(r[0] for r in results), sum(r[1] for r in results), max(r[2] for r in results),
            "".join(r[3] for r in results))


def video_frames(path):
    """How many pictures the file's video stream holds."""
    return int(subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v", "-count_packets",
                               "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path],
                              check=True, capture_output=True, text=True).stdout.strip())


def make_clip(source, size, seconds, path):
    width, height = size
    extra = ":speed=0.05" if source == "gradients" else ""
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    f"{source}=size={width}x{height}:rate=25:duration={seconds}{extra}", "-f", "lavfi", "-i",
                    f"sine=frequency=440:duration={seconds}", "-c:v", "libx264", "-preset", "veryfast",
                    "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path], check=True)


def make_logo(path):
    """The picture layer: a 300x100 PNG with transparency."""
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc2=size=300x100,format=rgba,colorchannelmixer=aa=0.6", "-frames:v", "1", path],
                   check=True)


def median(samples, index):
    """The median of one figure of (wall, CPU, memory) samples."""
    return statistics.median(sample[index] for sample in samples)


def layer_geometry(tool, size, scenario):
    """Pixel tracks of the layers from the driver: [(kind, (x0, y0, x1, y1))] and the seconds the
    moving ones take."""
    output = subprocess.run([tool, "--layer-geometry", str(size[0]), str(size[1]), scenario], check=True,
                            capture_output=True, text=True).stdout
    tracks, seconds = [], 0.0
    for line in output.splitlines():
        name, *values = line.split()
        if name == "seconds":
            seconds = float(values[0])
        else:
            tracks.append((name, tuple(float(v) for v in values)))
    return tracks, seconds


def along(start, end, seconds):
    """A drawtext/overlay expression moving linearly from start to end over `seconds`, then resting;
    a plain number when the two are equal."""
    if start == end:
        return f"{start:g}"
    return f"{start:g}+({end - start:g})*min(t/{seconds:g}\\,1)"


def watermark_filter(tracks, seconds, textfile):
    """The pictures under the texts, as our layer list stacks them; a text's y is its first baseline."""
    steps, label = [], "0:v"
    pictures = [track for kind, track in tracks if kind == "picture"]
    for index, (x0, y0, x1, y1) in enumerate(pictures):
        steps.append(f"[{label}][1:v]overlay=x='{along(x0, x1, seconds)}':y='{along(y0, y1, seconds)}'[p{index}]")
        label = f"p{index}"
    texts = [f"drawtext={DRAWTEXT_STYLE}:textfile={textfile}:x='{along(x0, x1, seconds)}':"
             f"y='{along(y0, y1, seconds)}-ascent'" for kind, (x0, y0, x1, y1) in tracks if kind == "text"]
    return ";".join(steps) + f";[{label}]" + ",".join(texts) + "[v]"


def write_project(path, logo):
    """Scenario A's watermark as a project for the renderer (MP4 with H.264)."""
    text = {"kind": "text", "visible": True, "lines": ["Lumetra watermark", "(c) 2024 Norvane"],
            "state": {"X": 30, "Y": 40, "TextColor": "#ff0000", "FontName": "DejaVu Sans", "FontSize": 36,
                      "LineSpacing": 10, "Opacity": 200, "ScaleW": 100, "ScaleH": 100, "Shadow": True,
                      "ShadowOffset": 2, "AlignLeft": True}}
    picture = {"kind": "picture", "visible": True, "picture": {"absolute": logo, "relative": ""},
               "state": {"X": 70, "Y": 70, "ScaleW": 100, "ScaleH": 100, "Opacity": 255}}
    project = {"format": "lumetra-watermark-project", "version": 1, "layers": [text, picture],
               "output": {"format": "MP4", "videoEncoder": "H264"}}
    with open(path, "w") as f:
        json.dump(project, f)


def renderer_options(renderer, project, clip, work):
    """The output options the renderer converts with, from its JSON report."""
    out = os.path.join(work, "probe-out")
    lines = subprocess.run([renderer, "--project", project, "--output-dir", out, "--json", clip], check=True,
                           capture_output=True, text=True).stdout.splitlines()
    shutil.rmtree(out)
    started = next(json.loads(line) for line in lines if '"started"' in line)
    return started["options"].split()


def scenario_commands(args, work, tool_of, logo, textfile):
    """{scenario: {side: [command, ...]}} for the conversions of one clip each."""
    if not args.scenarios:
        return {}, os.path.join(work, "ours")
    size = SIZES[args.size]
    tool = tool_of("after")
    tiled = os.path.join(work, "tiled.png")
    subprocess.run([tool, "--render-tiled", str(size[0]), str(size[1]), tiled], check=True,
                   stderr=subprocess.DEVNULL)
    # Our side prints the option text the builder made; ffmpeg is given the same words.
    clips = {}
    for name in args.scenarios:
        clips[name] = os.path.join(work, f"clip{name}.mp4")
        make_clip(SOURCES[name], size, args.seconds, clips[name])
    out_dir = os.path.join(work, "ours")
    os.mkdir(out_dir)
    printed = run([tool, clips[args.scenarios[0]], out_dir, "static", logo])[3]
    shutil.rmtree(out_dir)
    options = printed.split("options:", 1)[1].splitlines()[0].split()
    print("output options of both sides:", " ".join(options))

    commands = {}
    for name in args.scenarios:
        clip, theirs, layers = clips[name], os.path.join(out_dir, f"ffmpeg{name}.mp4"), SCENARIO_LAYERS[name]
        if layers == "tiled":
            inputs, graph = ["-i", tiled], "[0:v][1:v]overlay=x=0:y=0[v]"
        elif layers == "effects":
            inputs, graph = [], f"[0:v]{EFFECT_FILTERS}[v]"
        else:
            inputs, graph = ["-i", logo], watermark_filter(*layer_geometry(tool, size, layers), textfile)
        sides = {side: [[tool_of(side), clip, out_dir, layers, logo]] for side in args.ours
                 if side == "after" or (name in "ABC" and os.path.exists(tool_of(side)))}
        sides["ffmpeg"] = [["ffmpeg", "-v", "error", "-y", "-i", clip] + inputs +
                           ["-filter_complex", graph, "-map", "[v]", "-map", "0:a"] + options + [theirs]]
        sides["plain"] = [["ffmpeg", "-v", "error", "-y", "-i", clip] + options + [theirs]]
        commands[name] = sides
    return commands, out_dir


def renderer_commands(args, work, logo, textfile):
    """{"R": {side: [command, ...]}}: the renderer over N 1 s clips, ffmpeg once per clip."""
    width, height = RENDERER_CLIP_SIZE
    clips = []
    for index in range(args.renderer_clips):
        clips.append(os.path.join(work, f"short{index}.mp4"))
        make_clip(list(SOURCES.values())[index % 3], RENDERER_CLIP_SIZE, 1, clips[-1])
    project = os.path.join(work, "scenario-a.lumetra")
    write_project(project, logo)
    renderer = lambda side: os.path.join(args.build if side == "after" else args.before, "program",
                                         "lumetra-render")
    options = renderer_options(renderer("after"), project, clips[0], work)
    print("renderer's output options (ffmpeg gets them too):", " ".join(options))
    out = os.path.join(work, "short-out")
    graph = (f"[0:v][1:v]overlay=x={0.7 * width:g}:y={0.7 * height:g},"
             f"drawtext={DRAWTEXT_STYLE}:textfile={textfile}:x={0.3 * width:g}:y={0.4 * height:g}-ascent[v]")
    sides = {side: [[renderer(side), "--project", project, "--output-dir", out] + clips] for side in args.ours
             if os.path.exists(renderer(side))}
    # One renderer per clip as well: every file then pays the program's start too, as ffmpeg's do.
    sides["each"] = [[renderer("after"), "--project", project, "--output-dir", out, clip] for clip in clips]
    sides["ffmpeg"] = [["ffmpeg", "-v", "error", "-y", "-i", clip, "-i", logo, "-filter_complex", graph, "-map",
                        "[v]", "-map", "0:a"] + options + [os.path.join(out, f"ffmpeg{index}.mp4")]
                       for index, clip in enumerate(clips)]
    return {"R": sides}, out


def written_file(side, command, out_dir):
    return command[-1] if side in ("ffmpeg", "plain") else os.path.join(out_dir, sorted(
        f for f in os.listdir(out_dir) if not f.startswith("ffmpeg"))[0])


def measure(commands, out_dirs, rounds):
    """Interleaved rounds over every scenario and side: times[scenario][side] = [(wall, CPU, MiB)]."""
    times = {name: {side: [] for side in sides} for name, sides in commands.items()}
    hook_seconds = {name: [] for name in commands}
    frames = {name: {} for name in commands}  # pictures written, to show both did the same work
    for round_index in range(rounds):
        for name, sides in commands.items():
            # Alternate who goes first so that neither always meets a warm or a cold cache.
            order = list(sides) if round_index % 2 == 0 else list(reversed(sides))
            for side in order:
                out_dir = out_dirs[name]
                os.makedirs(out_dir, exist_ok=True)
                wall, cpu, memory, output = run_all(sides[side])
                times[name][side].append((wall, cpu, memory))
                if side == "after" and "hook:" in output:
                    hook_seconds[name].append(float(output.split("hook:", 1)[1].split()[0]))
                if round_index == 0 and name != "R":
                    frames[name][side] = video_frames(written_file(side, sides[side][-1], out_dir))
                shutil.rmtree(out_dir)
    return times, hook_seconds, frames


def report(args, times, hook_seconds, frames):
    size = SIZES[args.size]
    print(f"median of {args.rounds} interleaved rounds, {args.seconds:g} s {size[0]}x{size[1]} 25 fps "
          f"(R: {args.renderer_clips} clips of 1 s 1280x720); wall clock, CPU time, peak memory:")
    for name, sides in times.items():
        for side, samples in sides.items():
            label = {"after": "ours"}.get(side, side)
            print(f"  {name} {label:7s} {median(samples, 0):7.2f} s wall {median(samples, 1):7.2f} s CPU "
                  f"{median(samples, 2):7.1f} MiB")
        if hook_seconds[name]:
            print(f"  {name} ours: the per-frame hook took {statistics.median(hook_seconds[name]):.2f} s")
        if frames[name]:
            print(f"  {name} pictures written: " + ", ".join(f"{s} {n}" for s, n in frames[name].items()))
        if "plain" in sides:
            plain, theirs = sides["plain"], sides["ffmpeg"]
            print(f"  {name} ffmpeg's watermark over a plain re-encode: {median(theirs, 1) / median(plain, 1):.3f}"
                  f" (CPU), {median(theirs, 0) / median(plain, 0):.3f} (wall)")
    for name, sides in times.items():
        theirs = sides["ffmpeg"]
        for side in (side for side in args.ours + ["each"] if side in sides):
            ours = sides[side]
            label = "" if side == "after" else f" ({side})"
            print(f"scenario {name}{label}: {median(ours, 1) / median(theirs, 1):.3f} x ffmpeg (CPU), "
                  f"{median(ours, 0) / median(theirs, 0):.3f} x ffmpeg (wall), "
                  f"{median(ours, 2) / median(theirs, 2):.3f} x ffmpeg (peak memory)")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("rounds", nargs="?", type=int, default=3)
    parser.add_argument("--size", choices=SIZES, default="720p")
    parser.add_argument("--seconds", type=float)
    parser.add_argument("--scenarios", default="A,B,C,D")
    parser.add_argument("--renderer-clips", type=int, default=8)
    parser.add_argument("--before")
    args = parser.parse_args()
    args.seconds = args.seconds or (10 if args.size == "720p" else 5)
    args.scenarios = [name.strip().upper() for name in args.scenarios.split(",") if name.strip()]
    unknown = [name for name in args.scenarios if name not in SCENARIO_LAYERS]
    if unknown or not (args.scenarios or args.renderer_clips > 0):
        parser.error(f"unknown scenarios {unknown}; choose from {','.join(SCENARIO_LAYERS)}")
    args.ours = ["after"] + (["before"] if args.before else [])
    return args


def main():
    args = parse_arguments()
    tool_of = lambda side: os.path.join(args.build if side in ("after", "ffmpeg", "plain") else args.before,
                                        "bench", "watermark_convert")
    work = tempfile.mkdtemp(prefix="lumetra-watermark-bench-")
    try:
        logo = os.path.join(work, "logo.png")
        make_logo(logo)
        textfile = os.path.join(work, "text.txt")
        with open(textfile, "w") as f:
            f.write("Lumetra watermark\n(c) 2024 Norvane")
        commands, out_dir = scenario_commands(args, work, tool_of, logo, textfile)
        out_dirs = {name: out_dir for name in commands}
        if args.renderer_clips > 0:
            renderer, short_out = renderer_commands(args, work, logo, textfile)
            commands.update(renderer)
            out_dirs["R"] = short_out
        report(args, *measure(commands, out_dirs, args.rounds))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
