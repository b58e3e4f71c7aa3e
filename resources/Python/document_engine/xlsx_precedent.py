"""Excel precedents: every text cell (and every header and footer) is its own small template. A cell that holds
nothing but one placeholder takes the value's own type, so a number stays a number the sheet can add up."""

from __future__ import annotations

import os
import re
import zipfile
from typing import Any, Iterator

import openpyxl
from jinja2 import Undefined
from openpyxl.cell.cell import ILLEGAL_CHARACTERS_RE
from openpyxl.utils.exceptions import InvalidFileException

from .context import Branch
from . import limits
from .errors import PrecedentError
from .fieldtypes import cell_number, cell_value, declared_field_types
from .precedent import Completeness, Precedent, TemplateSource
from .templating import MalformedTag, MissingRecorder, STANDARD, make_environment, neutralise_malformed

_HAS_TAG = re.compile(r"\{\{|\{%|\{#")
_SINGLE_PLACEHOLDER = re.compile(r"^\s*\{\{(?P<expr>(?:(?!\}\}|\{\{|\{%).)*)\}\}\s*$", re.DOTALL)
_BARE_KEY = re.compile(r"\s*(?P<key>[A-Za-z_]\w*(?:\.\w+)*)\s*")
_HEADER_FOOTERS = ("oddHeader", "oddFooter", "evenHeader", "evenFooter", "firstHeader", "firstFooter")


def _neutralise_plain(inner: str) -> str:
    return "{% raw %}{{" + inner + "}}{% endraw %}"


def _put_cell(cell, value: Any) -> None:
    """A filled cell keeps being a formula only when its template text was one; a value that begins with "="
    never turns a text cell into a formula."""
    was_formula = isinstance(cell.value, str) and cell.value.lstrip().startswith("=")
    if isinstance(value, str):
        value = ILLEGAL_CHARACTERS_RE.sub("", value)
    cell.value = value
    if isinstance(value, str) and not was_formula:
        cell.data_type = "s"


class _Slot:
    """A place in the workbook that holds template text: a cell or one third of a header or footer."""

    def __init__(self, where: str, get, put, typed: bool) -> None:
        self.where = where
        self.get = get
        self.put = put
        self.typed = typed


class XlsxPrecedent(Precedent):
    extension = ".xlsx"

    def _load(self):
        try:
            keep_vba = os.path.splitext(self.path)[1].lower() == ".xlsm"
            return openpyxl.load_workbook(self.path, keep_vba=keep_vba)
        except (zipfile.BadZipFile, InvalidFileException, KeyError, ValueError) as error:
            raise PrecedentError(f"Not a valid XLSX file: {error}") from error
        except OSError as error:
            raise PrecedentError(f"Cannot read the precedent: {error.strerror or error}") from error

    @staticmethod
    def _slots(workbook) -> Iterator[_Slot]:
        for sheet in workbook.worksheets:
            for row in sheet.iter_rows():
                for cell in row:
                    if isinstance(cell.value, str) and _HAS_TAG.search(cell.value):
                        yield _Slot(f"{sheet.title}!{cell.coordinate}", (lambda c=cell: c.value),
                                    (lambda v, c=cell: _put_cell(c, v)), typed=True)
            for name in _HEADER_FOOTERS:
                header_footer = getattr(sheet, name, None)
                if header_footer is None:
                    continue
                for side in ("left", "center", "right"):
                    part = getattr(header_footer, side, None)
                    if part is not None and isinstance(part.text, str) and _HAS_TAG.search(part.text):
                        yield _Slot(f"{sheet.title} {name} ({side})", (lambda p=part: p.text),
                                    (lambda v, p=part: setattr(p, "text", "" if v is None else str(v))), typed=False)

    def sources(self) -> list[TemplateSource]:
        workbook = self._load()
        return [TemplateSource(where=slot.where, text=slot.get(), neutralise=_neutralise_plain)
                for slot in self._slots(workbook)]

    def render(self, context: Branch, out_path: str) -> Completeness:
        recorder = MissingRecorder()
        env = make_environment(recorder)
        workbook = self._load()
        declared = declared_field_types(self.path)
        malformed: list[MalformedTag] = []
        for slot in list(self._slots(workbook)):
            text, bad = neutralise_malformed(slot.get(), env, STANDARD, _neutralise_plain)
            for tag in bad:
                malformed.append(tag)
            try:
                slot.put(self._fill(env, text, context, typed=slot.typed and not bad, declared=declared))
            except (PrecedentError, MemoryError):
                raise
            except Exception as error:  # Jinja's syntax and runtime errors, sandbox refusals
                message = getattr(error, "message", None) or str(error)
                raise PrecedentError(f"Template error in {slot.where}: {message}") from error
        try:
            workbook.save(out_path)
        except OSError as error:
            raise PrecedentError(f"Cannot write the workbook: {error.strerror or error}") from error
        return Completeness(missing=recorder.keys, malformed=malformed)

    @staticmethod
    def _fill(env, text: str, context: Branch, typed: bool, declared: dict[str, str]) -> Any:
        """The cell's new value. A cell that holds one placeholder and nothing else takes the value's own type;
        text becomes a number when the field is a number (see `cell_number`), so sums over the cell work."""
        single = _SINGLE_PLACEHOLDER.match(text) if typed else None
        if single is not None:
            value = env.compile_expression(single.group("expr"), undefined_to_none=False)(context)
            if isinstance(value, Undefined):
                str(value)  # records the key
                return None
            if isinstance(value, bool) or isinstance(value, (int, float)):
                return cell_value(value)
            if value is None:
                return None
            text_value = limits.check_value(str(value))
            if text_value == "":
                return None
            bare = _BARE_KEY.fullmatch(single.group("expr"))
            number = cell_number(text_value, bare.group("key") if bare else None, declared)
            return text_value if number is None else number
        rendered = env.from_string(text).render(context)
        return rendered if rendered != "" else None
