"""Merovin's core for scripts and notebooks: read a video recorder's database.

Nothing is ever written into a database. Times are timezone-aware
``datetime`` objects in UTC; every time also comes as whole microseconds
since 1970-01-01 00:00:00 UTC (the ``*_us`` fields), which hold times that
``datetime`` cannot (past the year 9999).

    >>> import merovin
    >>> db = merovin.open("/recordings/Database")
    >>> report = db.check()
    >>> report.summary.errors
    0
    >>> table = merovin.show("/recordings/Database/{...}/Schema/Database.scm")
    >>> table.columns[:3]
"""

from __future__ import annotations

import datetime as _dt
import math as _math
import os as _os
from dataclasses import dataclass as _dataclass
from typing import Any, Callable, Iterator, List, NamedTuple, Optional, Sequence, Tuple, Union

from . import _merovin
from ._merovin import DatabaseError, Rows, Table

__all__ = [
    "show", "open", "Table", "Rows", "Database", "Stream", "Block", "Finding", "CheckSummary", "CheckReport",
    "TimeRange", "DamagedRange", "Event", "StreamTimeline", "Timeline", "ExportSummary", "Chunk", "DatabaseError",
]

PathLike = Union[str, "_os.PathLike[str]"]
Progress = Optional[Callable[[int, int], object]]

_EPOCH = _dt.datetime(1970, 1, 1, tzinfo=_dt.timezone.utc)
_tuple_new = tuple.__new__


def _time(us: Optional[int]) -> Optional[_dt.datetime]:
    """The UTC datetime of a time in microseconds; None past datetime's years."""
    if us is None:
        return None
    try:
        return _EPOCH + _dt.timedelta(microseconds=us)
    except OverflowError:
        return None


def _path(path: PathLike) -> str:
    if not isinstance(path, (str, _os.PathLike)):
        raise TypeError(f"a path is a str or os.PathLike, not {type(path).__name__}")
    text = _os.fspath(path)
    if not isinstance(text, str):
        raise TypeError("a path is text, not bytes")
    return text


def show(path: PathLike) -> Table:
    """Show a database file as ``merovin-cli show PATH`` does; return its two tables.

    The view follows the file's extension (.scm, .lwb, .bdx, .bdt, .btl).
    Raises FileNotFoundError, PermissionError or IsADirectoryError for a path
    that cannot be read, ValueError for one of no view.
    """
    return _merovin._show(_path(path))


def _to_pandas(self: Table) -> Any:
    """The contents list as a pandas DataFrame with typed columns.

    Numbers are integers (nullable ``Int64`` where broken rows give none),
    times are UTC datetimes, ids, names and stream texts are text. Needs
    pandas (Debian ``python3-pandas``).
    """
    import numpy as np
    import pandas as pd

    data = {}
    titles = []
    for index, (title, kind, values, missing) in enumerate(self._typed_columns()):
        titles.append(title)
        if kind == "text":
            data[index] = pd.Series(values, dtype=object)
            continue
        numbers = np.frombuffer(values, dtype=np.int64)
        mask = np.frombuffer(missing, dtype=np.uint8).astype(bool) if missing is not None else None
        if kind == "time":
            stamps = numbers.copy()
            if mask is not None:
                stamps[mask] = np.iinfo(np.int64).min  # NaT
            data[index] = _times(pd, stamps)
        elif mask is not None:
            data[index] = pd.Series(pd.arrays.IntegerArray(numbers.copy(), mask))
        else:
            data[index] = pd.Series(numbers)
    frame = pd.DataFrame(data)
    frame.columns = titles
    return frame


def _times(pd: Any, stamps: Any) -> Any:
    """datetime64[us, UTC] where pandas has it (2.0 on), else pandas' nanoseconds."""
    if int(pd.__version__.split(".")[0]) >= 2:
        return pd.Series(stamps.view("datetime64[us]")).dt.tz_localize("UTC")
    import numpy as np

    # Nanoseconds, worked out in numpy at once (to_datetime with a unit goes
    # value by value): a time that nanoseconds cannot hold is NaT, as
    # to_datetime(errors="coerce") makes it.
    limit = np.iinfo(np.int64).max // 1000
    nanos = np.full_like(stamps, np.iinfo(np.int64).min)
    np.multiply(stamps, 1000, out=nanos, where=(stamps >= -limit) & (stamps <= limit))
    return pd.Series(nanos.view("datetime64[ns]")).dt.tz_localize("UTC")


def _rows_iter(self: Rows) -> Iterator[List[str]]:
    """The rows in order, each formed as it is reached."""
    return (self[i] for i in range(len(self)))


Table.to_pandas = _to_pandas  # type: ignore[attr-defined]
Rows.__iter__ = _rows_iter  # type: ignore[method-assign]


