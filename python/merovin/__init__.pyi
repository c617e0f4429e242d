import datetime
import os
from dataclasses import dataclass
from typing import Any, Callable, Iterator, NamedTuple, Optional, Sequence, Tuple, Union, overload

PathLike = Union[str, os.PathLike[str]]
Progress = Optional[Callable[[int, int], object]]

class DatabaseError(Exception): ...

class Rows:
    def __len__(self) -> int: ...
    def __getitem__(self, row: int) -> list[str]: ...
    def __iter__(self) -> Iterator[list[str]]: ...

class Table:
    @property
    def path(self) -> str: ...
    @property
    def view(self) -> str: ...
    @property
    def header(self) -> list[tuple[str, str]]: ...
    @property
    def columns(self) -> list[str]: ...
    @property
    def rows(self) -> Rows: ...
    @property
    def messages(self) -> list[str]: ...
    @property
    def problem(self) -> Optional[str]: ...
    def __len__(self) -> int: ...
    def raw(self, row: int) -> Optional[memoryview]: ...
    def offset(self, row: int) -> Optional[int]: ...
    def broken(self, row: int) -> bool: ...
    def to_pandas(self) -> Any: ...

def show(path: PathLike) -> Table: ...
def open(path: PathLike) -> Database: ...

@dataclass(frozen=True)
class Stream:
    text: str
    type: int
    blocks: int

@dataclass(frozen=True)
class Block:
    id: int
    id_text: str
    stream: str
    type: int
    start: Optional[datetime.datetime]
    end: Optional[datetime.datetime]
    start_us: int
    end_us: int
    rec_type: int
    order: int
    flags: int
    schema_offset: int
    index_file: str
    data_file: str
    timeline_file: str

@dataclass(frozen=True)
class Finding:
    severity: str
    check: str
    file: str
    offset: Optional[int]
    block_id: Optional[str]
    message: str
    type: int

@dataclass(frozen=True)
class CheckSummary:
    files: int
    bytes: int
    blocks: int
    errors: int
    warnings: int
    bytes_lost: int
    time_lost: datetime.timedelta
    time_lost_us: int
    infos: int = 0

class CheckReport(Sequence[Finding]):
    findings: Tuple[Finding, ...]
    summary: CheckSummary
    def __init__(self, findings: Sequence[Finding], summary: CheckSummary) -> None: ...
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> Finding: ...
    @overload
    def __getitem__(self, index: slice) -> Tuple[Finding, ...]: ...
    def __iter__(self) -> Iterator[Finding]: ...

@dataclass(frozen=True)
class TimeRange:
    start: Optional[datetime.datetime]
    end: Optional[datetime.datetime]
    start_us: int
    end_us: int
    @property
    def length(self) -> datetime.timedelta: ...

@dataclass(frozen=True)
class DamagedRange(TimeRange):
    reason: str = ""
    block_id: str = ""
    file: str = ""
    offset: Optional[int] = None
    bytes: int = 0

@dataclass(frozen=True)
class Event(TimeRange):
    kind: str = ""
    rec_type: int = 0
    block_id: str = ""

@dataclass(frozen=True)
class StreamTimeline:
    stream: str
    type: int
    first: Optional[datetime.datetime]
    last: Optional[datetime.datetime]
    recorded_total: datetime.timedelta
    gap_total: datetime.timedelta
    blocks: int
    reversed_blocks: int
    recorded: Tuple[TimeRange, ...]
    gaps: Tuple[TimeRange, ...]
    overlaps: Tuple[TimeRange, ...]
    damaged: Tuple[DamagedRange, ...]
    events: Optional[Tuple[Event, ...]]

@dataclass(frozen=True)
class Timeline:
    streams: Tuple[StreamTimeline, ...]
    bytes_lost: int
    time_lost: datetime.timedelta
    unread_types: Tuple[str, ...]

@dataclass(frozen=True)
class ExportSummary:
    files: Tuple[str, ...]
    chunks_exported: int
    chunks_skipped: int
    bytes_exported: int
    damaged_ranges: int
    bytes_lost: int
    time_lost: datetime.timedelta
    problems: int
    @property
    def incomplete(self) -> bool: ...

class Chunk(NamedTuple):
    """A chunk of a block's data file as Database.chunks() reads it: the export's manifest row and its payload."""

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
    """The video, audio and meta bytes as the file holds them: what the export's manifest hashes. Read-only, no copy."""
    @property
    def time(self) -> Optional[datetime.datetime]:
        """The chunk's time in UTC; None past datetime's years."""
        ...

class Database:
    def __init__(self, tree: Any, path: str) -> None: ...
    @property
    def root(self) -> str: ...
    @property
    def types(self) -> Tuple[int, ...]: ...
    @property
    def streams(self) -> Tuple[Stream, ...]: ...
    @property
    def blocks(self) -> Tuple[Block, ...]: ...
    def check(self, progress: Progress = None) -> CheckReport: ...
    def timeline(
        self,
        min_gap: float = 1.0,
        events: bool = False,
        stream: Optional[str] = None,
        start: Union[None, int, datetime.datetime] = None,
        end: Union[None, int, datetime.datetime] = None,
        progress: Progress = None,
    ) -> Timeline: ...
    def chunks(
        self,
        stream: Optional[str] = None,
        start: Union[None, int, datetime.datetime] = None,
        end: Union[None, int, datetime.datetime] = None,
    ) -> Iterator[Chunk]:
        """Iterate over the chunks that export() takes, in its order, each with its payload as a memoryview.

        Reads lazily, one chunk at a time with the GIL released; the iterator
        may outlive the Database and may be shared by threads.
        """
        ...
    def export(
        self,
        outdir: PathLike,
        stream: Optional[str] = None,
        block: Union[None, int, str] = None,
        start: Union[None, int, datetime.datetime] = None,
        end: Union[None, int, datetime.datetime] = None,
        force: bool = False,
        progress: Progress = None,
    ) -> ExportSummary: ...
