#!/usr/bin/env bash
# lumetra-submit on a real single-node Slurm: munged, slurmctld and slurmd started here on
# 127.0.0.1 with a private configuration, key and ports (tests/support/single_node_slurm.sh). Three
# clips rendered as an array of three, into a folder whose name holds a space and a %, carry the
# watermark (the text's pixels where the layer is, the source's elsewhere), match the local
# renderer's outputs, were encoded with the task's processors, and --status counts them done; a
# damaged input is reported failed and --resubmit-failed sends only it again; a task cancelled
# part way leaves no output that looks finished. Every daemon started here is stopped on the way
# out. When the daemons cannot start, the test says why and is skipped (exit 77).
# Usage: slurm_test.sh <program folder with lumetra-render and lumetra-submit>
set -euo pipefail

program=$(cd "$1" && pwd)
skip() { echo "SKIPPED: $*" >&2; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=../support/single_node_slurm.sh
. "$(dirname "$0")/../support/single_node_slurm.sh"
start_single_node_slurm

# --- fixtures ------------------------------------------------------------------------------------

clips=$work/clips
mkdir -p "$clips"
make_clip() { ffmpeg -v error -y "$@" </dev/null; }
make_clip -f lavfi -i testsrc=size=186x64:rate=25:duration=0.6 -f lavfi -i sine=duration=0.6 \
    -c:v mpeg4 -c:a aac -shortest "$clips/odd width.mp4"
make_clip -f lavfi -i testsrc2=size=48x64:rate=25:duration=0.6 -c:v mpeg4 "$clips/portrait.avi"
make_clip -f lavfi -i color=c=blue:size=96x64:rate=25:duration=0.6 -c:v mpeg4 "$clips/blue.mkv"
head -c 3000 /dev/urandom >"$clips/damaged.mp4"
make_clip -f lavfi -i testsrc2=size=320x240:rate=25:duration=30 -c:v mpeg4 "$clips/long.mp4"
printf '%s\n' "odd width.mp4" portrait.avi blue.mkv damaged.mp4 >"$clips/videos.txt"
printf '%s\n' long.mp4 >"$clips/long.txt"

# The text is stated in full, so that it is drawn whatever a missing field defaults to. The bit
# rate is set: these tiny clips have almost none of their own to keep, and the comparison with the
# source must see the codec's noise, not its blocks.
cat >"$work/brand.lumetra" <<'EOF'
{"format": "lumetra-watermark-project", "version": 1,
 "layers": [{"kind": "text", "visible": true, "lines": ["ACME"],
             "state": {"X": 5, "Y": 60, "ScaleW": 100, "ScaleH": 100, "Opacity": 255,
                       "TextColor": "#ff00ff", "FontName": "DejaVu Sans", "FontSize": 14},
             "keyFrames": []}],
 "output": {"format": "MP4", "videoBitrate": "2000"}}
EOF

out="$work/out dir 100%"

# Compares the first frames of a source ($1) and its output ($2), both $3x$4: many pixels inside the
# box x0,y0,x1,y1 ($5..$8, in pixels, end exclusive) differ by more than the codec's noise, and none
# outside it does.
watermarked() {
    python3 - "$@" <<'PY'
import subprocess, sys
source, output, width, height, x0, y0, x1, y1 = sys.argv[1:3] + [int(v) for v in sys.argv[3:]]
noise_limit = 24  # the codec's noise outside the text was at most 8 levels on these clips
def first_frame(path):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-frames:v", "1", "-f", "rawvideo",
                          "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
    assert len(raw) == width * height * 3, f"{path}: {len(raw)} bytes, not a {width}x{height} frame"
    return raw
a, b = first_frame(source), first_frame(output)
inside_drawn, outside_worst = 0, 0
for y in range(height):
    for x in range(width):
        i = (y * width + x) * 3
        difference = max(abs(a[i + c] - b[i + c]) for c in range(3))
        if x0 <= x < x1 and y0 <= y < y1:
            inside_drawn += difference > noise_limit
        else:
            outside_worst = max(outside_worst, difference)
print(f"{output}: {inside_drawn} pixels drawn inside the box, largest difference outside {outside_worst}")
sys.exit(0 if inside_drawn >= 20 and outside_worst <= noise_limit else 1)
PY
}
submit() { "$program/lumetra-submit" "$@"; }
job_of() { sed -n 's/^submitted job \([0-9]*\):.*/\1/p'; }
job_gone() {
    local queued
    queued=$(squeue -h -j "$1") && [ -z "$queued" ]
}

# --- three clips and a damaged one, one video per task --------------------------------------------

job=$(submit --project "$work/brand.lumetra" --output-dir "$out" --list "$clips/videos.txt" --force | job_of)
[ -n "$job" ] || fail "nothing was submitted"
wait_for 120 job_gone "$job" || fail "job $job still queued after 120 s"
status=$(submit --status "$job" || true)
echo "$status"
echo "$status" | grep -qx "job $job: 3 done, 1 failed, 0 running, 0 pending" || fail "status: $status"
echo "$status" | grep -qxF "failed: $clips/damaged.mp4" || fail "the damaged clip is not listed"

# Each output holds the pixels the renderer draws on this machine.
"$program/lumetra-render" --project "$work/brand.lumetra" --output-dir "$work/local" \
    "$clips/odd width.mp4" "$clips/portrait.avi" "$clips/blue.mkv" >/dev/null 2>&1 || fail "local render"
frames() { ffmpeg -v error -i "$1" -map 0:v -f framemd5 - | grep -v '^#'; }
for name in "odd width_(new).mp4" "portrait_(new).mp4" "blue_(new).mp4"; do
    [ -f "$out/$name" ] || fail "no output $name"
    [ "$(frames "$out/$name")" = "$(frames "$work/local/$name")" ] || fail "$name differs from the local render"
done
# The text is in the picture: a first frame differs from the source's inside the box around the
# text (from 5 % across and ending on the baseline at 60 % down, about 58 x 18 pixels at this size)
# and equals it outside.
watermarked "$clips/blue.mkv" "$out/blue_(new).mp4" 96 64 2 18 66 44 || fail "blue: the watermark is not where the layer is"
watermarked "$clips/odd width.mp4" "$out/odd width_(new).mp4" 186 64 7 18 71 44 ||
    fail "odd width: the watermark is not where the layer is"
# Each task's encoder used the processors the task was given (two by default).
grep -h '"started"' "$out"/lumetra-jobs/*/logs/*.jsonl | grep -q -- '-threads 2\b' ||
    fail "the tasks' encoders were not given the task's processors"

# The damaged input, repaired, goes again alone; the others are left as they are.
cp "$clips/blue.mkv" "$clips/damaged.mp4"
before=$(stat -c %Y "$out/blue_(new).mp4")
again=$(submit --resubmit-failed "$job" | job_of)
[ -n "$again" ] || fail "nothing was resubmitted"
folder=$(dirname "$(grep -l "\"jobId\": \"$again\"" "$out"/lumetra-jobs/*/job.json)")
[ "$(cat "$folder/videos.txt")" = "$clips/damaged.mp4" ] || fail "resubmitted: $(cat "$folder/videos.txt")"
wait_for 120 job_gone "$again" || fail "job $again still queued after 120 s"
submit --status "$again" | grep -qx "job $again: 1 done, 0 failed, 0 running, 0 pending" || fail "resubmitted status"
[ -f "$out/damaged_(new).mp4" ] || fail "no output for the repaired clip"
[ "$(stat -c %Y "$out/blue_(new).mp4")" = "$before" ] || fail "a done output was written again"

# --- a task cancelled part way -------------------------------------------------------------------

long=$(submit --project "$work/brand.lumetra" --output-dir "$out" --list "$clips/long.txt" | job_of)
[ -n "$long" ] || fail "the long clip was not submitted"
converting() { grep -qs '"progress"' "$out"/lumetra-jobs/*/logs/task-"${long}"_0.jsonl; }
wait_for 120 converting || fail "the long clip never started converting"
scancel "$long"
wait_for 60 job_gone "$long" || fail "job $long still queued after cancelling"
if ls "$out" | grep -q '^long_(new)'; then
    fail "a cancelled task left $(ls "$out" | grep '^long_(new)')"
fi
status=$(submit --status "$long" || true)
echo "$status"
echo "$status" | grep -qx "job $long: 0 done, 1 failed, 0 running, 0 pending" || fail "cancelled status"
echo "slurm array: ok"
