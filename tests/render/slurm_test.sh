#!/usr/bin/env bash
# lumetra-submit on a real single-node Slurm: munged, slurmctld and slurmd started here on
# 127.0.0.1 with a private configuration, key and ports. Three clips rendered as an array of
# three match the local renderer's outputs and --status counts them done; a damaged input is
# reported failed and --resubmit-failed sends only it again; a task cancelled part way leaves no
# output that looks finished. Every daemon started here is stopped on the way out. When the
# daemons cannot start, the test says why and is skipped (exit 77).
# Usage: slurm_test.sh <program folder with lumetra-render and lumetra-submit>
set -euo pipefail

program=$(cd "$1" && pwd)
skip() { echo "SKIPPED: $*" >&2; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "the Slurm daemons need root"
for command in munged slurmctld slurmd sbatch squeue scancel sinfo python3 ffmpeg; do
    command -v "$command" >/dev/null || skip "$command is not installed (scripts/setup installs it)"
done
id munge >/dev/null 2>&1 || skip "there is no munge user"

work=$(mktemp -d /tmp/lumetra-slurm.XXXXXX)
chmod 755 "$work"
daemons=()
cleanup() {
    if [ -n "${SLURM_CONF:-}" ]; then
        scancel --quiet --full --signal=KILL --partition=lumetra 2>/dev/null || true
    fi
    for pid in "${daemons[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${daemons[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if [ -f "$work/munge-run/munged.pid" ]; then
        kill "$(cat "$work/munge-run/munged.pid")" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Waits until `$@` succeeds, for at most $deadline seconds; false when it never did.
wait_for() {
    local deadline=$1
    shift
    local end=$((SECONDS + deadline))
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.2
    done
}

# --- the daemons ---------------------------------------------------------------------------------

mkdir -p "$work/munge" "$work/munge-run" "$work/state" "$work/spool"
head -c 1024 /dev/urandom >"$work/munge/munge.key"
chown -R munge:munge "$work/munge" "$work/munge-run"
chmod 700 "$work/munge"
chmod 400 "$work/munge/munge.key"
socket=$work/munge-run/munge.socket
runuser -u munge -- munged --socket="$socket" --key-file="$work/munge/munge.key" \
    --pid-file="$work/munge-run/munged.pid" --log-file="$work/munge/munged.log" \
    --seed-file="$work/munge/munged.seed" || skip "munged did not start: $(tail -n 3 "$work/munge/munged.log" 2>/dev/null)"

read -r controller_port node_port < <(python3 -c '
import socket
ports = []
holders = []
for _ in range(2):
    s = socket.socket(); s.bind(("127.0.0.1", 0)); holders.append(s); ports.append(s.getsockname()[1])
print(*ports)')
node=$(hostname -s)
export SLURM_CONF=$work/slurm.conf
cat >"$SLURM_CONF" <<EOF
ClusterName=lumetratest
SlurmctldHost=$node(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$controller_port
SlurmdPort=$node_port
AuthType=auth/munge
AuthInfo=socket=$socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
KillWait=5
NodeName=$node NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=lumetra Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
slurmctld -D -f "$SLURM_CONF" >"$work/slurmctld.out" 2>&1 &
daemons+=($!)
slurmd -D -f "$SLURM_CONF" >"$work/slurmd.out" 2>&1 &
daemons+=($!)
node_idle() { sinfo -h -o %T 2>/dev/null | grep -qx idle; }
wait_for 30 node_idle || skip "the Slurm node did not come up: $(tail -n 5 "$work/slurmctld.log" "$work/slurmd.log" 2>&1)"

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
