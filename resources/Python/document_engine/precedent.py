"""What every precedent format offers the subcommands: its template sources for scanning and validation, and a
render into a file, with a report of how complete the rendered document is."""

from __future__ import annotations

import importlib
import os
from dataclasses import dataclass, field
from typing import Any, Callable

from .context import Branch
from .errors import PrecedentError
from .templating import STANDARD, EngineEnvironment, MalformedTag, Syntax


@dataclass
class TemplateSource:
    """One piece of a precedent as Jinja reads it (a document part, a cell, the whole RTF text)."""

    where: str                                  # "body", "header", "Sheet1!B4", ... ("" when the file is one piece)
    text: str
    syntax: Syntax = STANDARD
    neutralise: Callable[[str], str] = lambda inner: "{% raw %}{{" + inner + "}}{% endraw %}"
    line_offset: int = 0                        # subtracted from Jinja's line numbers (DOCX: line 1 precedes paragraph 1)
    make_env: Callable[[], EngineEnvironment] | None = None

    def line(self, jinja_line: int | None) -> int:
        return max((jinja_line or 1) - self.line_offset, 1)


@dataclass
class Dropped:
    paragraph_idx: int
    anchor: str


@dataclass
class Completeness:
    dropped: list[Dropped] = field(default_factory=list)
    missing: list[str] = field(default_factory=list)
    malformed: list[MalformedTag] = field(default_factory=list)

    def as_json(self) -> dict[str, Any]:
        seen: set[str] = set()
        malformed = []
        for tag in self.malformed:
            if tag.key not in seen:
                seen.add(tag.key)
                malformed.append({"key": tag.key})
        return {
            "complete": not (self.dropped or self.missing or self.malformed),
            "dropped_paragraphs": [{"paragraph_idx": d.paragraph_idx, "anchor": d.anchor} for d in self.dropped],
            "missing_fields": [{"key": key} for key in self.missing],
            "malformed_tags": malformed,
        }


class Precedent:
    """Base of the three formats."""

    extension = ""

    def __init__(self, path: str) -> None:
        self.path = path

    def sources(self) -> list[TemplateSource]:
        raise NotImplementedError

    def render(self, context: Branch, out_path: str) -> Completeness:
        raise NotImplementedError


FILLABLE_EXTENSIONS = (".docx", ".xlsx", ".xlsm", ".rtf")
_KINDS = {".docx": (".docx_precedent", "DocxPrecedent"), ".xlsx": (".xlsx_precedent", "XlsxPrecedent"),
          ".xlsm": (".xlsx_precedent", "XlsxPrecedent"), ".rtf": (".rtf_precedent", "RtfPrecedent")}


def open_precedent(path: str) -> Precedent:
    """Opens a precedent by its extension; fails with a `PrecedentError` for a missing, unreadable or
    unsupported file."""
    extension = os.path.splitext(path)[1].lower()
    kind = _KINDS.get(extension)
    if kind is None:
        raise PrecedentError(f"Unsupported precedent type '{extension or os.path.basename(path)}'; "
                             "only .docx, .xlsx and .rtf precedents can be filled")
    if not os.path.isfile(path):
        raise PrecedentError(f"Precedent not found: {path}")
    if not os.access(path, os.R_OK):
        raise PrecedentError(f"Precedent is not readable: {path}")
    # Each format's module is imported when a precedent of that format is first opened: the workbook one
    # brings openpyxl, which a run over Word precedents never needs.
    module_name, class_name = kind
    module = importlib.import_module(module_name, __package__)
    return getattr(module, class_name)(path)
