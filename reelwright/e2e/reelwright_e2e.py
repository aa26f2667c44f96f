#!/usr/bin/env python3
"""Reelwright end to end, under a private X server (scripts/with-xvfb.sh):
the real program against the stand-in host's windows, each output checked
with ffprobe and extracted frames.

  reelwright_e2e.py REELWRIGHT HOST_STANDIN

Prints one line per scenario and exits 0 when all pass, 1 otherwise, 77 when
there is no display or no ffmpeg.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

REELWRIGHT, HOST = sys.argv[1], sys.argv[2]
FAILURES = []
WAIT = 120  # seconds: a generous ceiling for anything awaited


def wait_until(done, seconds=WAIT, pause=0.05):
    """Calls done() until it answers true or the seconds have passed;
    returns its last answer. The one polling loop of these scenarios."""
    end = time.monotonic() + seconds
    while True:
        answer = done()
        if answer or time.monotonic() >= end:
            return answer
        time.sleep(pause)


def check(ok, what):
    if not ok:
        FAILURES.append(what)
        print("  FAILED: " + what, flush=True)
    return ok


def ff(*args):
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", *args], check=True)


def probe(path):
    """The first video and audio stream's codec and size, and the duration."""
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                          "stream=codec_type,codec_name,width,height:format=duration",
                          "-of", "json", path], capture_output=True, text=True).stdout
    try:
        data = json.loads(out)
    except ValueError:
        return {}
    info = {}
    for stream in data.get("streams", []):
        for key, value in stream.items():
            info.setdefault(stream.get("codec_type", "") + "." + key, str(value))
    if "duration" in data.get("format", {}):
        info["duration"] = float(data["format"]["duration"])
    return info


def frame_rgb(path, n, width, height):
    raw = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-vf", "select=eq(n\\,%d)" % n,
                          "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                         capture_output=True).stdout
    if len(raw) != width * height * 3:
        return None
    return lambda x, y: tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3])


def colour(rgb):
    """The plain colour a pixel shows: 'red', 'green', 'blue', 'white' or None."""
    r, g, b = rgb
    if min(r, g, b) > 200:
        return "white"
    for name, c, others in (("red", r, (g, b)), ("green", g, (r, b)), ("blue", b, (r, g))):
        if c > 160 and max(others) < 100:
            return name
    return None


def win(path):
    return "Z:" + path.replace("/", "\\")