@_dataclass(frozen=True)
class Stream:
    """A recorded stream: its text as the views show it ("{GUID}, N"), its database type and block count."""

    text: str
    type: int
    blocks: int


@_dataclass(frozen=True)
class Block:
    """A block record of a schema file, with its three files' paths."""

    id: int
    """The block id as a 32-bit number."""
    id_text: str
    """The block id as the views and file names write it ("00010002")."""
    stream: str
    type: int
    start: Optional[_dt.datetime]
    end: Optional[_dt.datetime]
    start_us: int
    end_us: int
    rec_type: int
    order: int
    flags: int
    schema_offset: int
    """The record's position in the schema file."""
    index_file: str
    data_file: str
    timeline_file: str


@_dataclass(frozen=True)
class Finding:
    """One fault the check found, as ``merovin-cli check --format json`` gives it."""

    severity: str
    """"error" or "warning"."""
    check: str
    """The check's id ("chain.cycle", say), as ``merovin-cli check --help`` lists them."""
    file: str
    """The file, relative to the database root, with "/" separators."""
    offset: Optional[int]
    block_id: Optional[str]
    message: str
    type: int
    """The database type 1 to 4 of the file; 0 when unknown."""


@_dataclass(frozen=True)
class CheckSummary:
    """What the check read and found; bytes_lost and time_lost as the damage model counts them."""

    files: int
    bytes: int
    blocks: int
    errors: int
    warnings: int
    bytes_lost: int
    time_lost: _dt.timedelta
    time_lost_us: int
    infos: int = 0  # facts that are no fault, such as a block still being written


class CheckReport(Sequence[Finding]):
    """The findings of Database.check(), in the order found, and their summary."""

    def __init__(self, findings: Sequence[Finding], summary: CheckSummary) -> None:
        self.findings: Tuple[Finding, ...] = tuple(findings)
        self.summary = summary

    def __len__(self) -> int:
        return len(self.findings)

    def __getitem__(self, index: Any) -> Any:
        return self.findings[index]

    def __iter__(self) -> Iterator[Finding]:
        return iter(self.findings)

    def __repr__(self) -> str:
        return f"<CheckReport {len(self)} findings, {self.summary.errors} errors, {self.summary.warnings} warnings>"


@_dataclass(frozen=True)
class TimeRange:
    """A stretch of time: start and end as UTC datetimes and in microseconds."""

    start: Optional[_dt.datetime]
    end: Optional[_dt.datetime]
    start_us: int
    end_us: int

    @property
    def length(self) -> _dt.timedelta:
        """end minus start."""
        return _dt.timedelta(microseconds=self.end_us - self.start_us)

    @classmethod
    def _of(cls, start: int, end: int) -> "TimeRange":
        return cls(_time(start), _time(end), start, end)


@_dataclass(frozen=True)
class DamagedRange(TimeRange):
    """Time whose recording cannot be read back, and why."""

    reason: str = ""
    block_id: str = ""
    file: str = ""
    """The data file, relative to the database root."""
    offset: Optional[int] = None
    """The first damaged byte; None when the file is missing or unreadable."""
    bytes: int = 0


@_dataclass(frozen=True)
class Event(TimeRange):
    """An event of the timeline files: motion, alarm, or a kind raw in rec_type."""

    kind: str = ""
    rec_type: int = 0
    block_id: str = ""


@_dataclass(frozen=True)
class StreamTimeline:
    """One stream's timeline, as ``merovin-cli timeline --format json`` gives it."""

    stream: str
    type: int
    first: Optional[_dt.datetime]
    last: Optional[_dt.datetime]
    recorded_total: _dt.timedelta
    gap_total: _dt.timedelta
    blocks: int
    reversed_blocks: int
    recorded: Tuple[TimeRange, ...]
    gaps: Tuple[TimeRange, ...]
    overlaps: Tuple[TimeRange, ...]
    damaged: Tuple[DamagedRange, ...]
    events: Optional[Tuple[Event, ...]]
    """None unless the timeline was asked for events."""


@_dataclass(frozen=True)
class Timeline:
    """Database.timeline(): the streams, and the damage of all of them added up."""

    streams: Tuple[StreamTimeline, ...]
    bytes_lost: int
    time_lost: _dt.timedelta
    unread_types: Tuple[str, ...]
    """Schema files of types that were cut short and so give no streams."""


@_dataclass(frozen=True)
class ExportSummary:
    """What Database.export() wrote and skipped; bytes_lost and time_lost as the check counts them."""

    files: Tuple[str, ...]
    """The files written, in the output folder."""
    chunks_exported: int
    chunks_skipped: int
    bytes_exported: int
    damaged_ranges: int
    bytes_lost: int
    time_lost: _dt.timedelta
    problems: int
    """Chain loops, unreadable files, bad sizes."""

    @property
    def incomplete(self) -> bool:
        """Something asked for was not exported, or a problem was found."""
        return self.chunks_skipped > 0 or self.damaged_ranges > 0 or self.problems > 0


