#!/usr/bin/env bash
# lumetra-submit on a real single-node Slurm: munged, slurmctld and slurmd started here on
# 127.0.0.1 with a private configuration, key and ports (tests/support/single_node_slurm.sh). Three clips rendered as an array of
# three match the local renderer's outputs and --status counts them done; a damaged input is
# reported failed and --resubmit-failed sends only it again; a task cancelled part way leaves no
# output that looks finished. Every daemon started here is stopped on the way out. When the
# daemons cannot start, the test says why and is skipped (exit 77).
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

cat >"$work/brand.lumetra" <<'EOF'
{"format": "lumetra-watermark-project", "version": 1,
 "layers": [{"kind": "text", "visible": true, "lines": ["ACME"],
             "state": {"X": 5, "Y": 60, "Opacity": 255, "TextColor": "#ff00ff",
                       "FontName": "DejaVu Sans", "FontSize": 14}, "keyFrames": []}],
 "output": {"format": "MP4"}}
EOF

out=$work/out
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

# The damaged input, repaired, goes again alone; the others are left as they are.
cp "$clips/blue.mkv" "$clips/damaged.mp4"
before=$(stat -c %Y "$out/blue_(new).mp4")
again=$(submit --resubmit-failed "$job" | job_of)
[ -n "$again" ] || fail "nothing was resubmitted"
folder=$(dirname "$(ls "$out"/lumetra-jobs/*/job.json | xargs grep -l "\"jobId\": \"$again\"")")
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