class Run:
    """One scenario: fresh drives C and D, the stand-in host, Reelwright."""

    def __init__(self, name, host_mode=None):
        self.name = name
        self.dir = tempfile.mkdtemp(prefix="reelwright_e2e_")
        self.c = os.path.join(self.dir, "c")
        self.d = os.path.join(self.dir, "d")
        os.makedirs(os.path.join(self.c, "winpldll"))
        os.makedirs(self.d)
        self.log = os.path.join(self.dir, "host.log")
        self.env = dict(os.environ, PLATFORM_DRIVE_C=self.c, PLATFORM_DRIVE_D=self.d, PLATFORM_DRIVER="x11")
        self.host = subprocess.Popen([HOST, self.log] + ([host_mode] if host_mode else []), env=self.env)
        self.wait_log(lambda lines: "ready" in lines)
        print(name, flush=True)

    def lines(self):
        try:
            with open(self.log) as f:
                return [l.strip() for l in f if l.strip()]
        except FileNotFoundError:
            return []

    def notes(self):
        """The host's notes without how they came (a send and a post look
        alike to a window of another process)."""
        return [" ".join(l.split()[:1] + l.split()[2:]) for l in self.lines() if l.startswith(("main ", "export "))]

    def wait_log(self, done):
        return bool(wait_until(lambda: done(self.lines())))

    def write(self, rel, text):
        path = os.path.join(self.dir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="") as f:
            f.write(text)
        return path

    def start(self, *args, stderr=None):
        self.proc = subprocess.Popen([REELWRIGHT, *args], env=self.env, stderr=stderr)

    def finish(self):
        try:
            code = self.proc.wait(WAIT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            code = None
        return code

    def close(self):
        self.host.send_signal(signal.SIGTERM)
        self.host.wait(WAIT)
        shutil.rmtree(self.dir, ignore_errors=True)


def make_media(folder):
    os.makedirs(folder, exist_ok=True)
    ff("-f", "lavfi", "-i", "color=c=0x0000FF:s=352x288:r=25:d=2", "-c:v", "mpeg4", "-q:v", "2",
       os.path.join(folder, "blue.avi"))
    ff("-f", "lavfi", "-i", "color=c=0x00FF00:s=352x288:r=25:d=2", "-c:v", "mpeg4", "-q:v", "2",
       os.path.join(folder, "green.avi"))
    ff("-f", "lavfi", "-i", "sine=f=440:d=2:sample_rate=44100", "-ac", "2", "-c:a", "libmp3lame",
       os.path.join(folder, "tone.mp3"))
    for n, c in ((0, "red"), (1, "lime"), (2, "white")):
        ff("-f", "lavfi", "-i", "color=c=%s:s=40x20" % c, "-frames:v", "1",
           os.path.join(folder, "PLOutBuffer", "%dLRC.png" % n) if os.path.isdir(os.path.join(folder, "PLOutBuffer"))
           else os.path.join(folder, "%dLRC.png" % n))


def scenario_all(media):
    r = Run("all: a VCD with lyric pictures")
    os.makedirs(os.path.join(r.c, "pics", "PLOutBuffer"))
    for n in range(3):
        shutil.copy(os.path.join(media, "%dLRC.png" % n), os.path.join(r.c, "pics", "PLOutBuffer"))
    os.makedirs(os.path.join(r.c, "out"))
    r.write("c/winpldll/finalvcdpass.ini",
            "0\r\nC:\\out\\job.mpg\r\nTRUE\r\nC:\\pics\r\nempty||\r\nFALSE\r\n"
            "AddBgVideo|%s|0|2|0\r\nAddAudio|%s|0|2\r\n" % (win(media + "/blue.avi"), win(media + "/tone.mp3")))
    r.write("c/winpldll/finallrcpass.ini", "1\r\n2\r\n")
    r.write("c/winpldll/lrc.lrc", "[00:00.500]one\r\n[00:01.200]two\r\n")
    r.start("all")
    check(r.finish() == 0, "all: exit status 0")
    # The finish is sent, the progress posted, to two windows: as on Windows,
    # a sent message is handled before posted ones already queued, so the
    # host may read the last progress after the finish.
    r.wait_log(lambda _: {"main 838 838", "export 100 100"} <= set(r.notes()))
    notes = r.notes()
    check([n for n in notes if n.startswith("export ")] == ["export 50 50", "export 100 100"]
          and [n for n in notes if n.startswith("main ")] == ["main 838 838"], "all: host notes %s" % notes)
    out = os.path.join(r.c, "out", "job.mpg")
    info = probe(out)
    check(info.get("video.codec_name") == "mpeg1video" and info.get("video.width") == "352"
          and info.get("video.height") == "288", "all: VCD video %s" % info)
    check(info.get("audio.codec_name") == "mp2", "all: MP2 sound")
    check(abs(info.get("duration", 0) - 2.0) < 0.15, "all: 2 s long")
    check(os.listdir(os.path.join(r.c, "out")) == ["job.mpg"], "all: nothing else in the output folder")
    # Picture 0 from 0.5 s (frame 13), 1 from 0.58 s, 2 from 1.2 s, at row 258;
    # before 0.5 s only the video, which fills the frame.
    for n, want in ((5, ("blue",)), (13, ("red",)), (20, ("green",)), (40, ("white",))):
        px = frame_rgb(out, n, 352, 288)
        if check(px is not None, "all: frame %d" % n):
            got = colour(px(20, 268))
            check(got in want, "all: frame %d shows %s, not %s" % (n, got, want))
            check(colour(px(30, 250)) == "blue", "all: frame %d above the row is the video" % n)
            check(colour(px(60, 268)) == "blue", "all: frame %d right of the picture is the video" % n)
    r.close()


def scenario_newone(media):
    r = Run("newone: a 720 x 576 AVI clip")
    os.makedirs(os.path.join(r.d, "clips"))
    shutil.copy(os.path.join(media, "blue.avi"), os.path.join(r.d, "clips", "bg.avi"))
    shutil.copy(os.path.join(media, "green.avi"), os.path.join(r.d, "clips", "clip.avi"))
    r.start("newone|bg.avi|clip.avi|D:\\clips\\out.avi|2|0")
    check(r.finish() == 0, "newone: exit status 0")
    out = os.path.join(r.d, "clips", "out.avi")
    info = probe(out)
    check(info.get("video.codec_name") == "mpeg4" and info.get("video.width") == "720"
          and info.get("video.height") == "576", "newone: 720 x 576 MPEG-4 %s" % info)
    check(abs(info.get("duration", 0) - 2.0) < 0.15, "newone: 2 s long")
    px = frame_rgb(out, 25, 720, 576)
    check(px is not None and colour(px(360, 288)) == "green", "newone: the clip over the background")
    # A send is answered before Reelwright goes on, so anything sent is in the
    # log by the time it has ended.
    check(r.notes() == [], "newone: the host hears nothing %s" % r.notes())
    check(sorted(os.listdir(os.path.join(r.d, "clips"))) == ["bg.avi", "clip.avi", "out.avi"],
          "newone: inputs kept, nothing else")
    r.close()


def scenario_plain(media):
    r = Run("plain: a picture clip, its pictures deleted")
    buf = os.path.join(r.d, "work", "buffer")
    os.makedirs(buf)
    os.makedirs(os.path.join(r.d, "mpgbuffer"))
    ff("-f", "lavfi", "-i", "color=c=0x00FF00:s=480x576", "-frames:v", "1", os.path.join(buf, "3.bmp"))
    ff("-f", "lavfi", "-i", "color=c=0x0000FF:s=480x576", "-frames:v", "1", os.path.join(buf, "DirectPic.bmp"))
    shutil.copy(os.path.join(buf, "3.bmp"), os.path.join(buf, "4.bmp"))
    r.start("7<3>x*1|01001?D:\\work")
    check(r.finish() == 0, "plain: exit status 0")
    r.wait_log(lambda lines: any(l.startswith("main ") for l in lines))
    check(r.notes() == ["main 100 0"], "plain: host notes %s" % r.notes())
    out = os.path.join(r.d, "mpgbuffer", "7.avi")
    info = probe(out)
    check(info.get("video.width") == "480" and info.get("video.height") == "576", "plain: 480 x 576 %s" % info)
    px = frame_rgb(out, 45, 480, 576)
    check(px is not None and colour(px(240, 288)) == "green", "plain: the picture after the dissolve")
    check(sorted(os.listdir(buf)) == ["4.bmp"], "plain: its two pictures deleted, nothing else")
    r.close()


def long_job(r, media):
    os.makedirs(os.path.join(r.c, "out"))
    r.write("c/out/job.mpg", "an earlier export")
    r.write("c/winpldll/finalvcdpass.ini", "0\nC:\\out\\job.mpg\nFALSE\n\nempty||\nFALSE\nAddBgVideo|%s|0|600|0\n"
            % win(media + "/blue.avi"))


def check_stopped(r, what, code, want_code):
    check(code == want_code, "%s: exit status %s, not %s" % (what, code, want_code))
    r.wait_log(lambda lines: any(l.startswith("main ") for l in lines))
    notes = r.notes()
    check([n for n in notes if n.startswith("main ")] == ["main 100 0"], "%s: host notes %s" % (what, notes))
    check(os.listdir(os.path.join(r.c, "out")) == ["job.mpg"], "%s: the partial file is gone" % what)
    with open(os.path.join(r.c, "out", "job.mpg")) as f:
        check(f.read() == "an earlier export", "%s: the earlier file is kept" % what)


def scenario_exit_request(media):
    r = Run("the host's exit request mid-export", host_mode="stop")
    long_job(r, media)
    r.start("all")
    check_stopped(r, "exit request", r.finish(), 0)
    check("asked to stop" in r.lines(), "exit request: the host asked")
    r.close()


def scenario_signal(media):
    for sig in (signal.SIGTERM, signal.SIGINT):
        name = signal.Signals(sig).name
        r = Run("%s mid-export" % name)
        long_job(r, media)
        r.start("all")
        if check(r.wait_log(lambda lines: any(l.startswith("export ") for l in lines)), "%s: progress came" % name):
            r.proc.send_signal(sig)
        check_stopped(r, name, r.finish(), 128 + sig)
        r.close()


def scenario_missing_job(media):
    r = Run("a missing job file: the message, then exit 1")
    r.start("all")
    found = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--name", "^reelwright$"],
                           capture_output=True, text=True, env=r.env).stdout.split()
    code = None
    if check(found != [], "missing job: the message box is shown"):
        # Enter answers the box once it has the focus.
        def answered():
            nonlocal code
            subprocess.run(["xdotool", "windowfocus", found[0], "key", "Return"], env=r.env)
            try:
                code = r.proc.wait(0.5)
            except subprocess.TimeoutExpired:
                pass
            return code is not None

        wait_until(answered, pause=0)
    if code is None:
        code = r.finish()
    check(code == 1, "missing job: exit status %s" % code)
    check(r.notes() == [], "missing job: the host hears nothing")
    r.close()


