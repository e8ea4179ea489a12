#!/usr/bin/python3
# The difficulty curve: the bot plays levels 1 to 100 for five seeds at two skills, one process
# per seed and skill playing the levels in turn as a player would, and the win rate, mean score
# and mean payout per level are plotted to docs/difficulty.png with every run in
# docs/difficulty.csv (each row with the run's seed and the seed its level was warmed up with, which
# `wreckway --level-map FILE --level N --seed X` draws). Runs with Debian's interpreter
# (/usr/bin/python3), whose python3-matplotlib scripts/setup-deps installs. Use a release build: the bot plays thousands of frames a level.
#
#   tools/balance/curve.py --wreckway build/release/src/app/wreckway [--levels 1..100]
#       [--seeds 1,2,3,4,5] [--skills 1,0.4] [--jobs 8] [--assets DIR] [--png docs/difficulty.png]
#       [--csv docs/difficulty.csv]
import argparse
import concurrent.futures
import csv
import os
import re
import subprocess
import sys
from collections import defaultdict

LINE = re.compile(
    r'^level (?P<level>\d+) seed (?P<seed>-?\d+): (?P<outcome>won|lost) score=(?P<score>-?\d+) '
    r'mult=(?P<mult>[\d.]+) payout=(?P<payout>-?\d+) time=(?P<time>[\d.]+) catches=(?P<catches>\d+) '
    r'mounts=(?P<mounts>\d+)(?: cause="(?P<cause>.*)")?$')
FIELDS = ['level', 'skill', 'run', 'seed', 'won', 'score', 'mult', 'payout', 'time', 'catches', 'mounts', 'cause']


def parse_range(text):
    first, sep, last = text.partition('..')
    if not sep or not first.isdigit() or not last.isdigit() or int(first) < 1 or int(last) < int(first):
        raise argparse.ArgumentTypeError(f"needs a range of levels like 1..100, not '{text}'")
    return int(first), int(last)


def parse_list(kind):
    def parse(text):
        try:
            values = [kind(v) for v in text.split(',') if v]
        except ValueError:
            raise argparse.ArgumentTypeError(f"needs a comma-separated list, not '{text}'")
        if not values:
            raise argparse.ArgumentTypeError('needs at least one value')
        return values
    return parse


def play(wreckway, assets, first, last, seed, skill):
    """One bot run over the levels; the parsed lines, or an error text."""
    # --levels takes level indices (0 is level 1).
    command = [wreckway, '--headless', '--bot', '--levels', f'{first - 1}..{last - 1}', '--seed', str(seed),
               '--bot-skill', str(skill)]
    if assets:
        command += ['--assets', assets]
    done = subprocess.run(command, capture_output=True, text=True)
    rows = []
    for line in done.stdout.splitlines():
        m = LINE.match(line.strip())
        if not m:
            continue
        rows.append({
            # run: the seed the run was given; seed: the one its level was warmed up with.
            'level': int(m['level']), 'skill': skill, 'run': seed, 'seed': int(m['seed']),
            'won': 1 if m['outcome'] == 'won' else 0, 'score': int(m['score']), 'mult': float(m['mult']),
            'payout': int(m['payout']), 'time': float(m['time']), 'catches': int(m['catches']),
            'mounts': int(m['mounts']), 'cause': m['cause'] or '',
        })
    if done.returncode != 0 or len(rows) != last - first + 1:
        tail = (done.stderr.strip().splitlines() or ['(no output)'])[-1]
        return rows, f'seed {seed} skill {skill}: exit {done.returncode}, {len(rows)} level lines: {tail}'
    return rows, None


def per_level(rows, skill, key):
    sums, counts = defaultdict(float), defaultdict(int)
    for r in rows:
        if r['skill'] == skill:
            sums[r['level']] += r[key]
            counts[r['level']] += 1
    levels = sorted(counts)
    return levels, [sums[l] / counts[l] for l in levels]


