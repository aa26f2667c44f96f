#!/usr/bin/python3
"""Reads lunarcal's 150-year iCalendar file back with a real iCalendar reader
(python3-icalendar) and holds every event against the engine's own numbers
from `lunarcal --dump`. Also: two runs give the same bytes, and bad input
writes nothing and exits 2.

usage: ics_reader_test.py PATH_TO_LUNARCAL
"""
import datetime
import multiprocessing
import os
import subprocess
import sys

from icalendar import Calendar

LUNARCAL = sys.argv[1]
STAMP = 1700000000  # 2023-11-14T22:13:20Z

# The engine's texts, written out here so that the file is checked against
# what a reader should see rather than against the code that wrote it.
MONTHS = ["正月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"]
LEAP_MONTHS = ["闰" + m for m in MONTHS[:10]] + ["闰冬月", "闰腊月"]
NUMERALS = "一二三四五六七八九十"
DAYS = (["初" + n for n in NUMERALS] + ["十" + n for n in NUMERALS[:9]] + ["二十"]
        + ["廿" + n for n in NUMERALS[:9]] + ["三十"])
TERMS = ["小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至",
         "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"]
FESTIVALS = ["春节", "元宵节", "龙抬头", "清明", "端午节", "七夕", "中元节", "中秋节", "重阳节", "冬至",
             "腊八节", "小年", "除夕"]
TERM_FESTIVALS = {4, 10}  # 清明 and 冬至, shown inside their terms' events

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        if len(failures) < 20:
            print("FAIL:", what)


def run(args, epoch=STAMP):
    env = dict(os.environ)
    env["SOURCE_DATE_EPOCH"] = str(epoch)
    return subprocess.run([LUNARCAL] + args, capture_output=True, env=env)


def expected_events():
    """(date, summary, categories) of every event, from the engine's numbers."""
    dump = run(["--dump", "1901-01-01", "2050-12-31"])
    assert dump.returncode == 0, dump.stderr
    events = set()
    for line in dump.stdout.decode().splitlines():
        iso, ly, lm, ld, leap, term, festival = line.split()
        day = datetime.date.fromisoformat(iso)
        lm, ld, leap, term, festival = int(lm), int(ld), leap == "1", int(term), int(festival)
        month = (LEAP_MONTHS if leap else MONTHS)[lm - 1]
        events.add((day, month + DAYS[ld - 1], ("农历",)))
        if term:
            categories = ("节气", "节日") if festival in TERM_FESTIVALS else ("节气",)
            events.add((day, TERMS[term - 1], categories))
        if festival and festival not in TERM_FESTIVALS:
            events.add((day, FESTIVALS[festival - 1], ("节日",)))
    return events


def categories_of(event):
    value = event.get("CATEGORIES")
    cats = value.cats if hasattr(value, "cats") else [value]
    return tuple(str(c) for c in cats)


def read_events(text):
    """Every event of one calendar text, as plain values."""
    rows = []
    for event in Calendar.from_ical(text).walk("VEVENT"):
        rows.append((event.decoded("DTSTART"), event.decoded("DTEND"), event.decoded("DTSTAMP"),
                     str(event.get("UID")), str(event.get("SUMMARY")), categories_of(event),
                     str(event.get("TRANSP"))))
    return rows


def read_in_parallel(text):
    """The reader takes about 0.2 ms an event; the file is read in pieces on
    every core, each piece the file's head, a run of whole events and the end."""
    head_end = text.index("BEGIN:VEVENT\r\n")
    head, body = text[:head_end], text[head_end:-len("END:VCALENDAR\r\n")]
    check(text.endswith("END:VEVENT\r\nEND:VCALENDAR\r\n"), "the calendar closes after its last event")
    pieces = []
    count = 8 * (os.cpu_count() or 1)
    step = len(body) // count + 1
    start = 0
    while start < len(body):
        end = body.find("BEGIN:VEVENT\r\n", start + step)
        end = len(body) if end < 0 else end
        pieces.append(head + body[start:end] + "END:VCALENDAR\r\n")
        start = end
    with multiprocessing.Pool() as pool:
        rows = [row for piece in pool.map(read_events, pieces) for row in piece]
    return Calendar.from_ical(head + "END:VCALENDAR\r\n"), rows


def main():
    first = run(["--ics", "1901-01-01", "2050-12-31"])
    check(first.returncode == 0 and first.stderr == b"", "the export runs cleanly: %r" % first.stderr)
    second = run(["--ics", "1901-01-01", "2050-12-31", "--what", "days,terms,festivals"])
    check(first.stdout == second.stdout, "two runs give the same bytes")
    data = first.stdout

    physical = data.split(b"\r\n")
    check(physical[-1] == b"", "the file ends with CRLF")
    check(all(b"\n" not in l and b"\r" not in l for l in physical), "every line ends with CRLF")
    check(all(len(l) <= 75 for l in physical), "no line passes 75 octets")

    cal, rows = read_in_parallel(data.decode("utf-8"))
    check(str(cal.get("VERSION")) == "2.0", "VERSION")
    check(str(cal.get("X-WR-CALNAME")) == "农历 · 二十四节气 · 传统节日", "X-WR-CALNAME")

    stamp = datetime.datetime.fromtimestamp(STAMP, tz=datetime.timezone.utc)
    uids = set()
    got = set()
    count = 0
    for start, end, dtstamp, uid, summary, categories, transp in rows:
        count += 1
        check(type(start) is datetime.date, "%s: an all-day start" % uid)
        check(end == start + datetime.timedelta(days=1), "%s: ends the next day" % uid)
        check(dtstamp == stamp, "%s: DTSTAMP from SOURCE_DATE_EPOCH" % uid)
        check(transp == "TRANSPARENT", "%s: transparent" % uid)
        check(uid not in uids, "%s: UID once" % uid)
        uids.add(uid)
        got.add((start, summary, categories))

    expected = expected_events()
    check(count == len(expected), "%d events, expected %d" % (count, len(expected)))
    check(count > 59000, "about 60,000 events: %d" % count)
    for missing in sorted(expected - got)[:5]:
        check(False, "missing %s" % (missing,))
    for extra in sorted(got - expected)[:5]:
        check(False, "unexpected %s" % (extra,))

    # Refusals: one line on stderr, status 2, nothing on stdout.
    for args, epoch in [
        (["--ics", "1900-12-31", "1901-01-31"], STAMP),
        (["--ics", "2050-12-01", "2051-01-01"], STAMP),
        (["--ics", "2020-05-02", "2020-05-01"], STAMP),
        (["--ics", "2020-05-01", "2020-05-02", "--what", "days,holidays"], STAMP),
        (["--ics", "2020-05-01", "2020-05-02", "--what", ""], STAMP),
        (["--ics", "2020-05-01", "2020-05-02", "--what"], STAMP),
        (["--ics", "2020-05-01", "2020-05-02"], "yesterday"),
    ]:
        r = run(args, epoch)
        what = " ".join(args) + " SOURCE_DATE_EPOCH=%s" % epoch
        check(r.returncode == 2, "%s: status %d" % (what, r.returncode))
        check(r.stdout == b"", "%s: writes nothing" % what)
        check(r.stderr.count(b"\n") == 1 and r.stderr.startswith(b"lunarcal: "), "%s: one line on stderr" % what)

    if failures:
        print("%d failures" % len(failures))
        return 1
    print("ok: %d events read back" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
