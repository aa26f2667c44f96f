#!/usr/bin/env python3
"""lunarcal's cal-style arguments against cal itself:
   lunarcal_cal_forms_test.py LUNARCAL CAL
"lunarcal MONTH YEAR" must lay out the same weeks as "cal MONTH YEAR" and be
the same grid as "lunarcal YYYY-MM"; "lunarcal YEAR" must give the twelve
months of "cal YEAR" in order; what cal refuses as a month or a year,
lunarcal refuses too (status 2, one line on stderr, nothing on stdout).
Prints "ok: ..." when all holds, else the failures, and exits 1."""
import subprocess
import sys

LUNARCAL, CAL = sys.argv[1], sys.argv[2]
failures = []


def run(program, *args):
    p = subprocess.run([program, *args], capture_output=True, text=True, env={'LC_ALL': 'C.UTF-8', 'TZ': 'UTC'})
    return p.returncode, p.stdout, p.stderr


def cal_weeks(month, year):
    """The weeks of cal's month: for each week, the days by weekday column."""
    status, out, _ = run(CAL, str(month), str(year))
    assert status == 0, f'cal {month} {year} failed'
    lines = out.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith('Su Mo'))
    weeks = []
    for line in lines[start + 1:]:
        week = {col: int(line[col * 3:col * 3 + 2]) for col in range(7) if line[col * 3:col * 3 + 2].strip()}
        if week:
            weeks.append(week)
    return weeks


def lunarcal_months(text):
    """The months of lunarcal's output: for each, the weeks by weekday column
    (the grid's cells are 8 columns wide, numbers on every other line)."""
    months = []
    lines = text.split('\n')
    for i, line in enumerate(lines):
        if line.startswith('  日      一'):
            weeks = []
            for numbers in lines[i + 1::2]:
                if not numbers.strip() or numbers.lstrip().startswith('*'):
                    break
                cells = [numbers[col * 8:col * 8 + 8].replace('*', '').strip() for col in range(7)]
                weeks.append({col: int(cell) for col, cell in enumerate(cells) if cell})
            months.append(weeks)
    return months


# MONTH YEAR: cal's weeks, and the grid of the YYYY-MM form.
for month, year in (('2', '2026'), ('02', '2026'), ('12', '1901'), ('1', '2050'), ('9', '1752')):
    status, out, err = run(LUNARCAL, month, year)
    if year == '1752':  # cal's year of the calendar change lies outside lunarcal's tables
        if status != 2 or out or err.count('\n') != 1:
            failures.append(f'lunarcal {month} {year}: status {status}, not a one-line refusal')
        continue
    if status != 0:
        failures.append(f'lunarcal {month} {year}: status {status}: {err.strip()}')
        continue
    if lunarcal_months(out) != [cal_weeks(int(month), int(year))]:
        failures.append(f'lunarcal {month} {year}: the weeks differ from cal {month} {year}')
    _, dashed, _ = run(LUNARCAL, f'{year}-{int(month):02d}')
    if out != dashed:
        failures.append(f'lunarcal {month} {year} is not the grid of lunarcal {year}-{int(month):02d}')

# YEAR: the twelve months in order.
for year in ('2026', '1901', '2050'):
    status, out, err = run(LUNARCAL, year)
    if status != 0:
        failures.append(f'lunarcal {year}: status {status}: {err.strip()}')
        continue
    if lunarcal_months(out) != [cal_weeks(m, int(year)) for m in range(1, 13)]:
        failures.append(f'lunarcal {year}: the months differ from cal {year}')
    months = [run(LUNARCAL, f'{year}-{m:02d}')[1] for m in range(1, 13)]
    if out != '\n'.join(months):
        failures.append(f'lunarcal {year} is not its twelve months one after another')

# What cal refuses, lunarcal refuses.
for args in (('13', '2026'), ('0', '2026'), ('2026', '2'), ('x', '2026'), ('2', 'y')):
    cal_status = run(CAL, *args)[0]
    status, out, err = run(LUNARCAL, *args)
    if cal_status == 0:
        failures.append(f'cal {" ".join(args)} is accepted: the case shows nothing')
    if status != 2 or out or err.count('\n') != 1:
        failures.append(f'lunarcal {" ".join(args)}: status {status}, stdout {out!r}, stderr {err!r}')
# Years outside the tables.
for args in (('2', '1900'), ('2051',), ('1', '2051')):
    status, out, err = run(LUNARCAL, *args)
    if status != 2 or out or 'supported dates' not in err:
        failures.append(f'lunarcal {" ".join(args)}: status {status}, stderr {err!r}')

for f in failures:
    print(f'FAILED: {f}', file=sys.stderr)
if failures:
    sys.exit(1)
print('ok: MONTH YEAR and YEAR as cal takes them')
