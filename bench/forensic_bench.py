#!/usr/bin/env python3
"""How the invisible forensic mark holds up against what happens to a leaked copy.

Usage: bench/forensic_bench.py BUILD_DIR [SECONDS]   (e.g. bench/forensic_bench.py build 8)

Generates clips with Debian's ffmpeg (a 1080p fractal zoom, a 720p test pattern, and flat grey and
dark 1080p clips for the invisibility figures), pipes their raw luma (-f rawvideo -pix_fmt gray)
through build/bench/forensic_tool, which adds the mark of one id and reports the per-frame cost,
PSNR and SSIM against the unmarked luma, and stores the marked copy as H.264 at CRF 16. Each attack
then runs through ffmpeg (x264 veryfast, 2 threads, nice) and the result's luma is piped into the
detector, which knows neither the original nor its size. Prints the table
attack -> bit errors (of the 256 coded bits, before correction) -> detected id and false-positive
probability. An unmarked clip and another key are the controls: they must give "no mark".
Not part of the test run; it takes a few minutes of CPU.
"""
import json
import os
import subprocess
import sys
import tempfile

MARK_ID = 0x5EC2E7F11E000042
FPS = 25


def run(command, **kwargs):
    return subprocess.run(["nice", "-n", "10"] + command, check=True, **kwargs)


def ffmpeg(*arguments):
    return ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", *arguments]


def encode(source_command, output, tool, key, size, mark):
    """Source -> (mark) -> H.264 CRF 16; returns the embedder's figures when marking."""
    width, height = size
    encoder = ffmpeg("-f", "rawvideo", "-pix_fmt", "gray", "-s", f"{width}x{height}", "-r", str(FPS),
                     "-i", "-", "-c:v", "libx264", "-preset", "veryfast", "-crf", "16", "-threads", "2",
                     "-pix_fmt", "yuv420p", output)
    source = subprocess.Popen(["nice", "-n", "10"] + source_command, stdout=subprocess.PIPE)
    if not mark:
        run(encoder, stdin=source.stdout)
        source.wait()
        return None
    marker = subprocess.Popen([tool, "embed", key, str(MARK_ID), str(width), str(height)],
                              stdin=source.stdout, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    source.stdout.close()
    run(encoder, stdin=marker.stdout)
    figures = marker.stderr.read().decode()
    marker.wait()
    source.wait()
    return json.loads(figures.strip().splitlines()[-1])


def frame_size(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "stream=width,height", "-of", "csv=p=0", path],
                         check=True, capture_output=True, text=True).stdout.strip()
    width, height = out.split(",")[:2]
    return int(width), int(height)


def detect(tool, key, path):
    width, height = frame_size(path)
    decoder = subprocess.Popen(["nice", "-n", "10"] + ffmpeg("-i", path, "-f", "rawvideo", "-pix_fmt", "gray", "-"),
                               stdout=subprocess.PIPE)
    result = subprocess.run([tool, "detect", key, str(width), str(height), str(MARK_ID)],
                            stdin=decoder.stdout, check=True, capture_output=True, text=True)
    decoder.wait()
    return json.loads(result.stdout), (width, height)


def attacks(width, height):
    """name -> ffmpeg options between input and output (None: the file as it is)."""
    # 75 % of the picture inside a capture of 5/6 of its width and 9/10 of its height.
    lw, lh = width * 3 // 4 // 2 * 2, height * 3 // 4 // 2 * 2
    pw, ph = width * 5 // 6 // 2 * 2, height * 9 // 10 // 2 * 2
    crf = lambda value: ["-c:v", "libx264", "-preset", "veryfast", "-threads", "2", "-crf", str(value)]
    return [
        ("marked copy (CRF 16)", None),
        ("re-encode CRF 30", crf(30)),
        ("scale to 640x360 + CRF 30", ["-vf", "scale=640:360"] + crf(30)),
        ("640x360, back up, CRF 23", ["-vf", f"scale=640:360,scale={width}:{height}"] + crf(23)),
        ("brightness +10 %, contrast -10 %", ["-vf", "eq=brightness=0.1:contrast=0.9"] + crf(23)),
        ("trim (middle third)", ["-ss", "{third}", "-t", "{third}"] + crf(23)),
        ("25 -> 30 fps", ["-vf", "fps=30"] + crf(23)),
        ("crop 4 % per side", ["-vf", "crop=trunc(iw*0.46)*2:trunc(ih*0.46)*2"] + crf(23)),
        ("crop 4 %, 640x360, CRF 30", ["-vf", "crop=trunc(iw*0.46)*2:trunc(ih*0.46)*2,scale=640:360"] + crf(30)),
        ("screen capture (scaled 75 %, letterboxed)",
         ["-vf", f"scale={lw}:{lh},pad={pw}:{ph}:(ow-iw)/2:(oh-ih)/2"] + crf(23)),
    ]


