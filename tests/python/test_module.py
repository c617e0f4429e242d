"""The module merovin gives the command line's answers on the same databases."""

import errno
import os
import pathlib
import threading

import pytest

import merovin
from conftest import make_database, run_cli


def kind_files(root: pathlib.Path) -> dict:
    """One file of each kind of the tree, by extension."""
    files = {}
    for path in sorted(root.rglob("*")):
        ext = path.suffix.lower()
        if path.is_file() and ext in (".scm", ".lbk", ".bdx", ".bdt", ".btl"):
            files.setdefault(ext, path)
    return files


def test_check_findings_and_summary_equal_the_cli(damaged):
    cli = run_cli("check", str(damaged))
    report = merovin.open(damaged).check()

    assert cli["findings"], "the damaged database must give findings"
    assert [{"severity": f.severity, "check": f.check, "file": f.file, "offset": f.offset,
             "blockId": f.block_id, "message": f.message} for f in report] == cli["findings"]
    s = report.summary
    assert {"files": s.files, "bytes": s.bytes, "blocks": s.blocks, "errors": s.errors, "warnings": s.warnings,
            "infos": s.infos, "bytesLost": s.bytes_lost, "timeLost": s.time_lost_us} == {
        k: v for k, v in cli["summary"].items() if k != "timeLostText"}


def _range(r):
    return {"start": r.start_us, "end": r.end_us, "length": r.end_us - r.start_us}


def test_timeline_equals_the_cli(damaged):
    cli = run_cli("timeline", str(damaged), "--events", "--min-gap", "1.5")
    line = merovin.open(damaged).timeline(min_gap=1.5, events=True)

    assert len(line.streams) == len(cli["streams"]) == 2
    for mine, theirs in zip(line.streams, cli["streams"]):
        assert mine.stream == theirs["stream"]
        assert mine.first == merovin._time(theirs["first"]) and mine.first.tzinfo is not None
        assert mine.recorded_total.total_seconds() * 1e6 == theirs["recordedTotal"]
        assert mine.blocks == theirs["blocks"]
        for key in ("recorded", "gaps", "overlaps"):
            assert [_range(r) for r in getattr(mine, key)] == [
                {k: r[k] for k in ("start", "end", "length")} for r in theirs[key]]
        assert [dict(_range(d), reason=d.reason, blockId=d.block_id, file=d.file, offset=d.offset, bytes=d.bytes)
                for d in mine.damaged] == [{k: d[k] for k in ("start", "end", "length", "reason", "blockId", "file",
                                                              "offset", "bytes")} for d in theirs["damaged"]]
        assert [dict(_range(e), kind=e.kind, recType=e.rec_type, blockId=e.block_id) for e in mine.events] == [
            {k: e[k] for k in ("start", "end", "length", "kind", "recType", "blockId")} for e in theirs["events"]]
    assert any(s.gaps for s in line.streams) and any(s.damaged for s in line.streams)
    assert (line.bytes_lost, line.time_lost.total_seconds() * 1e6) == (
        cli["summary"]["bytesLost"], cli["summary"]["timeLost"])


@pytest.mark.parametrize("ext", [".scm", ".lbk", ".bdx", ".bdt", ".btl"])
def test_show_equals_the_cli_for_each_file_kind(damaged, ext):
    path = kind_files(damaged)[ext]
    cli = run_cli("show", str(path))
    table = merovin.show(path)

    assert table.view == cli["view"]
    assert [list(pair) for pair in table.header] == cli["header"]["rows"]
    assert table.columns == [c["title"] for c in cli["contents"]["columns"]]
    assert list(table.rows) == cli["contents"]["rows"]
    assert len(table) == len(cli["contents"]["rows"]) > 0
    assert table.messages == cli["messages"]


def test_raw_lends_the_record_bytes_as_the_file_holds_them(damaged):
    path = kind_files(damaged)[".bdx"]
    table = merovin.show(path)
    data = path.read_bytes()
    raw = table.raw(-1)
    del table  # the view keeps the table alive
    assert isinstance(raw, memoryview) and raw.readonly
    offset = merovin.show(path).offset(-1)
    assert bytes(raw) == data[offset:offset + len(raw)]