class Chunk(NamedTuple):
    """A chunk of a block's data file as Database.chunks() reads it: the export's manifest row and its payload.

    A named tuple, made cheaply for each chunk; ``time`` is worked out when asked for.
    """

    stream: str
    """The stream's text, as the views show it ("{GUID}, N")."""
    type: int
    """The database type 1 to 4."""
    block_id: str
    """The block id as the views and file names write it ("00010002")."""
    file: str
    """The data file, relative to the database root, with "/" separators."""
    offset: int
    """The chunk node's position in the data file."""
    time_us: int
    """The chunk's time in microseconds since 1970 UTC."""
    video_size: int
    """uVideoDataSize: the stream infos and the video frame."""
    audio_size: int
    meta_size: int
    stream_count: int
    """uVideoStreamCount: the stream infos in front of the frame."""
    codec: Optional[str]
    """The codec's four characters ("H264"), from the first stream info; None without one."""
    frame_kind: Optional[str]
    """"I", "P", "B" (or the EncType number) of the first stream info; None without one."""
    payload: memoryview
    """The video (stream infos and frame), audio and meta bytes as the file holds them, one behind the other:
    the bytes the export's manifest gives the SHA-256 of. A read-only view of the core's buffer, no copy."""

    @property
    def time(self) -> Optional[_dt.datetime]:
        """The chunk's time in UTC; None past datetime's years."""
        return _time(self.time_us)


class _Chunks(Iterator[Chunk]):
    """The iterator of Database.chunks(); several threads may share it, each chunk goes to one of them."""

    def __init__(self, core: Any) -> None:
        self._core = core

    def __next__(self) -> Chunk:
        return _tuple_new(Chunk, next(self._core))


def _micros(value: Union[None, int, float, _dt.datetime], default: int, name: str) -> int:
    if value is None:
        return default
    if isinstance(value, _dt.datetime):
        if value.tzinfo is None:
            raise ValueError(f"{name}: a naive datetime is ambiguous; give it a tzinfo")
        return (value - _EPOCH) // _dt.timedelta(microseconds=1)
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name}: a datetime or microseconds since 1970 UTC, not {type(value).__name__}")
    return value


def _stream_timeline(d: Any) -> StreamTimeline:
    ranges = lambda key: tuple(TimeRange._of(s, e) for s, e in d[key])  # noqa: E731
    events = d["events"]
    return StreamTimeline(
        stream=d["stream"], type=d["type"], first=_time(d["first"]), last=_time(d["last"]),
        recorded_total=_dt.timedelta(microseconds=d["recorded_total"]),
        gap_total=_dt.timedelta(microseconds=d["gap_total"]), blocks=d["blocks"],
        reversed_blocks=d["reversed_blocks"], recorded=ranges("recorded"), gaps=ranges("gaps"),
        overlaps=ranges("overlaps"),
        damaged=tuple(DamagedRange(_time(s), _time(e), s, e, reason, block, file, offset, lost)
                      for s, e, reason, block, file, offset, lost in d["damaged"]),
        events=None if events is None else tuple(
            Event(_time(s), _time(e), s, e, kind, rec, block) for s, e, kind, rec, block in events))


