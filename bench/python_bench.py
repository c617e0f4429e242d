"""The Python module against the command line and plain Python reading, in one run.

    PYTHONPATH=build/bench/python python3 bench/python_bench.py INDEX_FILE DATABASE [ROUNDS]

INDEX_FILE: an index file of 1,000,000 entries (merovin_bench writes one to
the temporary folder as merovin-bench-entries2-1000000.bdx). DATABASE: a
database of one stream of about 1 GB (merovin_export_bench writes one as
merovin-export-bench/db).

Bars: show(INDEX_FILE).to_pandas() takes at most 2x `merovin-cli show
--format csv` of the same file to /dev/null; iterating the payloads of the
stream with chunks() runs at least at 0.8x the speed of reading its data
files with open(...).read().
"""
import hashlib
import os
import pathlib
import subprocess
import sys
import time

import merovin


def best_of(rounds, work):
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    index, database = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    cli = os.environ.get("MEROVIN_CLI", str(pathlib.Path(merovin.__file__).parents[2] / "src/cli/merovin-cli"))

    def cli_csv():
        with open(os.devnull, "wb") as null:
            subprocess.run([cli, "show", index, "--format", "csv"], stdout=null, check=True)

    csv = best_of(rounds, cli_csv)
    frame = best_of(rounds, lambda: merovin.show(index).to_pandas())
    print(f"cli show --format csv  {csv:7.3f} s")
    print(f"show().to_pandas()     {frame:7.3f} s   ratio {frame / csv:.2f} (target at most 2.00)")

    files = sorted(str(p) for p in pathlib.Path(database).rglob("*.bdt"))
    size = sum(os.path.getsize(f) for f in files)

    def read_files():
        for f in files:
            with open(f, "rb") as handle:
                while handle.read(1 << 20):
                    pass

    def walk_chunks():
        total = 0
        for chunk in merovin.open(database).chunks():
            total += len(chunk.payload)
        return total

    def hash_chunks():
        digest = hashlib.sha256()
        for chunk in merovin.open(database).chunks():
            digest.update(chunk.payload)

    read = best_of(rounds, read_files)
    chunks = best_of(rounds, walk_chunks)
    hashed = best_of(1, hash_chunks)
    mb = size / 1e6
    print(f"open().read()          {read:7.3f} s   {mb / read:8.1f} MB/s ({len(files)} data files, {mb:.0f} MB)")
    print(f"chunks() payloads      {chunks:7.3f} s   {mb / chunks:8.1f} MB/s   speed {read / chunks:.2f} "
          "(target at least 0.80)")
    print(f"chunks() + sha256      {hashed:7.3f} s   {mb / hashed:8.1f} MB/s")


if __name__ == "__main__":
    main()