def test_to_pandas_types_numbers_times_and_ids(damaged):
    pd = pytest.importorskip("pandas")
    table = merovin.show(kind_files(damaged)[".scm"])
    frame = table.to_pandas()

    assert list(frame.columns) == table.columns and len(frame) == len(table)
    for c, title in enumerate(table.columns):
        column = frame[title]
        cells = [row[c] for row in table.rows]
        if pd.api.types.is_datetime64_any_dtype(column):
            assert str(column.dt.tz) == "UTC"
            assert [t.strftime("%Y/%m/%d %H:%M:%S") for t in column] == [cell[:19] for cell in cells]
        elif pd.api.types.is_integer_dtype(column):
            assert [int(v) for v in column] == [int(cell.replace(",", ""), 0) for cell in cells]
        else:
            assert list(column) == cells
    kinds = {str(frame[t].dtype)[:10] for t in table.columns}
    assert {"int64", "datetime64", "object"} <= kinds


def test_errors_raise_python_exceptions(tmp_path):
    (tmp_path / "notes.txt").write_text("x")
    (tmp_path / "folder.bdx").mkdir()
    cases = [
        (lambda: merovin.show(tmp_path / "missing.scm"), FileNotFoundError),
        (lambda: merovin.show(tmp_path / "folder.bdx"), IsADirectoryError),
        (lambda: merovin.show(tmp_path / "notes.txt"), ValueError),
        (lambda: merovin.open(tmp_path / "missing"), FileNotFoundError),
        (lambda: merovin.open(tmp_path), merovin.DatabaseError),
        (lambda: merovin.show(42), TypeError),
    ]
    for call, error in cases:
        with pytest.raises(error):
            call()
    with pytest.raises(FileNotFoundError) as missing:
        merovin.show(tmp_path / "missing.scm")
    assert missing.value.errno == errno.ENOENT and missing.value.filename == str(tmp_path / "missing.scm")


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads every file")
def test_an_unreadable_file_raises_permission_error(damaged, tmp_path):
    locked = tmp_path / "locked.scm"
    locked.write_bytes(kind_files(damaged)[".scm"].read_bytes())
    locked.chmod(0)
    with pytest.raises(PermissionError):
        merovin.show(locked)


def test_bad_arguments_raise_value_error(damaged):
    database = merovin.open(damaged)
    for kwargs in ({"min_gap": -1}, {"min_gap": float("nan")}, {"start": 10, "end": 5}):
        with pytest.raises(ValueError):
            database.timeline(**kwargs)


def test_progress_reports_and_its_exception_stops_the_check(damaged):
    database = merovin.open(damaged)
    seen = []
    database.check(progress=lambda done, total: seen.append((done, total)))
    assert seen and seen[-1][0] == seen[-1][1] == len(database.blocks)

    def stop(done, total):
        raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        database.check(progress=stop)


def test_a_database_serves_two_threads_at_once(damaged):
    database = merovin.open(damaged)
    expected = list(database.check())
    results = [None, None]

    def work(i):
        results[i] = list(database.check())

    threads = [threading.Thread(target=work, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [expected, expected]


def test_open_takes_any_path_inside_the_tree(damaged):
    whole = merovin.open(damaged)
    scm = kind_files(damaged)[".scm"]
    assert merovin.open(scm).root == whole.root == str(damaged)
    assert {s.text for s in whole.streams} == {b.stream for b in whole.blocks}
    assert all(os.path.exists(b.data_file) for b in whole.blocks[:1])


def _sums(folder: pathlib.Path) -> dict:
    """SHA256SUMS as {file: hash}, without the report, which names the folder written."""
    lines = (folder / "SHA256SUMS").read_text().splitlines()
    sums = {name.lstrip("*"): digest for digest, name in (line.split(maxsplit=1) for line in lines)}
    sums.pop("report.txt", None)
    return sums


def test_export_writes_what_the_cli_writes(damaged, tmp_path):
    cli = run_cli("export", str(damaged), str(tmp_path / "cli"))
    summary = merovin.open(damaged).export(tmp_path / "module")

    assert _sums(tmp_path / "module") == _sums(tmp_path / "cli") and len(_sums(tmp_path / "cli")) > 2
    assert list(summary.files) == cli["files"]
    assert (summary.chunks_exported, summary.bytes_lost, summary.damaged_ranges) == (
        cli["summary"]["chunksExported"], cli["summary"]["bytesLost"], cli["summary"]["damagedRanges"])
    assert summary.incomplete
    with pytest.raises(FileExistsError):
        merovin.open(damaged).export(tmp_path / "module")
    with pytest.raises(ValueError):
        merovin.open(damaged).export(tmp_path / "other", block="not a block")