def attack_clip(marked, folder, name, options, seconds):
    if options is None:
        return marked
    options = [o.replace("{third}", f"{seconds / 3:.2f}") for o in options]
    output = os.path.join(folder, name.replace(" ", "_").replace("/", "_").replace("%", "pc") + ".mp4")
    pre = options[:4] if options[0] == "-ss" else []
    rest = options[4:] if pre else options
    run(ffmpeg(*pre, "-i", marked, *rest, "-pix_fmt", "yuv420p", "-an", output))
    return output


def row(clip, attack, result, size):
    found = f"id {result['id']:#x}" if result["found"] else "no mark"
    correct = "" if not result["found"] else (" (right)" if result["id"] == MARK_ID else " (WRONG)")
    errors = result["bit_errors"]
    print(f"| {clip} | {attack} | {size[0]}x{size[1]} | {errors if errors >= 0 else '-'} | "
          f"{result['sync_z']:.1f} | {result['false_positive']:.2g} | {found}{correct} | "
          f"{result['accumulate_s'] + result['search_s']:.1f} s |", flush=True)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    tool = os.path.join(sys.argv[1], "bench", "forensic_tool")
    seconds = float(sys.argv[2]) if len(sys.argv) == 3 else 8.0
    clips = [
        # The fractal is drawn small and enlarged: drawing it at 1080p costs more than everything else.
        ("fractal 1080p", f"mandelbrot=s=480x270:r={FPS}:maxiter=200,scale=1920:1080:flags=bicubic,"
                          "noise=alls=4:allf=t", (1920, 1080), True),
        ("test pattern 720p", f"testsrc2=s=1280x720:r={FPS}", (1280, 720), True),
        ("grey 1080p", f"color=c=0x808080:s=1920x1080:r={FPS}", (1920, 1080), False),
        ("dark 1080p", f"color=c=0x141414:s=1920x1080:r={FPS},noise=alls=3:allf=t", (1920, 1080), False),
    ]
    with tempfile.TemporaryDirectory() as folder:
        key, other = os.path.join(folder, "key.bin"), os.path.join(folder, "other.bin")
        run([tool, "key", key])
        run([tool, "key", other])
        print("| clip | frames | embedding ms/frame | PSNR dB | mean SSIM | worst SSIM |\n|---|---|---|---|---|---|")
        marked_clips = []
        for name, source, size, attack in clips:
            source_command = ffmpeg("-f", "lavfi", "-i", source, "-t", str(seconds), "-f", "rawvideo",
                                    "-pix_fmt", "gray", "-")
            marked = os.path.join(folder, name.replace(" ", "_") + ".mp4")
            figures = encode(source_command, marked, tool, key, size, True)
            print(f"| {name} | {figures['frames']} | {figures['ms_per_frame']:.2f} | {figures['psnr']:.2f} | "
                  f"{figures['ssim']:.5f} | {figures['worst_ssim']:.5f} |", flush=True)
            if attack:
                unmarked = os.path.join(folder, name.replace(" ", "_") + "_unmarked.mp4")
                encode(source_command, unmarked, tool, key, size, False)
                marked_clips.append((name, marked, unmarked, size))
        print("\n| clip | attack | size | bit errors /256 | sync z | false positive | result | detect time |")
        print("|---|---|---|---|---|---|---|---|")
        for name, marked, unmarked, (width, height) in marked_clips:
            for attack, options in attacks(width, height):
                path = attack_clip(marked, folder, f"{name} {attack}", options, seconds)
                result, size = detect(tool, key, path)
                row(name, attack, result, size)
                if path != marked:
                    os.remove(path)
            result, size = detect(tool, other, marked)
            row(name, "another key (control)", result, size)
            result, size = detect(tool, key, unmarked)
            row(name, "unmarked (control)", result, size)


if __name__ == "__main__":
    main()
