#!/usr/bin/env python3
"""What colour management costs a conversion, and HDR tone mapping against Debian's ffmpeg.

Usage: bench/colour_bench.py --before BUILD_A --after BUILD_B [ROUNDS] [--rounds N] [--only cost|hdr]
  (e.g. bench/colour_bench.py --before ../before/build --after build 5)

cost  Scenario A of bench/watermark_bench.py (static two-line text with shadow and a 300x100 PNG on a
      10 s 1280x720 25 fps H.264+AAC clip) converted by BUILD_A's and BUILD_B's
      bench/watermark_convert: the same clip, the same layers, each side printing the output options
      its builder made. The aim: after/before at most 1.01.
hdr   A 10 s 1920x1080 25 fps HLG HEVC clip (10-bit, BT.2020, AAC sound; made once and kept in the
      temporary folder) converted to MP4/H.264 (veryfast, crf 23, sound copied) by
        ffmpeg  zscale to linear light, hable tone mapping, zscale to BT.709, yuv420p, BT.709 tags
        ours    BUILD_B's bench/media_convert without a hook (the engine tone-maps HLG itself)
      and our output is checked with ffprobe to be yuv420p tagged BT.709, so that an engine that
      does not tone-map cannot pass unnoticed.
Each part runs its two sides in interleaved rounds (who goes first alternates). Wall and CPU time
(user + system, all threads) are of the whole command; the medians (with the CPU time's range over
the rounds) and their ratios are printed. On a busy machine the rounds spread by several per cent:
judge a 1 % figure from enough rounds (e.g. 9) on a quiet one. Not part of the test run.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from media_bench import X264
from watermark_bench import HEIGHT, SOURCES, WIDTH, make_clip, make_logo, median, run

HLG_CLIP = os.path.join(tempfile.gettempdir(), "lumetra-colour-bench-hlg-1080p25-10s.mp4")
HLG_TAGS = ["-colorspace", "bt2020nc", "-color_primaries", "bt2020", "-color_trc", "arib-std-b67",
            "-color_range", "tv"]
TONE_MAPPING = ("zscale=transfer=linear:npl=100,format=gbrpf32le,zscale=primaries=bt709,"
                "tonemap=tonemap=hable:desat=0,zscale=transfer=bt709:matrix=bt709:range=limited,format=yuv420p")
BT709_TAGS = ["-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv"]
SDR_VIDEO = {"pix_fmt": "yuv420p", "color_space": "bt709", "color_primaries": "bt709", "color_transfer": "bt709"}


def tool(build, name):
    """The benchmark program `name` of a build, or a clear stop when that build lacks it."""
    path = os.path.join(build, "bench", name)
    if not os.access(path, os.X_OK):
        sys.exit(f"{path} is missing: build it with cmake --build {build} --target {name}")
    return path


def interleaved(commands, rounds, before_each=lambda side: None):
    """(wall, CPU) samples of each side's command, and each side's standard output of the first round."""
    times, printed = {side: [] for side in commands}, {}
    for round_index in range(rounds):
        # Alternate who goes first so that neither always meets a warm or a cold cache.
        for side in list(commands)[:: 1 if round_index % 2 == 0 else -1]:
            before_each(side)
            wall, cpu, _, output = run(commands[side])
            times[side].append((wall, cpu))
            printed.setdefault(side, output)
    return times, printed


def report(title, times, rounds):
    """Each side's medians, then the second side's as a multiple of the first's."""
    print(f"{title}, median of {rounds} interleaved rounds:")
    for side, samples in times.items():
        cpu = [sample[1] for sample in samples]  # the spread shows how far a 1 % difference can be trusted
        print(f"  {side:7s} {median(samples, 1):7.2f} s CPU ({min(cpu):5.2f} to {max(cpu):5.2f}) "
              f"{median(samples, 0):7.2f} s wall")
    reference, measured = times
    print(f"  {measured}/{reference}: {median(times[measured], 1) / median(times[reference], 1):.3f} (CPU), "
          f"{median(times[measured], 0) / median(times[reference], 0):.3f} (wall)")


