"""Reading the exchange files and writing every output atomically: a temporary file in the destination's own
folder, then a rename, so that no reader ever sees a half-written file."""

from __future__ import annotations

import contextlib
import json
import os
import tempfile
from typing import Any, Iterator

from .errors import EngineInputError


def read_json(path: str, what: str) -> Any:
    try:
        with open(path, "r", encoding="utf-8") as handle:
            return json.load(handle)
    except FileNotFoundError:
        raise EngineInputError(f"{what} not found: {path}") from None
    except OSError as error:
        raise EngineInputError(f"Cannot read {what.lower()} {path}: {error.strerror or error}") from None
    except (json.JSONDecodeError, UnicodeDecodeError) as error:
        raise EngineInputError(f"{what} is not valid JSON: {path}: {error}") from None


def read_json_object(path: str, what: str) -> dict[str, Any]:
    value = read_json(path, what)
    if not isinstance(value, dict):
        raise EngineInputError(f"{what} must hold a JSON object: {path}")
    return value


def read_path_list(path: str) -> list[str]:
    value = read_json(path, "Templates file")
    if not isinstance(value, list) or not all(isinstance(item, str) for item in value):
        raise EngineInputError(f"Templates file must hold a JSON array of paths: {path}")
    return value


def _default_mode() -> int:
    mask = os.umask(0)
    os.umask(mask)
    return 0o666 & ~mask


TEMPORARY_PREFIX = ".~vellox-"
TEMPORARY_SUFFIX = ".tmp"
STALE_TEMPORARY_SECONDS = 10 * 60


def temporary_beside(folder: str, extension: str) -> str:
    """A new empty hidden file in `folder` with the permissions a plainly created file would get."""
    handle, temporary = tempfile.mkstemp(prefix=TEMPORARY_PREFIX, suffix=extension + TEMPORARY_SUFFIX, dir=folder)
    os.close(handle)
    os.chmod(temporary, _default_mode())
    return temporary


@contextlib.contextmanager
def atomic_target(final_path: str) -> Iterator[str]:
    """Yields a temporary path beside `final_path`; when the block ends without error the temporary file
    replaces `final_path` (keeping the permissions of the file it replaces), otherwise it is removed."""
    folder = os.path.dirname(final_path) or "."
    temporary = temporary_beside(folder, os.path.splitext(final_path)[1])
    try:
        yield temporary
        with contextlib.suppress(OSError):
            os.chmod(temporary, os.stat(final_path).st_mode & 0o7777)
        os.replace(temporary, final_path)
    finally:
        with contextlib.suppress(FileNotFoundError):
            os.unlink(temporary)


def remove_stale_temporaries(folder: str, now: float | None = None) -> int:
    """Removes the engine's own temporary files in `folder` older than STALE_TEMPORARY_SECONDS: what a run stopped
    by KILL left behind. Younger ones may belong to a run still going. Returns how many were removed."""
    import time
    cutoff = (time.time() if now is None else now) - STALE_TEMPORARY_SECONDS
    removed = 0
    try:
        entries = list(os.scandir(folder))
    except OSError:
        return 0
    for entry in entries:
        if not (entry.name.startswith(TEMPORARY_PREFIX) and entry.name.endswith(TEMPORARY_SUFFIX)):
            continue
        try:
            if entry.is_file(follow_symlinks=False) and entry.stat(follow_symlinks=False).st_mtime < cutoff:
                os.unlink(entry.path)
                removed += 1
        except OSError:
            continue
    return removed


def publish_without_replacing(temporary: str, folder: str, name: str) -> str:
    """Gives the finished temporary file its name in `folder`, never replacing an existing file: when the name
    is taken the next free "name (2).ext", "name (3).ext" ... is used. Returns the path written."""
    stem, extension = os.path.splitext(name)
    for attempt in range(1, 1000):
        candidate = name if attempt == 1 else f"{stem} ({attempt}){extension}"
        path = os.path.join(folder, candidate)
        try:
            os.link(temporary, path)  # atomic, and fails when the name is taken
        except FileExistsError:
            continue
        except OSError:
            # A file system without hard links: check, then rename.
            if os.path.lexists(path):
                continue
            os.replace(temporary, path)
            return path
        os.unlink(temporary)
        return path
    raise FileExistsError(os.path.join(folder, name))


def write_json_atomic(path: str, value: Any) -> None:
    with atomic_target(path) as temporary:
        with open(temporary, "w", encoding="utf-8") as handle:
            json.dump(value, handle, ensure_ascii=False, indent=2)
            handle.write("\n")


_FORBIDDEN_NAME_CHARACTERS = set('/\\\0')


def safe_file_name(name: str) -> str | None:
    """The name when it names a file directly inside a folder; None when it would leave it or is not a name."""
    stripped = name.strip()
    if not stripped or stripped in (".", "..") or stripped.startswith(".") \
            or any(ch in _FORBIDDEN_NAME_CHARACTERS for ch in stripped):
        return None
    return stripped


def inside(folder: str, path: str) -> bool:
    """Whether `path` lies directly or deeper inside `folder`, after resolving symbolic links."""
    real_folder = os.path.realpath(folder)
    real_path = os.path.realpath(path)
    return os.path.commonpath([real_folder, real_path]) == real_folder and real_path != real_folder
