#!/usr/bin/env python3
"""Installation speed and setup file size against tar, side by side.

Usage: bench/install_bench.py BUILD_DIR [ROUNDS]   (e.g. bench/install_bench.py build 5)

In interleaved rounds, each into a fresh folder on the same file system:
  a  tar -xf of an uncompressed tar of the payload's files
  b  a whole installation from <build>/installer/Setup_Lumetra_Pro without the 18 ms pause
     (build/bench/install_run: checks every checksum, checks the libraries, writes the files,
     launchers, Uninstall.txt and the uninstall entry), timed inside the process so that the
     GUI toolkit's start-up is left out
  b' the same installation timed as a whole process
and prints each median and the ratios to a. Then compares the setup file's size with a tar.xz
of the same files. Not part of the test run.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def installed(command):
    """Wall-clock seconds of the whole process and the installation's own seconds it prints."""
    start = time.perf_counter()
    result = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True)
    return time.perf_counter() - start, float(result.stdout.split()[-1]) / 1000


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    setup = os.path.join(build, "installer", "Setup_Lumetra_Pro")
    tool = os.path.join(build, "bench", "install_run")
    with tempfile.TemporaryDirectory() as work:
        # The payload's files, as an installation writes them.
        subprocess.run([tool, setup, os.path.join(work, "first")], check=True, stdout=subprocess.DEVNULL)
        files = os.path.join(work, "first", "Norvane Lumetra")
        names = sorted(n for n in os.listdir(files) if n != "Uninstall.txt")
        archive = os.path.join(work, "payload.tar")
        subprocess.run(["tar", "-cf", archive, "-C", files] + names, check=True)
        subprocess.run(["tar", "-cJf", archive + ".xz", "-C", files] + names, check=True)
        file_count = sum(len(f) for _, _, f in os.walk(files)) - 1
        tar_times, install_times, process_times = [], [], []
        for i in range(rounds):
            target = os.path.join(work, f"tar{i}")
            os.makedirs(target)
            tar_times.append(timed(["tar", "-xf", archive, "-C", target]))
            process, own = installed([tool, setup, os.path.join(work, f"setup{i}")])
            install_times.append(own)
            process_times.append(process)
            shutil.rmtree(target)
            shutil.rmtree(os.path.join(work, f"setup{i}"))
        tar_median, install_median = statistics.median(tar_times), statistics.median(install_times)
        print(f"payload: {file_count} files, {os.path.getsize(archive) / 1e6:.2f} MB as tar")
        print(f"a tar -xf                 {tar_median * 1000:8.1f} ms")
        process_median = statistics.median(process_times)
        print(f"b installation (no pause) {install_median * 1000:8.1f} ms   b/a = {install_median / tar_median:.2f}")
        print(f"b' as a whole process     {process_median * 1000:8.1f} ms   b'/a = {process_median / tar_median:.2f}")
        setup_size, xz_size = os.path.getsize(setup), os.path.getsize(archive + ".xz")
        print(f"setup file {setup_size / 1e6:.2f} MB, tar.xz {xz_size / 1e6:.2f} MB, ratio {setup_size / xz_size:.2f}")


if __name__ == "__main__":
    main()
