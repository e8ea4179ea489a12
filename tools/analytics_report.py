#!/usr/bin/env python3
"""Reads the game's local event log (analytics.jsonl in the data folder, one JSON object per line)
and prints, per level: starts, completions, failures, completion rate and median score.

    tools/analytics_report.py DATA/analytics.jsonl.1 DATA/analytics.jsonl
    tools/analytics_report.py --day 2025-03-01 DATA/analytics.jsonl
    tools/analytics_report.py --csv DATA/analytics.jsonl > levels.csv

The completion rate is completions over starts (a run left from the menu counts as started, not
finished); the median score is over every end of the level, won or lost. Lines that are not JSON
(a line cut short by a crash) are counted and skipped.
"""

import argparse
import csv
import json
import re
import statistics
import sys


def level_key(name):
    """level_2 before level_10; other names after, by name."""
    match = re.fullmatch(r"level_(\d+)", name)
    return (0, int(match.group(1)), "") if match else (1, 0, name)


def read_events(paths, day):
    events, skipped = [], 0
    for path in paths:
        try:
            handle = open(path, encoding="utf-8", errors="replace")
        except OSError as error:
            print("%s: %s" % (path, error.strerror), file=sys.stderr)
            continue
        with handle:
            for line in handle:
                line = line.strip()
                if not line:
                    continue
                try:
                    event = json.loads(line)
                except ValueError:
                    skipped += 1
                    continue
                if not isinstance(event, dict):
                    skipped += 1
                    continue
                if day and not str(event.get("time", "")).startswith(day):
                    continue
                events.append(event)
    return events, skipped


def summarise(events):
    levels = {}
    for event in events:
        kind, name = event.get("event"), event.get("level")
        if kind not in ("level_start", "level_end") or not isinstance(name, str):
            continue
        level = levels.setdefault(name, {"starts": 0, "completions": 0, "failures": 0, "scores": []})
        if kind == "level_start":
            level["starts"] += 1
            continue
        if event.get("completed") is True:
            level["completions"] += 1
        else:
            level["failures"] += 1
        score = event.get("score")
        if isinstance(score, (int, float)) and not isinstance(score, bool):
            level["scores"].append(score)
    rows = []
    for name in sorted(levels, key=level_key):
        level = levels[name]
        rate = level["completions"] / level["starts"] if level["starts"] else None
        median = statistics.median(level["scores"]) if level["scores"] else None
        rows.append((name, level["starts"], level["completions"], level["failures"], rate, median))
    return rows


def number(value):
    return "" if value is None else ("%g" % value)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="*", default=["analytics.jsonl"],
                        help="event logs, oldest first (default: analytics.jsonl)")
    parser.add_argument("--csv", action="store_true", help="comma-separated values for a spreadsheet")
    parser.add_argument("--day", help="only events of this UTC day (YYYY-MM-DD)")
    args = parser.parse_args(argv)
    if args.day and not re.fullmatch(r"\d{4}-\d{2}-\d{2}", args.day):
        parser.error("--day takes a date like 2025-03-01")

    events, skipped = read_events(args.files, args.day)
    rows = summarise(events)
    if skipped:
        print("skipped %d line(s) that are not JSON events" % skipped, file=sys.stderr)
    if args.csv:
        out = csv.writer(sys.stdout, lineterminator="\n")
        out.writerow(["level", "starts", "completions", "failures", "completion_rate", "median_score"])
        for name, starts, done, failed, rate, median in rows:
            out.writerow([name, starts, done, failed, "" if rate is None else "%.3f" % rate, number(median)])
        return 0
    if not rows:
        print("no level events")
        return 0
    print("%-12s %7s %11s %9s %10s %13s" % ("level", "starts", "completions", "failures", "completion",
                                            "median score"))
    for name, starts, done, failed, rate, median in rows:
        print("%-12s %7d %11d %9d %10s %13s" % (name, starts, done, failed,
                                                "-" if rate is None else "%.0f%%" % (rate * 100),
                                                "-" if median is None else number(median)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
