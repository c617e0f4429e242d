#!/usr/bin/env python3
"""Plot a database's timeline: per stream its recorded, missing and damaged time.

    timeline_plot.py DATABASE OUT.png

Prints the check's summary, then draws one row per stream: recorded time in
green, gaps (nothing recorded) in grey and damaged time (recorded, but not
readable back) in red, and saves the picture as a PNG.
"""

from __future__ import annotations

import datetime
import sys
from typing import List, Sequence, Tuple

import matplotlib

matplotlib.use("Agg")  # draws into files; no display needed

import matplotlib.dates as mdates  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402

import merovin  # noqa: E402

# What each kind of time is drawn in, in the order drawn (damage on top).
KINDS: Tuple[Tuple[str, str], ...] = (("recorded", "tab:green"), ("missing", "lightgrey"), ("damaged", "tab:red"))


def spans(ranges: Sequence[merovin.TimeRange]) -> List[Tuple[float, float]]:
    """(start, width) in matplotlib's date numbers; ranges past datetime's years are left out."""
    out: List[Tuple[float, float]] = []
    for r in ranges:
        if r.start is None or r.end is None:
            continue
        start = float(mdates.date2num(r.start))
        out.append((start, max(float(mdates.date2num(r.end)) - start, 0.0)))
    return out


def plot(database: merovin.Database, png: str) -> None:
    timeline = database.timeline()
    streams = timeline.streams
    figure, axes = plt.subplots(figsize=(12, 1.5 + 0.6 * len(streams)))
    for row, stream in enumerate(streams):
        parts = {"recorded": stream.recorded, "missing": stream.gaps, "damaged": stream.damaged}
        for kind, colour in KINDS:
            axes.broken_barh(spans(parts[kind]), (row - 0.35, 0.7), facecolors=colour,
                             label=kind if row == 0 else None)
    axes.set_yticks(range(len(streams)))
    axes.set_yticklabels([s.stream for s in streams], fontsize=8)
    axes.set_ylim(-0.6, len(streams) - 0.4)
    axes.invert_yaxis()
    axes.xaxis_date(tz=datetime.timezone.utc)
    axes.xaxis.set_major_formatter(mdates.ConciseDateFormatter(axes.xaxis.get_major_locator(),
                                                               tz=datetime.timezone.utc))
    axes.set_xlabel("time (UTC)")
    lost = timeline.time_lost.total_seconds()
    axes.set_title(f"{database.root}: {len(streams)} streams, {timeline.bytes_lost} bytes and {lost:g} s lost")
    if streams:
        axes.legend(loc="upper right", fontsize=8)
    figure.autofmt_xdate()
    figure.tight_layout()
    figure.savefig(png, dpi=100)
    plt.close(figure)


def main(argv: Sequence[str]) -> int:
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    database = merovin.open(argv[1])
    summary = database.check().summary
    print(f"{summary.files} files, {summary.bytes} bytes, {summary.blocks} blocks: "
          f"{summary.errors} errors, {summary.warnings} warnings, "
          f"{summary.bytes_lost} bytes and {summary.time_lost.total_seconds():g} s lost")
    plot(database, argv[2])
    print(f"wrote {argv[2]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
