"""Database.chunks() reads what the export takes, and stays safe when shared or left behind."""

import csv
import datetime
import gc
import hashlib
import pathlib
import threading

import pytest

import merovin
from conftest import make_database


def _manifest(folder: pathlib.Path) -> list:
    """The exported chunks of manifest.csv as the fields Database.chunks() gives."""
    with open(folder / "manifest.csv", newline="") as f:
        return [(r["stream"], r["block"], r["file"], int(r["offset"]), int(r["time"]), int(r["uVideoDataSize"]),
                 int(r["uAudioDataSize"]), int(r["uMetaDataSize"]), int(r["uVideoStreamCount"]), r["codec"] or None,
                 r["frameKind"] or None, r["payloadSha256"])
                for r in csv.DictReader(f) if r["status"] == "exported"]


def _fields(c: merovin.Chunk, digest: str) -> tuple:
    return (c.stream, c.block_id, c.file, c.offset, c.time_us, c.video_size, c.audio_size, c.meta_size,
            c.stream_count, c.codec, c.frame_kind, digest)


@pytest.fixture(scope="module")
def misfits(tmp_path_factory: pytest.TempPathFactory) -> pathlib.Path:
    """A chunk whose stream count does not fit its video size (skipped), one whose link does not (taken)."""
    return make_database(tmp_path_factory.mktemp("misfits"), "--streams", "2", "--blocks", "2", "--nodes", "12",
                         "--damage-kind", "data.stream-count", "--damage-kind", "data.next-link", "--seed", "3")


@pytest.mark.parametrize("tree, narrowed", [("damaged", False), ("damaged", True), ("misfits", False)],
                         ids=["damage", "damage, one stream within times", "sizes and links that do not fit"])
def test_chunks_hash_as_the_export_manifest_says(request, tmp_path, tree, narrowed):
    database = merovin.open(request.getfixturevalue(tree))
    choice: dict = {}
    if narrowed:
        times = sorted(c.time_us for c in database.chunks())
        choice = {"stream": database.streams[0].text, "start": times[1], "end": times[-3]}
    summary = database.export(tmp_path / "out", **choice)
    expected = _manifest(tmp_path / "out")
    assert len(expected) == summary.chunks_exported > 3 and summary.chunks_skipped + summary.damaged_ranges > 0

    # Hashed as they come: the payload buffer is read into again.
    assert [_fields(c, hashlib.sha256(c.payload).hexdigest()) for c in database.chunks(**choice)] == expected
    # Every view held: each keeps its own bytes.
    chunks = list(database.chunks(**choice))
    assert all(isinstance(c.payload, memoryview) and c.payload.readonly for c in chunks)
    assert [_fields(c, hashlib.sha256(c.payload).hexdigest()) for c in chunks] == expected
    assert all(c.time is not None and c.time.tzinfo is not None and
               (c.time - merovin._EPOCH) // datetime.timedelta(microseconds=1) == c.time_us for c in chunks)


def test_chunks_raise_value_error_for_bad_choices(damaged):
    database = merovin.open(damaged)
    for kwargs in ({"stream": "not a guid"}, {"start": 10, "end": 5}):
        with pytest.raises(ValueError):
            database.chunks(**kwargs)


def test_a_chunk_iterator_outlives_its_database(damaged):
    expected = [hashlib.sha256(c.payload).hexdigest() for c in merovin.open(damaged).chunks()]
    database = merovin.open(damaged)
    chunks = database.chunks()
    first = next(chunks)
    del database
    gc.collect()
    rest = [hashlib.sha256(c.payload).hexdigest() for c in chunks]
    assert [hashlib.sha256(first.payload).hexdigest(), *rest] == expected
    with pytest.raises(StopIteration):
        next(chunks)


def test_a_database_answers_two_threads_as_it_answers_one(damaged):
    database = merovin.open(damaged)
    expected = {"check": list(database.check()), "timeline": database.timeline(events=True),
                "chunks": [hashlib.sha256(c.payload).hexdigest() for c in database.chunks()]}
    calls = {"check": lambda: list(database.check()), "timeline": lambda: database.timeline(events=True),
             "chunks": lambda: [hashlib.sha256(c.payload).hexdigest() for c in database.chunks()]}
    results: dict = {}
    start = threading.Barrier(len(calls))

    def work(name):
        start.wait()
        results[name] = [calls[name]() for _ in range(3)]

    threads = [threading.Thread(target=work, args=(name,)) for name in calls]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == {name: [answer] * 3 for name, answer in expected.items()}


def test_one_chunk_iterator_shared_by_two_threads_gives_each_chunk_once(damaged):
    database = merovin.open(damaged)
    expected = sorted(hashlib.sha256(c.payload).hexdigest() for c in database.chunks())
    chunks = database.chunks()
    seen: list = [[], []]

    def work(i):
        for c in chunks:
            seen[i].append(hashlib.sha256(c.payload).hexdigest())

    threads = [threading.Thread(target=work, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert sorted(seen[0] + seen[1]) == expected
