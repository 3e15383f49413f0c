#!/usr/bin/env bash
# Twelve generated 10 s 720p clips watermarked twice on this machine: by the local renderer with
# -j 2, and as a Slurm job array of twelve tasks on a private single-node Slurm with 2 slots. Prints
# both wall times, the renderer's own time per clip (from the JSON lines) and the scheduler's
# overhead per task. Root only (it starts the Slurm daemons); never part of the test run.
# Usage: bench/slurm_bench.sh <program folder with lumetra-render and lumetra-submit>
set -euo pipefail

program=$(cd "$1" && pwd)
skip() { echo "cannot measure: $*" >&2; exit 1; }
. "$(dirname "$0")/../tests/support/single_node_slurm.sh"
start_single_node_slurm

clips=$work/clips
mkdir -p "$clips"
for n in $(seq -w 1 12); do
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=10" \
        -f lavfi -i "sine=frequency=$((200 + 10#$n * 50)):duration=10" \
        -c:v libx264 -preset ultrafast -c:a aac "$clips/clip$n.mp4" </dev/null
    echo "clip$n.mp4" >>"$clips/videos.txt"
done
cat >"$work/brand.lumetra" <<'JSON'
{"format": "lumetra-watermark-project", "version": 1,
 "layers": [{"kind": "text", "visible": true, "lines": ["ACME screener"],
             "state": {"X": 5, "Y": 90, "Opacity": 200, "TextColor": "#ffffff",
                       "FontName": "DejaVu Sans", "FontSize": 32}, "keyFrames": []}],
 "output": {"format": "MP4"}}
JSON

# The renderer's seconds per video, summed over the JSON lines of $@.
render_seconds() {
    cat "$@" | python3 -c '
import json, sys
print(round(sum(json.loads(l).get("seconds", 0) for l in sys.stdin if l.startswith("{")), 2))'
}

calc() { python3 -c "print(round($1, 2))"; }

start=$(date +%s.%N)
"$program/lumetra-render" --project "$work/brand.lumetra" --output-dir "$work/local" \
    --list "$clips/videos.txt" -j 2 --json >"$work/local.jsonl"
local_wall=$(calc "$(date +%s.%N) - $start")

start=$(date +%s.%N)
job=$("$program/lumetra-submit" --project "$work/brand.lumetra" --output-dir "$work/slurm" \
    --list "$clips/videos.txt" | sed -n 's/^submitted job \([0-9]*\):.*/\1/p')
job_gone() { local queued; queued=$(squeue -h -j "$1") && [ -z "$queued" ]; }
wait_for 1800 job_gone "$job" || skip "the array did not finish in 30 minutes"
slurm_wall=$(calc "$(date +%s.%N) - $start")
"$program/lumetra-submit" --status "$job"

local_render=$(render_seconds "$work/local.jsonl")
slurm_render=$(render_seconds "$work"/slurm/lumetra-jobs/*/logs/*.jsonl)
overhead=$(calc "($slurm_wall * 2 - $slurm_render) / 12")
printf '%-28s %10s %22s\n' "" "wall (s)" "render s/clip (sum/12)"
printf '%-28s %10.1f %22.2f\n' "lumetra-render -j 2" "$local_wall" "$(calc "$local_render / 12")"
printf '%-28s %10.1f %22.2f\n' "Slurm array, 12 tasks" "$slurm_wall" "$(calc "$slurm_render / 12")"
echo "scheduler overhead per task (2 slots x wall - render time) / 12: ${overhead} s"
