#!/usr/bin/env python3
"""lumetra-submit against a stand-in sbatch and squeue that record what they are given (and can
refuse), with the batch script then run by bash against a stand-in renderer that records its
arguments: folder names with spaces, quotes and `%` reach sbatch and the renderer unchanged, those
that cannot be named safely are refused before anything is written, a refused submission leaves no
folder, the project's pictures travel with the job, and `--status` into a closed pipe ends quietly.

Usage: submit_safety_test.py <program folder with lumetra-submit>
"""

import json
import os
import stat
import subprocess
import sys
import tempfile
import unittest

SUBMIT = None  # set from the command line

STAND_IN_SBATCH = """#!/bin/sh
# Records its arguments (one a line) and the script it was given; refuses when asked to.
printf '%s\\n' "$@" >"$STAND_IN/sbatch.args"
for last; do :; done
cp "$last" "$STAND_IN/sbatch.script"
if [ -e "$STAND_IN/refuse" ]; then
    echo "sbatch: error: Batch job submission failed: Invalid account or partition" >&2
    exit 1
fi
echo "4242;cluster"
"""

# The job left the queue at once.
STAND_IN_SQUEUE = "#!/bin/sh\nexit 0\n"

MOVED_AWAY = "/moved/away/logo.png"  # where the picture was when the project was saved

STAND_IN_RENDERER = """#!/bin/sh
# Records its arguments, one a line.
printf '%s\\n' "$@" >"$STAND_IN/renderer.args"
"""


def project_with_picture(absolute, relative):
    return {"format": "lumetra-watermark-project", "version": 1,
            "layers": [{"kind": "text", "visible": True, "lines": ["ACME"],
                        "state": {"X": 5, "Y": 60}, "keyFrames": []},
                       {"kind": "picture", "visible": True,
                        "picture": {"absolute": absolute, "relative": relative},
                        "state": {"X": 70, "Y": 5}, "keyFrames": []}]}


