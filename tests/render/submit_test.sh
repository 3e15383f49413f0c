#!/usr/bin/env bash
# lumetra-submit without a scheduler: --dry-run prints the sbatch command and the batch script (one
# array task per --per-task videos, each rendering its slice of the job's copy of the list); a list
# naming a missing file or two videos with the same output name submits nothing and writes no job
# folder; --force lets a dry run through anyway. With a recipients list the array's tasks share the
# videos' copies, the renderer gets the list, and a list or pattern that cannot name every copy is
# refused naming the line.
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
# Recipients: three videos × two recipients = six copies, three a task.
printf 'recipient,email,id\nAna,a@x,A1\n"Bo, Jr",b@x,B2\n' >"$work/list.csv"
script=$("$submit" --project "$work/brand.lumetra" --output-dir "$work/out" --list "$work/clips/videos.txt" \
    --recipients "$work/list.csv" --name-pattern '{file}_{recipient}' --per-task 3 --dry-run)
echo "$script" | grep -qxF -- "#SBATCH --array=0-1" || fail "the array of copies"
echo "$script" | grep -q -- "--json --recipients $work/out/lumetra-jobs/[0-9-]*/recipients.csv --name-pattern '{file}_{recipient}' --threads" ||
    fail "the list is not passed on"
for row in 'recipient,email,id\nAna,a@x,A1\nBo,b@x\n|line 3: 2 values for 3 columns' \
    'recipient,id\nAna,1\nAna,2\n|would both be named a_Ana'; do
    printf "${row%%|*}" >"$work/bad.csv"
    set +e
    errors=$("$submit" --project "$work/brand.lumetra" --output-dir "$work/out" --list "$work/clips/videos.txt" \
        --recipients "$work/bad.csv" --name-pattern '{file}_{recipient}' --dry-run 2>&1 >/dev/null)
    set -e
    echo "$errors" | grep -qF "${row#*|}" || fail "not refused: ${row#*|} ($errors)"
done
[ ! -e "$work/out" ] || fail "a refused list wrote files"
echo "submit: ok"