def plot(rows, skills, png, seeds):
    try:
        import matplotlib
    except ImportError:
        # Another interpreter on the path (a virtual environment, pyenv) lacks Debian's package.
        sys.exit(f'curve: no matplotlib for {sys.executable}; run the script itself or with /usr/bin/python3 '
                 '(python3-matplotlib, which scripts/setup-deps installs)')
    matplotlib.use('Agg')
    import matplotlib.pyplot as plt

    fig, axes = plt.subplots(3, 1, figsize=(12, 10), sharex=True)
    panels = [('won', 'win rate', lambda v: v * 100.0, '%'), ('score', 'mean score', None, ''),
              ('payout', 'mean payout', None, 'coins')]
    for ax, (key, title, scale, unit) in zip(axes, panels):
        for skill in skills:
            levels, values = per_level(rows, skill, key)
            if scale:
                values = [scale(v) for v in values]
            ax.plot(levels, values, marker='o', markersize=2.5, linewidth=1.2, label=f'bot skill {skill:g}')
        ax.set_ylabel(f'{title} ({unit})' if unit else title)
        ax.grid(True, alpha=0.3)
        ax.legend(loc='best', fontsize=9)
    axes[0].set_ylim(-5, 105)
    if all(r['payout'] == 0 for r in rows):
        axes[2].text(0.5, 0.5, 'payout reads 0 in every run', transform=axes[2].transAxes, ha='center',
                     va='center', color='gray')
    axes[-1].set_xlabel('level')
    fig.suptitle(f'Difficulty curve: the bot over levels {min(r["level"] for r in rows)} to '
                 f'{max(r["level"] for r in rows)}, seeds {",".join(map(str, seeds))}')
    fig.tight_layout()
    fig.savefig(png, dpi=110)


def main():
    parser = argparse.ArgumentParser(description='Plot the difficulty curve from bot runs.')
    parser.add_argument('--wreckway', default='build/release/src/app/wreckway', help='the executable')
    parser.add_argument('--levels', type=parse_range, default=(1, 100), help='levels, from 1 (default 1..100)')
    parser.add_argument('--seeds', type=parse_list(int), default=[1, 2, 3, 4, 5])
    parser.add_argument('--skills', type=parse_list(float), default=[1.0, 0.4])
    parser.add_argument('--assets', help='the asset folder (default: the one the build ships)')
    parser.add_argument('--jobs', type=int, default=max(1, min(10, (os.cpu_count() or 2) - 1)))
    parser.add_argument('--png', default='docs/difficulty.png')
    parser.add_argument('--csv', default='docs/difficulty.csv')
    args = parser.parse_args()
    if not os.access(args.wreckway, os.X_OK):
        sys.exit(f"curve: no executable at '{args.wreckway}' (build the release preset, or pass --wreckway)")
    if any(not 0.0 <= s <= 1.0 for s in args.skills):
        sys.exit('curve: skills go from 0 to 1')

    first, last = args.levels
    rows, problems = [], []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        runs = [pool.submit(play, args.wreckway, args.assets, first, last, seed, skill)
                for skill in args.skills for seed in args.seeds]
        for run in concurrent.futures.as_completed(runs):
            got, problem = run.result()
            rows.extend(got)
            if problem:
                problems.append(problem)
    for p in problems:
        print(f'curve: {p}', file=sys.stderr)
    if not rows:
        sys.exit('curve: no level was played')
    rows.sort(key=lambda r: (r['skill'] * -1, r['run'], r['level']))

    with open(args.csv, 'w', newline='') as f:
        writer = csv.DictWriter(f, fieldnames=FIELDS)
        writer.writeheader()
        writer.writerows(rows)
    plot(rows, args.skills, args.png, args.seeds)

    for skill in args.skills:
        levels, wins = per_level(rows, skill, 'won')
        print(f'skill {skill:g}: {sum(wins) / len(wins) * 100:.0f}% of runs won over {len(levels)} levels; '
              f'levels {levels[0]}-{levels[:5][-1]} {sum(wins[:5]) / max(1, len(wins[:5])) * 100:.0f}%')
        runs = [r for r in rows if r['skill'] == skill]
        # The early levels against the rest, and what the lost runs died of (the numbered copy
        # names folded into their kind: "hit Crate_02 on foot" counts as Crate).
        for label, keep in (('1-39', lambda l: l < 40), ('40+', lambda l: l >= 40)):
            part = [r for r in runs if keep(r['level'])]
            if part:
                print(f'  levels {label}: {sum(r["won"] for r in part)} of {len(part)} runs won')
        causes = defaultdict(int)
        for r in runs:
            if not r['won']:
                m = re.match(r'^hit (.+?)(?:_\d+)* on foot$', r['cause'])
                causes[m[1] if m else r['cause']] += 1
        if causes:
            print('  lost to: ' + ', '.join(f'{k} {v}' for k, v in sorted(causes.items(), key=lambda e: -e[1])))
    print(f'wrote {args.csv} and {args.png} ({len(rows)} runs)')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