class Database:
    """A database tree opened by merovin.open(path): one or more database types under one root.

    It only reads, and may be used from several threads at once.
    """

    def __init__(self, tree: Any, path: str) -> None:
        self._tree = tree
        self._path = path

    @property
    def root(self) -> str:
        """The folder above "Database": what the findings' and ranges' file paths are relative to."""
        return str(self._tree.root)

    @property
    def types(self) -> Tuple[int, ...]:
        """The database types 1 to 4 of the tree read at the path (0: a type folder of another name)."""
        return tuple(self._tree.types)

    @property
    def streams(self) -> Tuple[Stream, ...]:
        """The recorded streams of the schema files, type after type, in the order of their texts."""
        return tuple(Stream(*s) for s in self._tree.streams())

    @property
    def blocks(self) -> Tuple[Block, ...]:
        """Every block record of the schema files, in file order, type after type."""
        return tuple(
            Block(i, text, stream, type_, _time(start), _time(end), start, end, rec, order, flags, offset, *files)
            for i, text, stream, type_, start, end, rec, order, flags, offset, files in self._tree.blocks())

    def check(self, progress: Progress = None) -> CheckReport:
        """Check the whole database as ``merovin-cli check`` does: every file read, one finding per fault.

        progress, if given, is called as progress(blocks_done, blocks_total)
        after each block; an exception it raises (and Ctrl-C) stops the check
        and is raised here. The GIL is released while the check runs.
        """
        findings, s = self._tree.check(progress)
        summary = CheckSummary(s["files"], s["bytes"], s["blocks"], s["errors"], s["warnings"], s["bytes_lost"],
                               _dt.timedelta(microseconds=s["time_lost"]), s["time_lost"], s["infos"])
        return CheckReport([Finding(*f) for f in findings], summary)

    def timeline(self, min_gap: float = 1.0, events: bool = False, stream: Optional[str] = None,
                 start: Union[None, int, _dt.datetime] = None, end: Union[None, int, _dt.datetime] = None,
                 progress: Progress = None) -> Timeline:
        """Per stream: recorded time, gaps, overlaps, damaged time and (events=True) events.

        As ``merovin-cli timeline``: a pause longer than min_gap seconds is a
        gap; stream keeps only streams whose text holds it (letter case
        ignored); start and end (aware datetimes, or microseconds since 1970
        UTC) keep what lies within them. progress and Ctrl-C as for check().
        Raises ValueError for a negative min_gap or an end before the start,
        DatabaseError when the schema file is cut short.
        """
        if isinstance(min_gap, bool) or not isinstance(min_gap, (int, float)):
            raise TypeError("min_gap is a number of seconds")
        if not _math.isfinite(min_gap) or min_gap < 0:
            raise ValueError("min_gap must be a finite number of seconds, not negative")
        lo, hi = -(2**63), 2**63 - 1
        streams, s = self._tree.timeline(round(min_gap * 1_000_000), bool(events), stream or "",
                                         _micros(start, lo, "start"), _micros(end, hi, "end"), progress)
        return Timeline(tuple(_stream_timeline(d) for d in streams), s["bytes_lost"],
                        _dt.timedelta(microseconds=s["time_lost"]), tuple(s["unread_types"]))

    def export(self, outdir: PathLike, stream: Optional[str] = None, block: Union[None, int, str] = None,
               start: Union[None, int, _dt.datetime] = None, end: Union[None, int, _dt.datetime] = None,
               force: bool = False, progress: Progress = None) -> ExportSummary:
        """Export the recorded footage into outdir as ``merovin-cli export PATH OUTDIR`` does.

        Per stream the video frames, audio and meta payloads in chain order,
        with manifest.csv, report.txt and SHA256SUMS. stream: a stream's GUID
        (every index) or "{GUID}, N"; block: one block (an int, or its id as
        the views write it); start and end: chunk times (aware datetimes or
        microseconds since 1970 UTC), both included; force: write into a
        folder that is not empty. progress(bytes_done, bytes_total) and
        Ctrl-C as for check(). Raises FileExistsError for a folder that holds
        files (without force), ValueError when nothing matches or outdir lies
        inside the database, DatabaseError when no database is found.
        """
        s = _merovin._export(self._path, _path(outdir), stream or "", block,
                             None if start is None else _micros(start, 0, "start"),
                             None if end is None else _micros(end, 0, "end"), bool(force), progress)
        return ExportSummary(tuple(s["files"]), s["chunks_exported"], s["chunks_skipped"], s["bytes_exported"],
                             s["damaged_ranges"], s["bytes_lost"], _dt.timedelta(microseconds=s["time_lost"]),
                             s["problems"])

    def chunks(self, stream: Optional[str] = None, start: Union[None, int, _dt.datetime] = None,
               end: Union[None, int, _dt.datetime] = None) -> Iterator[Chunk]:
        """Iterate over the chunks that export() takes, in its order, each with its payload.

        Stream after stream (type after type), each stream's blocks in chain
        order, each data file's whole chunks as its chunk walk meets them;
        damage is passed over as the check's damage model does, and a chunk
        whose sizes do not fit is skipped as the export skips it. stream,
        start and end choose as for export(). The files are read lazily, one
        chunk at a time with the GIL released; each payload is a read-only
        memoryview of the chunk's bytes, without a copy. The iterator keeps
        what it reads alive: it may outlive this Database. Raises ValueError
        for a stream text that names no stream or an end before the start.
        """
        lo = None if start is None else _micros(start, 0, "start")
        hi = None if end is None else _micros(end, 0, "end")
        return _Chunks(_merovin._chunks(self._tree, stream or "", lo, hi))

    def __repr__(self) -> str:
        return f"<merovin.Database root={self.root!r} types={list(self.types)}>"


def open(path: PathLike) -> Database:  # noqa: A001 - merovin.open, as sqlite3.connect or h5py.File
    """Open the database at any path inside its tree, as the CLI's check, timeline and export take it.

    A database file, a type folder, the Database folder or the folder above
    it: the root and the Database folder give every type of the tree, a path
    inside a type folder that type alone. Raises FileNotFoundError or
    PermissionError for a path that cannot be looked at, DatabaseError when
    no database is found there.
    """
    text = _path(path)
    return Database(_merovin._open(text), text)
