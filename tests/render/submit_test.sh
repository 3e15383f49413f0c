#!/usr/bin/env bash
# lumetra-submit without a scheduler: --dry-run prints the sbatch command and the batch script (one
# array task per --per-task videos, each rendering its slice of the job's copy of the list); a list
# naming a missing file or two videos with the same output name submits nothing and writes no job
# folder; --force lets a dry run through anyway.
# Usage: submit_test.sh <program folder with lumetra-submit>
set -euo pipefail

submit=$1/lumetra-submit
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/clips"
for name in a.mp4 b.mkv c.avi; do : >"$work/clips/$name"; done
printf '# three videos\na.mp4\n\nb.mkv\n%s\n' "$work/clips/c.avi" >"$work/clips/videos.txt"
echo '{"format": "lumetra-watermark-project", "version": 1}' >"$work/brand.lumetra"

script=$("$submit" --project "$work/brand.lumetra" --output-dir "$work/out" --list "$work/clips/videos.txt" \
    --per-task 2 --partition gpu --time 00:10:00 --dry-run)
echo "$script"
echo "$script" | grep -qxF -- "#SBATCH --array=0-1" || fail "missing: the array"
echo "$script" | head -n 1 | grep -q -- "^sbatch --parsable .* --partition=gpu --time=00:10:00 " ||
    fail "the sbatch command"
echo "$script" | grep -q -- "--list $work/out/lumetra-jobs/[0-9-]*/videos.txt --skip-existing --json --threads \"\${SLURM_CPUS_PER_TASK:-2}\" --slice \"\$((SLURM_ARRAY_TASK_ID + 1))/2\"$" ||
    fail "the render line"
[ ! -e "$work/out" ] || fail "a dry run wrote files"

# Problems in the list: each named, nothing submitted.
printf 'a.mp4\nmissing.mp4\nsub/a.mov\n' >"$work/clips/bad.txt"
mkdir "$work/clips/sub" && : >"$work/clips/sub/a.mov"
set +e
errors=$("$submit" --project "$work/brand.lumetra" --output-dir "$work/out" --list "$work/clips/bad.txt" 2>&1 >/dev/null)
code=$?
set -e
echo "$errors"
[ $code -eq 1 ] || fail "exit code $code"
echo "$errors" | grep -qxF "missing: $work/clips/missing.mp4" || fail "the missing file is not named"
echo "$errors" | grep -qxF "same output name as $work/clips/a.mp4: $work/clips/sub/a.mov" || fail "the clash is not named"
[ ! -e "$work/out" ] || fail "a refused list wrote files"
"$submit" --project "$work/brand.lumetra" --output-dir "$work/out" --list "$work/clips/bad.txt" --force --dry-run \
    | grep -qxF "#SBATCH --array=0-2" || fail "--force"
echo "submit: ok"
