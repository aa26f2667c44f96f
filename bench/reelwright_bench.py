#!/usr/bin/env python3
"""Reelwright's speed: its own start and a whole 60 s VCD job.

1. Start: from exec to the export's start, when the component makes its
   partial output file (seen through inotify), ten times; the program is
   then ended with SIGTERM. Target: at most 100 ms.
2. A 60 s VCD job with lyric pictures (main and background clips, two
   sounds, 20 lyric lines of 5 pictures) run by `reelwright all` from exec
   to exit, against videoedit_render doing the same project; three runs
   each, medians compared. Target: at most 1.05 times videoedit_render.

Both on the headless driver; the start is measured on X11 too when DISPLAY
is set.

  python3 bench/reelwright_bench.py [BUILD_DIR]     (default: build)
"""
import ctypes
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
REELWRIGHT = os.path.join(BUILD, "reelwright", "reelwright")
RENDER = os.path.join(BUILD, "videoedit", "videoedit_render")
LINES, PICTURES, LENGTH = 20, 5, 60.0


def ff(*args):
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", *args], check=True)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def cap(step):
    for c in (0.08, 0.07, 0.06, 0.05, 0.04):
        if step - c > 0.001:
            return f32(c)
    return step


def make_job(work):
    c = os.path.join(work, "c")
    media = os.path.join(work, "media")
    pics = os.path.join(c, "pics", "PLOutBuffer")
    for d in (os.path.join(c, "winpldll"), os.path.join(c, "out"), media, pics):
        os.makedirs(d, exist_ok=True)
    ff("-f", "lavfi", "-i", "testsrc=s=352x288:r=25:d=60", "-c:v", "mpeg4", "-q:v", "3", media + "/main.avi")
    ff("-f", "lavfi", "-i", "mandelbrot=s=320x240:r=25,trim=duration=60", "-c:v", "mpeg4", "-q:v", "3",
       media + "/bg.avi")
    ff("-f", "lavfi", "-i", "sine=f=440:d=60:sample_rate=44100", "-ac", "2", "-c:a", "libmp3lame", media + "/song.mp3")
    ff("-f", "lavfi", "-i", "sine=f=660:d=60:sample_rate=44100", "-ac", "2", "-c:a", "libmp3lame",
       media + "/bgsong.mp3")
    for n in range(LINES * PICTURES):
        ff("-f", "lavfi", "-i", "color=c=yellow@0.8:s=352x30,format=rgba", "-frames:v", "1",
           os.path.join(pics, "%dLRC.png" % n))

    def win(path):
        return "Z:" + path.replace("/", "\\")

    with open(os.path.join(c, "winpldll", "finalvcdpass.ini"), "w", newline="") as f:
        f.write("0\r\nC:\\out\\job.mpg\r\nTRUE\r\nC:\\pics\r\nempty||\r\nFALSE\r\n")
        f.write("AddBgVideo|%s|0|60|0\r\n" % win(media + "/bg.avi"))
        f.write("AddVideo|%s|0|60|0\r\n" % win(media + "/main.avi"))
        f.write("AddAudio|%s|0|60\r\n" % win(media + "/song.mp3"))
        f.write("AddBgAudio|%s|0|60\r\n" % win(media + "/bgsong.mp3"))
    with open(os.path.join(c, "winpldll", "finallrcpass.ini"), "w") as f:
        f.write("".join("%d\r\n" % (PICTURES * (k + 1) - 1) for k in range(LINES)))
    times = [1.0 + 2.9 * k for k in range(LINES)]
    with open(os.path.join(c, "winpldll", "lrc.lrc"), "w") as f:
        f.write("".join("[%02d:%02d.%03d]line %d\r\n" % (t // 60, int(t) % 60, round(t * 1000) % 1000, k)
                        for k, t in enumerate(times)))

    # The same project for videoedit_render, the lyric pictures placed as
    # Reelwright places them.
    items = ["bgvideo|%s/bg.avi|0|60" % media, "video|%s/main.avi|0|60" % media,
             "audio|%s/song.mp3|0|60" % media, "bgaudio|%s/bgsong.mp3|0|60" % media]
    for k, t in enumerate(times):
        start = f32(t)
        end = f32(times[k + 1]) if k + 1 < LINES else f32(LENGTH)
        step = cap(f32(f32(end - start) / PICTURES))
        for j in range(PICTURES):
            t0 = f32(start + f32(j * step))
            t1 = end if j == PICTURES - 1 else f32(start + f32((j + 1) * step))
            # Printed exactly, so the pictures land on the same frames.
            items.append("overlay|%s/%dLRC.png|0|258|%r|%r" % (pics, PICTURES * k + j, t0, t1))
    return c, items


class Inotify:
    IN_CREATE = 0x100

    def __init__(self, folder):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK)
        self.libc.inotify_add_watch(self.fd, folder.encode(), self.IN_CREATE)

    def wait(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if ready:
            os.read(self.fd, 4096)
        return bool(ready)

    def close(self):
        os.close(self.fd)


def start_times(c, driver, runs=10):
    env = dict(os.environ, PLATFORM_DRIVE_C=c, PLATFORM_DRIVER=driver)
    out = os.path.join(c, "out")
    results = []
    for _ in range(runs):
        for name in os.listdir(out):
            os.unlink(os.path.join(out, name))
        watch = Inotify(out)
        t0 = time.perf_counter()
        proc = subprocess.Popen([REELWRIGHT, "all"], env=env)
        seen = watch.wait(30)
        t1 = time.perf_counter()
        watch.close()
        proc.send_signal(signal.SIGTERM)
        proc.wait(60)
        if seen:
            results.append((t1 - t0) * 1000)
    return results


def timed(cmd, env=None):
    """Wall time and CPU time (user + system) of a command."""
    t0 = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError("%s exited with %d" % (cmd[0], proc.returncode))
    return time.perf_counter() - t0, usage.ru_utime + usage.ru_stime


def start_cpu_times(c, runs=10):
    """CPU time of runs that end where the export would start: the same job
    with its output in a folder that does not exist, so the program reads
    the job, feeds the component, has the export refused and exits. Unlike
    wall time, this hardly depends on what else the machine is doing."""
    job = os.path.join(c, "winpldll", "finalvcdpass.ini")
    with open(job, newline="") as f:
        text = f.read()
    with open(job, "w", newline="") as f:
        f.write(text.replace("C:\\out\\job.mpg", "C:\\nowhere\\job.mpg"))
    env = dict(os.environ, PLATFORM_DRIVE_C=c, PLATFORM_DRIVER="headless")
    results = []
    try:
        for _ in range(runs):
            proc = subprocess.Popen([REELWRIGHT, "all"], env=env)
            _, _, usage = os.wait4(proc.pid, 0)
            results.append((usage.ru_utime + usage.ru_stime) * 1000)
    finally:
        with open(job, "w", newline="") as f:
            f.write(text)
    return results


def main():
    for prog in (REELWRIGHT, RENDER):
        if not os.path.exists(prog):
            subprocess.run(["cmake", "--build", BUILD, "--target", os.path.basename(prog), "-j2"], check=True)
    work = tempfile.mkdtemp(prefix="reelwright-bench-")
    try:
        print("making the inputs in %s ..." % work, flush=True)
        c, items = make_job(work)
        print("load before: %s on %d cores" % (open("/proc/loadavg").read().split()[:3], os.cpu_count()))
        ok = True
        drivers = ["headless"] + (["x11"] if os.environ.get("DISPLAY") else [])
        for driver in drivers:
            ms = start_times(c, driver)
            med = statistics.median(ms)
            print("start (%s): median %.1f ms, max %.1f ms over %d runs (target <= 100 ms)"
                  % (driver, med, max(ms), len(ms)))
            ok = ok and med <= 100
        cpu = start_cpu_times(c)
        print("start, CPU time of a run to the export's start and out: median %.1f ms, max %.1f ms"
              % (statistics.median(cpu), max(cpu)))
        bare = []
        for _ in range(10):
            proc = subprocess.Popen([REELWRIGHT], env=dict(os.environ, PLATFORM_DRIVER="headless"))
            _, _, usage = os.wait4(proc.pid, 0)
            bare.append((usage.ru_utime + usage.ru_stime) * 1000)
        print("  of which a run without a job (the platform, MLT and FFmpeg loaded, nothing read): median %.1f ms"
              % statistics.median(bare))
        env = dict(os.environ, PLATFORM_DRIVE_C=c, PLATFORM_DRIVER="headless")
        rw, rr, rwc, rrc = [], [], [], []
        for run in range(3):
            wall, cpu = timed([REELWRIGHT, "all"], env)
            rw.append(wall)
            rwc.append(cpu)
            wall, cpu = timed([RENDER, "-q", "-f", "0", "-s", "352x288", "-r", "25", "-o", os.path.join(work, "r.mpg")]
                              + items)
            rr.append(wall)
            rrc.append(cpu)
            print("run %d: reelwright %.2f s (CPU %.2f s), videoedit_render %.2f s (CPU %.2f s)"
                  % (run + 1, rw[-1], rwc[-1], rr[-1], rrc[-1]), flush=True)
        ratio = statistics.median(rw) / statistics.median(rr)
        cpu_ratio = statistics.median(rwc) / statistics.median(rrc)
        print("60 s VCD job with %d lyric pictures: reelwright median %.2f s, videoedit_render median %.2f s, "
              "ratio %.3f (target <= 1.05); CPU time ratio %.3f"
              % (LINES * PICTURES, statistics.median(rw), statistics.median(rr), ratio, cpu_ratio))
        for name, path in (("reelwright", os.path.join(c, "out", "job.mpg")), ("render", os.path.join(work, "r.mpg"))):
            d = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                               capture_output=True, text=True).stdout.strip()
            print("%s output: %s s" % (name, d))
        print("load after: %s" % open("/proc/loadavg").read().split()[:3])
        ok = ok and ratio <= 1.05
        print("PASS" if ok else "FAIL")
        return 0 if ok else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