def scenario_signal_at_the_message(media):
    r = Run("SIGTERM while a refused job's message is shown")
    r.start("all")
    found = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--name", "^reelwright$"],
                           capture_output=True, text=True, env=r.env).stdout.split()
    if check(found != [], "SIGTERM at the message: the message box is shown"):
        r.proc.send_signal(signal.SIGTERM)
    code = r.finish()
    check(code == 128 + signal.SIGTERM, "SIGTERM at the message: exit status %s" % code)
    r.close()


def scenario_failures(media):
    r = Run("unreadable media and an unwritable output: failures leave nothing")
    os.makedirs(os.path.join(r.c, "out"))
    bad = r.write("c/bad.avi", "not a video")
    r.write("c/winpldll/finalvcdpass.ini",
            "0\nC:\\out\\job.mpg\nFALSE\n\nempty||\nFALSE\nAddVideo|C:\\bad.avi|0|2|0\n")
    r.start("all")
    check(r.finish() == 1, "unreadable media: exit status 1")
    r.wait_log(lambda lines: any(l.startswith("main ") for l in lines))
    check(r.notes() == ["main 838 838"], "unreadable media: the end is still reported %s" % r.notes())
    check(os.listdir(os.path.join(r.c, "out")) == [] and os.path.exists(bad), "unreadable media: nothing written or deleted")
    r.write("c/winpldll/finalvcdpass.ini", "0\nC:\\no\\such\\folder\\job.mpg\nFALSE\n\nempty||\nFALSE\nAddBgVideo|%s|0|2|0\n"
            % win(media + "/blue.avi"))
    r.start("all")
    check(r.finish() == 1, "unwritable output: exit status 1")
    check(not os.path.exists(os.path.join(r.c, "no")), "unwritable output: nothing made")
    r.close()