def colour_cost(converters, rounds, work):
    """Scenario A converted by both builds' watermark_convert: {"before": path, "after": path}."""
    clip, logo = os.path.join(work, "clipA.mp4"), os.path.join(work, "logo.png")
    make_clip(SOURCES["A"], (WIDTH, HEIGHT), 10, clip)
    make_logo(logo)
    folders = {side: os.path.join(work, side) for side in converters}
    commands = {side: [converter, clip, folders[side], "static", logo] for side, converter in converters.items()}

    def empty_folder(side):  # every run writes into an empty folder, as in watermark_bench.py
        shutil.rmtree(folders[side], ignore_errors=True)
        os.mkdir(folders[side])

    times, printed = interleaved(commands, rounds, empty_folder)
    options = {side: output.split("options:", 1)[1].splitlines()[0].strip() for side, output in printed.items()}
    for side, text in options.items():
        print(f"output options {side}: {text}")
    if len(set(options.values())) > 1:
        print("warning: the two builds made different output options, so the two sides did different work")
    report("colour management's cost, scenario A on 10 s 1280x720 25 fps (aim: after/before <= 1.01)",
           times, rounds)


def make_hlg_clip():
    """The HLG clip, made once and kept: x265 takes a while at 1080p and the clip never changes."""
    if not os.path.exists(HLG_CLIP):
        partial = f"{HLG_CLIP}.{os.getpid()}.mp4"
        x265_tags = "colorprim=bt2020:transfer=arib-std-b67:colormatrix=bt2020nc:range=limited:log-level=error"
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=10",
                        "-f", "lavfi", "-i", "sine=frequency=440:duration=10", "-c:v", "libx265", "-preset", "ultrafast",
                        "-pix_fmt", "yuv420p10le", "-x265-params", x265_tags] + HLG_TAGS
                       + ["-c:a", "aac", "-shortest", partial], check=True)
        os.replace(partial, HLG_CLIP)
    return HLG_CLIP


def video_colour(path):
    """The pixel format and colour tags of the file's video stream, by ffprobe's names."""
    output = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                             "stream=" + ",".join(SDR_VIDEO), "-of", "default=noprint_wrappers=1", path],
                            check=True, capture_output=True, text=True).stdout
    return dict(line.split("=", 1) for line in output.splitlines())


def hdr_to_sdr(media_convert, rounds, work):
    """The HLG clip to SDR H.264 by ffmpeg's tone mapping and by our engine."""
    clip = make_hlg_clip()
    outputs = {side: os.path.join(work, f"{side}.mp4") for side in ("ffmpeg", "ours")}
    commands = {
        "ffmpeg": ["ffmpeg", "-v", "error", "-y", "-i", clip, "-vf", TONE_MAPPING] + X264 + BT709_TAGS
                  + [outputs["ffmpeg"]],
        "ours": [media_convert, clip, outputs["ours"], " ".join(X264), "none"],
    }
    times, _ = interleaved(commands, rounds)
    for side, path in outputs.items():
        print(f"{side} video: " + ", ".join(f"{name} {value}" for name, value in video_colour(path).items()))
    report("HLG to SDR BT.709, 10 s 1920x1080 25 fps HEVC to H.264", times, rounds)
    if video_colour(outputs["ours"]) != SDR_VIDEO:
        print("warning: our output is not yuv420p tagged BT.709: the engine did not tone-map the HLG clip")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--before", help="build without colour management (cost only)")
    parser.add_argument("--after", required=True, help="build with colour management")
    parser.add_argument("rounds_given", nargs="?", type=int, metavar="ROUNDS", help="the same as --rounds")
    parser.add_argument("--rounds", type=int, help="rounds of each part (default 3)")
    parser.add_argument("--only", choices=["cost", "hdr"], help="run one part only")
    args = parser.parse_args()
    rounds = args.rounds or args.rounds_given or 3
    if rounds < 1:
        parser.error("ROUNDS must be at least 1")
    if args.only != "hdr" and not args.before:
        parser.error("--before is needed unless --only hdr")
    # Find every program first, so that a missing one stops the run before it has spent minutes.
    if args.only != "hdr":
        converters = {side: tool(build, "watermark_convert") for side, build in
                      (("before", args.before), ("after", args.after))}
    if args.only != "cost":
        media_convert = tool(args.after, "media_convert")
    work = tempfile.mkdtemp(prefix="lumetra-colour-bench-")
    try:
        if args.only != "hdr":
            colour_cost(converters, rounds, work)
        if args.only != "cost":
            hdr_to_sdr(media_convert, rounds, work)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