class SubmitSafetyTest(unittest.TestCase):
    def setUp(self):
        self.temporary = tempfile.TemporaryDirectory()
        self.work = self.temporary.name
        self.stand_in = self.folder("stand-in")
        for name, text in (("sbatch", STAND_IN_SBATCH), ("squeue", STAND_IN_SQUEUE),
                           ("lumetra-render", STAND_IN_RENDERER)):
            self.write(os.path.join(self.stand_in, name), text)
            os.chmod(os.path.join(self.stand_in, name), stat.S_IRWXU)
        clips = self.folder("clips")
        for name in ("a.mp4", "b.mkv", "c.avi"):
            self.write(os.path.join(clips, name), "")
        self.videos = os.path.join(clips, "videos.txt")
        self.write(self.videos, "a.mp4\nb.mkv\nc.avi\n")
        brand = self.folder("brand")
        self.logo = os.path.join(brand, "logo.png")
        self.write(self.logo, "\x89PNG picture bytes")
        # Only the relative path is right: the project moved with its picture.
        self.project = os.path.join(brand, "brand.lumetra")
        self.write(self.project, json.dumps(project_with_picture(MOVED_AWAY, "logo.png")))

    def tearDown(self):
        self.temporary.cleanup()

    def folder(self, name):
        path = os.path.join(self.work, name)
        os.makedirs(path, exist_ok=True)
        return path

    @staticmethod
    def write(path, text):
        with open(path, "w", encoding="utf-8") as stored:
            stored.write(text)

    def environment(self):
        environment = dict(os.environ)
        environment["PATH"] = self.stand_in + os.pathsep + environment["PATH"]
        environment["STAND_IN"] = self.stand_in
        environment["XDG_DATA_HOME"] = os.path.join(self.work, "data")
        return environment

    def submit(self, *arguments, stdout=subprocess.PIPE):
        return subprocess.run([sys.executable, SUBMIT, *arguments], stdout=stdout,
                              stderr=subprocess.PIPE, text=True, env=self.environment(),
                              check=False)

    def submit_videos(self, output, *more):
        return self.submit("--project", self.project, "--output-dir", output, "--list", self.videos,
                           "--renderer", os.path.join(self.stand_in, "lumetra-render"), *more)

    def recorded(self, name):
        path = os.path.join(self.stand_in, name)
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-8") as stored:
            return stored.read()

    def run_task(self, script, task, cpus):
        """The batch script as one array task runs it; the renderer's arguments."""
        environment = self.environment()
        environment.update(SLURM_ARRAY_TASK_ID=str(task), SLURM_CPUS_PER_TASK=str(cpus))
        subprocess.run(["bash", script], env=environment, check=True)
        return self.recorded("renderer.args").splitlines()

    def test_folder_names_reach_sbatch_and_the_renderer_unchanged(self):
        for name in ("out dir", "100% done %A", "it's \"quoted\" $HOME `id` #1"):
            with self.subTest(name=name):
                output = os.path.join(self.work, name)
                done = self.submit_videos(output, "--per-task", "2", "--cpus-per-task", "3",
                                          "--partition", "gpu part", "--time", "00:10:00")
                self.assertEqual(done.returncode, 0, done.stderr)
                arguments = self.recorded("sbatch.args").splitlines()
                script_path = arguments[-1]
                folder = os.path.dirname(script_path)
                self.assertEqual(os.path.dirname(folder), os.path.join(output, "lumetra-jobs"))
                logs = os.path.join(folder, "logs").replace("%", "%%")
                self.assertIn(f"--output={logs}/task-%A_%a.jsonl", arguments)
                self.assertIn(f"--error={logs}/task-%A_%a.err", arguments)
                self.assertIn("--partition=gpu part", arguments)
                self.assertIn("--time=00:10:00", arguments)
                # The script holds no name the user chose in a directive.
                script = self.recorded("sbatch.script")
                directives = [line for line in script.splitlines() if line.startswith("#SBATCH")]
                self.assertEqual(directives, ["#SBATCH --job-name=lumetra", "#SBATCH --array=0-1",
                                              "#SBATCH --cpus-per-task=3"])
                renderer = self.run_task(script_path, task=1, cpus=3)
                self.assertEqual(renderer, [
                    "--project", os.path.join(folder, "project.lumetra"), "--output-dir", output,
                    "--list", os.path.join(folder, "videos.txt"), "--skip-existing", "--json",
                    "--threads", "3", "--slice", "2/2"])

    def test_names_that_cannot_be_passed_safely_are_refused_before_anything_is_written(self):
        cases = (
            (["--output-dir", os.path.join(self.work, "line\nbreak")], "control character"),
            (["--output-dir", os.path.join(self.work, "out"),
              "--log-dir", os.path.join(self.work, "tab\there")], "control character"),
            (["--output-dir", os.path.join(self.work, "out"),
              "--log-dir", os.path.join(self.work, "back\\slash")], "backslash"),
        )
        for arguments, expected in cases:
            with self.subTest(arguments=arguments):
                done = self.submit("--project", self.project, "--list", self.videos, *arguments)
                self.assertEqual(done.returncode, 2)
                self.assertIn(expected, done.stderr)
                self.assertNotIn("Traceback", done.stderr)
                self.assertIsNone(self.recorded("sbatch.args"))
                self.assertEqual(sorted(os.listdir(self.work)), ["brand", "clips", "stand-in"])

    def test_a_refused_submission_leaves_no_folder(self):
        output = os.path.join(self.work, "new", "out")
        for log_dir in ([], ["--log-dir", os.path.join(self.work, "logs", "jobs")]):
            with self.subTest(log_dir=log_dir):
                self.write(os.path.join(self.stand_in, "refuse"), "")
                done = self.submit_videos(output, *log_dir)
                self.assertEqual(done.returncode, 2)
                self.assertIn("sbatch refused the job: sbatch: error: Batch job submission failed",
                              done.stderr)
                self.assertIsNotNone(self.recorded("sbatch.args"))
                self.assertEqual(sorted(os.listdir(self.work)), ["brand", "clips", "stand-in"])
        # A folder that was there before stays, with what it held.
        os.makedirs(os.path.join(output, "lumetra-jobs", "older"))
        self.assertEqual(self.submit_videos(output).returncode, 2)
        self.assertEqual(os.listdir(os.path.join(output, "lumetra-jobs")), ["older"])

    def job_project(self, folder):
        with open(os.path.join(folder, "project.lumetra"), encoding="utf-8") as stored:
            return json.load(stored)

    def test_pictures_travel_with_the_job_and_its_resubmission(self):
        output = os.path.join(self.work, "out")
        done = self.submit_videos(output)
        self.assertEqual(done.returncode, 0, done.stderr)
        folder = os.path.dirname(self.recorded("sbatch.args").splitlines()[-1])
        picture = self.job_project(folder)["layers"][1]["picture"]
        copy = os.path.join(folder, picture["relative"])
        self.assertEqual(picture["absolute"], copy)
        with open(copy, encoding="utf-8") as copied:
            self.assertEqual(copied.read(), "\x89PNG picture bytes")
        # The original goes; the job and a resubmission of its failed videos still have it.
        os.remove(self.logo)
        again = self.submit("--resubmit-failed", "4242")
        self.assertEqual(again.returncode, 0, again.stderr)
        second = os.path.dirname(self.recorded("sbatch.args").splitlines()[-1])
        self.assertNotEqual(second, folder)
        picture = self.job_project(second)["layers"][1]["picture"]
        self.assertTrue(os.path.isfile(os.path.join(second, picture["relative"])))
        # A project whose picture is found nowhere is not submitted.
        self.write(self.project, json.dumps(project_with_picture(MOVED_AWAY, "logo.png")))
        done = self.submit_videos(os.path.join(self.work, "later"))
        self.assertEqual(done.returncode, 2)
        self.assertIn(f"picture not found: {MOVED_AWAY}", done.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.work, "later")))

    def test_projects_the_renderer_would_refuse_are_not_submitted(self):
        picture = project_with_picture
        cases = (
            ("{}", 'not a project file: "format"'),
            ("{\"format\": ", "not a project file"),
            (json.dumps({"format": "lumetra-watermark-project", "version": 2}), "newer version"),
            (json.dumps({"format": "lumetra-watermark-project", "version": 1,
                         "layers": [{"kind": "sticker"}]}), "layers[0].kind"),
            (json.dumps(picture("logo.png", "")), "an absolute path is expected"),
            (json.dumps(picture("/nowhere/logo.png", "")), "picture not found: /nowhere/logo.png"),
            # Looks like a regular file, but is the kernel's.
            (json.dumps(picture("/proc/self/status", "")), "picture not found: /proc/self/status"),
        )
        for text, expected in cases:
            with self.subTest(project=text):
                self.write(self.project, text)
                for dry_run in ([], ["--dry-run"]):
                    done = self.submit_videos(os.path.join(self.work, "out"), *dry_run)
                    self.assertEqual(done.returncode, 2)
                    self.assertIn(expected, done.stderr)
                    self.assertNotIn("Traceback", done.stderr)
                self.assertIsNone(self.recorded("sbatch.args"))
                self.assertFalse(os.path.exists(os.path.join(self.work, "out")))

    def test_dry_run_shows_the_command_and_the_script_and_writes_nothing(self):
        done = self.submit_videos(os.path.join(self.work, "out dir"), "--dry-run")
        self.assertEqual(done.returncode, 0, done.stderr)
        command, script = done.stdout.split("\n", 1)
        self.assertTrue(command.startswith("sbatch --parsable '--output="), command)
        self.assertTrue(script.startswith("#!/bin/bash\n"))
        self.assertIn("#SBATCH --cpus-per-task=2\n", script)  # the default
        self.assertIn(' --threads "${SLURM_CPUS_PER_TASK:-2}" ', script)
        self.assertIsNone(self.recorded("sbatch.args"))
        self.assertFalse(os.path.exists(os.path.join(self.work, "out dir")))

    def test_status_into_a_closed_pipe_ends_quietly(self):
        done = self.submit_videos(os.path.join(self.work, "out"))
        self.assertEqual(done.returncode, 0, done.stderr)
        reader, writer = os.pipe()
        os.close(reader)
        try:
            status = self.submit("--status", "4242", stdout=writer)
        finally:
            os.close(writer)
        self.assertEqual(status.stderr, "")
        self.assertEqual(status.returncode, 141)


if __name__ == "__main__":
    SUBMIT = os.path.join(sys.argv.pop(1), "lumetra-submit")
    unittest.main(verbosity=2)