def many_media_job(r, media, lines=30000):
    """A job whose adding alone would outlast WAIT (each clip is probed when
    it is added; distinct names, so nothing can be reused): one media line,
    then a line longer than the reader's 64 KiB read-ahead, then the rest.
    The job file's position passing 64 KiB thus means a clip was added."""
    os.makedirs(os.path.join(r.c, "out"))
    os.makedirs(os.path.join(r.c, "m"))
    text = "0\nC:\\out\\job.mpg\nFALSE\n\nempty||\nFALSE\n"
    for n in range(lines):
        os.symlink(os.path.join(media, "blue.avi"), os.path.join(r.c, "m", "%d.avi" % n))
        text += "AddBgVideo|C:\\m\\%d.avi|0|2|0\n" % n
        if n == 0:
            text += "x" * 70000 + "\n"
    r.write("c/winpldll/finalvcdpass.ini", text)


def job_file_position(pid):
    """Where process pid reads the job file, or -1 when it does not hold it open."""
    try:
        fds = os.listdir("/proc/%d/fd" % pid)
    except OSError:
        return -1
    for fd in fds:
        try:
            if not os.readlink("/proc/%d/fd/%s" % (pid, fd)).endswith("finalvcdpass.ini"):
                continue
            with open("/proc/%d/fdinfo/%s" % (pid, fd)) as f:
                for line in f:
                    if line.startswith("pos:"):
                        return int(line.split()[1])
        except OSError:
            pass
    return -1


def job_file_read_past(pid, offset):
    return job_file_position(pid) > offset


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[-1].split()[0] != "Z"
    except OSError:
        return False


def furthest_read_until_end(pid):
    """The furthest position in the job file seen until process pid ends
    (within WAIT): a job stopped while adding never reads it all."""
    furthest = 0
    end = time.monotonic() + WAIT
    while alive(pid) and time.monotonic() < end:
        furthest = max(furthest, job_file_position(pid))
        time.sleep(0.05)
    return furthest


def wait_for(done):
    end = time.monotonic() + WAIT
    while time.monotonic() < end:
        if done():
            return True
        time.sleep(0.05)
    return False


def check_stopped_while_adding(r, what, furthest, code, want_code):
    """Ended before reading the job's media to their end, the host told,
    nothing written, the user's files kept."""
    size = os.path.getsize(os.path.join(r.c, "winpldll", "finalvcdpass.ini"))
    check(0 <= furthest < size // 2, "%s: stopped while adding (read %d of %d bytes)" % (what, furthest, size))
    check(code == want_code, "%s: exit status %s, not %s" % (what, code, want_code))
    r.wait_log(lambda lines: any(l.startswith("main ") for l in lines))
    check(r.notes() == ["main 100 0"], "%s: host notes %s" % (what, r.notes()))
    check(os.listdir(os.path.join(r.c, "out")) == [], "%s: no output" % what)
    check(os.path.exists(os.path.join(r.c, "winpldll", "finalvcdpass.ini"))
          and len(os.listdir(os.path.join(r.c, "m"))) == 30000, "%s: the job and its media kept" % what)


def scenario_signal_while_adding(media):
    r = Run("SIGTERM while a long job's media are added")
    many_media_job(r, media)
    r.start("all")
    furthest = -1
    if check(wait_for(lambda: job_file_read_past(r.proc.pid, 65536)), "SIGTERM while adding: adding began"):
        r.proc.send_signal(signal.SIGTERM)
        furthest = furthest_read_until_end(r.proc.pid)
    check_stopped_while_adding(r, "SIGTERM while adding", furthest, r.finish(), 128 + signal.SIGTERM)
    r.close()


def scenario_exit_request_while_adding(media):
    r = Run("the host's exit request while a long job's media are added", host_mode="stop-at-once")
    many_media_job(r, media)
    r.start("all")
    furthest = furthest_read_until_end(r.proc.pid)
    check_stopped_while_adding(r, "exit request while adding", furthest, r.finish(), 0)
    check("asked to stop" in r.lines(), "exit request while adding: the host asked")
    r.close()


def scenario_orphan(media):
    """Reelwright started by a parent that then dies (a host killed outright)
    ends too, by the stop a signal takes."""
    r = Run("orphaned: the parent dies while Reelwright adds media")
    many_media_job(r, media)
    parent = subprocess.Popen(["sh", "-c", '"$0" all & echo $!; read line', REELWRIGHT], env=r.env,
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    pid = int(parent.stdout.readline())
    furthest = -1
    if check(wait_for(lambda: job_file_read_past(pid, 65536)), "orphan: adding began"):
        parent.stdin.close()  # the parent's read ends, and so does the parent
        parent.wait(WAIT)
        furthest = furthest_read_until_end(pid)
    check(not alive(pid), "orphan: Reelwright ended after its parent")
    size = os.path.getsize(os.path.join(r.c, "winpldll", "finalvcdpass.ini"))
    check(0 <= furthest < size // 2, "orphan: stopped while adding (read %d of %d bytes)" % (furthest, size))
    r.wait_log(lambda lines: any(l.startswith("main ") for l in lines))
    check(r.notes() == ["main 100 0"], "orphan: host notes %s" % r.notes())
    check(os.listdir(os.path.join(r.c, "out")) == [], "orphan: no output")
    r.close()


def scenario_failure_line(media):
    r = Run("a failed export says why on standard error")
    os.makedirs(os.path.join(r.c, "out"))
    r.write("c/song.mp3", "these are words, not a sound\n")
    r.write("c/winpldll/finalvcdpass.ini", "0\nC:\\out\\job.mpg\nFALSE\n\nempty||\nFALSE\n"
            "AddBgVideo|%s|0|2|0\nAddAudio|C:\\song.mp3|0|2\n" % win(media + "/blue.avi"))
    r.start("all", stderr=subprocess.PIPE)
    try:
        _, err = r.proc.communicate(timeout=WAIT)
    except subprocess.TimeoutExpired:
        r.proc.kill()
        _, err = r.proc.communicate()
    err = err.decode("utf-8", "replace")
    lines = [l for l in err.splitlines() if l.startswith("reelwright: ")]
    check(r.proc.returncode == 1, "failure line: exit status %s" % r.proc.returncode)
    check(len(lines) == 1 and lines[0].startswith("reelwright: export failed: ") and "song.mp3" in lines[0]
          and len(lines[0]) <= 340, "failure line: one line naming the file: %r" % err)
    check(os.listdir(os.path.join(r.c, "out")) == [], "failure line: nothing written")
    r.close()


def main():
    if not os.environ.get("DISPLAY") or not shutil.which("ffmpeg") or not shutil.which("xdotool"):
        print("skipped: needs a display, ffmpeg and xdotool")
        return 77
    media = tempfile.mkdtemp(prefix="reelwright_e2e_media_")
    try:
        make_media(media)
        only = os.environ.get("REELWRIGHT_E2E_ONLY")
        for scenario in (scenario_all, scenario_newone, scenario_plain, scenario_exit_request, scenario_signal,
                         scenario_missing_job, scenario_signal_at_the_message, scenario_failures,
                         scenario_signal_while_adding, scenario_exit_request_while_adding, scenario_orphan,
                         scenario_failure_line):
            if only and only not in scenario.__name__:
                continue
            scenario(media)
    finally:
        shutil.rmtree(media, ignore_errors=True)
    print("%d failures" % len(FAILURES) if FAILURES else "all passed")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
