"""The matter workbook `Matter.xlsx`: read-workbook and update-workbook.

Field values live on a sheet named "Matter" as rows of a table whose header row (within the first ten rows)
holds the columns "Key" and "Value", and usually "Label". Other sheets of the workbook are left as they are, so
they can refer to the values with formulas. A value cell that holds a formula is the workbook's own computation
and is never overwritten.
"""

from __future__ import annotations

import datetime as dt
import logging
import math
import os
import zipfile
from dataclasses import dataclass
from typing import Any

import openpyxl
from openpyxl.cell.cell import ILLEGAL_CHARACTERS_RE
from openpyxl.utils.exceptions import InvalidFileException

from .errors import EngineInputError, WorkbookError
from .fieldtypes import cell_value
from .files import atomic_target, read_json_object, write_json_atomic
from .templating import label_for
from .xlsx_package import PackageError, SheetEdit, formula_cells, write_cells

log = logging.getLogger("document_engine")

FIELD_SHEET = "Matter"
_HEADER_SEARCH_ROWS = 10


@dataclass
class FieldTable:
    sheet: Any
    header_row: int
    key_column: int
    value_column: int
    label_column: int | None


def _find_table(sheet) -> FieldTable | None:
    for row in sheet.iter_rows(min_row=1, max_row=_HEADER_SEARCH_ROWS):
        columns: dict[str, int] = {}
        for cell in row:
            if isinstance(cell.value, str):
                columns.setdefault(cell.value.strip().lower(), cell.column)
        if "key" in columns and "value" in columns:
            return FieldTable(sheet, row[0].row, columns["key"], columns["value"],
                              columns.get("label", columns.get("field")))
    return None


def find_field_table(workbook) -> FieldTable | None:
    """The field table: on the sheet "Matter" when it has one, else on the first sheet that has one."""
    sheets = list(workbook.worksheets)
    sheets.sort(key=lambda sheet: 0 if sheet.title == FIELD_SHEET else 1)
    for sheet in sheets:
        table = _find_table(sheet)
        if table is not None:
            return table
    return None


def _rows(table: FieldTable):
    """(key, row number) of every data row with a key, first occurrence of a key only."""
    seen: set[str] = set()
    for row in range(table.header_row + 1, table.sheet.max_row + 1):
        raw = table.sheet.cell(row=row, column=table.key_column).value
        if raw is None:
            continue
        key = str(raw).strip()
        if not key or key in seen:
            continue
        seen.add(key)
        yield key, row


def _json_value(value: Any) -> Any:
    if value is None:
        return None
    if isinstance(value, dt.datetime):
        if value.time() == dt.time(0, 0):
            return value.date().isoformat()
        return value.replace(microsecond=0).isoformat()
    if isinstance(value, (dt.date, dt.time)):
        return value.isoformat()
    if isinstance(value, float) and not math.isfinite(value):
        return None
    if isinstance(value, (str, int, float, bool)):
        return value
    return str(value)


def _load(path: str, for_update: bool):
    if not os.path.isfile(path):
        raise EngineInputError(f"Workbook not found: {path}")
    try:
        if for_update:
            return openpyxl.load_workbook(path, keep_vba=path.lower().endswith(".xlsm"))
        return openpyxl.load_workbook(path, data_only=True, read_only=False)
    except (zipfile.BadZipFile, InvalidFileException, KeyError, ValueError) as error:
        raise EngineInputError(f"Not a valid XLSX workbook: {path}: {error}") from None
    except OSError as error:
        raise EngineInputError(f"Cannot read workbook {path}: {error.strerror or error}") from None


def read_fields(path: str) -> tuple[dict[str, Any], str]:
    workbook = _load(path, for_update=False)
    table = find_field_table(workbook)
    if table is None:
        raise WorkbookError(f"The workbook has no field table (a sheet with 'Key' and 'Value' columns): "
                            f"{os.path.basename(path)}")
    data: dict[str, Any] = {}
    for key, row in _rows(table):
        value = _json_value(table.sheet.cell(row=row, column=table.value_column).value)
        if value is None:
            continue
        data[key] = value
    return data, table.sheet.title


def read_workbook(workbook_path: str, output_path: str) -> int:
    """A workbook that cannot be read (missing, not a workbook, without a field table) is answered with
    "success" false and exit status 0: the application then goes on without the workbook's values."""
    try:
        data, sheet = read_fields(workbook_path)
    except (EngineInputError, WorkbookError) as error:
        write_json_atomic(output_path, {"success": False, "error": str(error)})
        log.warning("Cannot read the workbook: %s", error)
        return 0
    write_json_atomic(output_path, {"success": True, "data": data, "sheet": sheet})
    log.info("Read %d fields from %s", len(data), os.path.basename(workbook_path))
    return 0


def _cell_value(value: Any) -> Any:
    if value is None:
        return None
    if isinstance(value, bool) or isinstance(value, (int, float)):
        return cell_value(value)
    text = ILLEGAL_CHARACTERS_RE.sub("", str(value))
    return text if text.strip() else None


def set_text_safe(cell, value: Any) -> None:
    """Writes a value so that text is always stored as text: a value beginning with "=" never becomes a
    formula the spreadsheet would run."""
    cell.value = value
    if isinstance(value, str):
        cell.data_type = "s"


def update_fields(path: str, context: dict[str, Any]) -> tuple[int, str]:
    """Writes the context's field values into the workbook's field table, changing only those cells inside the
    package (see xlsx_package): other cells keep their formulas and cached results."""
    workbook = _load(path, for_update=True)
    table = find_field_table(workbook)
    if table is None:
        # A workbook without a field table gets one on a sheet of its own.
        title = FIELD_SHEET if FIELD_SHEET not in workbook.sheetnames else "Matter Fields"
        edit = SheetEdit(title, new_sheet=True)
        for column, header in enumerate(("Key", "Label", "Value"), start=1):
            edit.set(1, column, header)
        table = FieldTable(None, 1, 1, 3, 2)
        rows: dict[str, int] = {}
        formulas: set[tuple[int, int]] = set()
    else:
        edit = SheetEdit(table.sheet.title)
        rows = dict(_rows(table))
        formulas = _formula_cells(path, table.sheet.title)
    next_row = _last_used_row(table) + 1
    written = 0
    for key, raw in context.items():
        if key.startswith("_") or isinstance(raw, (list, dict)):
            continue  # private keys of the render context and lists are not field values
        value = _cell_value(raw)
        row = rows.get(key)
        if row is None:
            if value is None:
                continue
            row = next_row
            next_row += 1
            rows[key] = row
            edit.set(row, table.key_column, key)
            if table.label_column is not None:
                edit.set(row, table.label_column, label_for(key))
        if (row, table.value_column) in formulas:
            continue  # the workbook's own computation
        edit.set(row, table.value_column, value)
        written += 1
    try:
        with atomic_target(path) as temporary:
            write_cells(path, edit, temporary)
    except (PackageError, KeyError, zipfile.BadZipFile) as error:
        raise WorkbookError(f"Cannot update workbook {os.path.basename(path)}: {error}") from None
    return written, edit.title


def _last_used_row(table: FieldTable) -> int:
    """The last row of the table with anything in its key, label or value column (a repeated key included), so
    that a new field never lands on a row in use."""
    if table.sheet is None:
        return table.header_row
    columns = [c for c in (table.key_column, table.label_column, table.value_column) if c is not None]
    last = table.header_row
    for row in range(table.header_row + 1, table.sheet.max_row + 1):
        if any(table.sheet.cell(row=row, column=column).value is not None for column in columns):
            last = row
    return last


def _formula_cells(path: str, title: str) -> set[tuple[int, int]]:
    try:
        return formula_cells(path, title)
    except (PackageError, KeyError, zipfile.BadZipFile) as error:
        raise WorkbookError(f"Cannot update workbook {os.path.basename(path)}: {error}") from None


def update_workbook(workbook_path: str, context_path: str, result_path: str) -> int:
    """A workbook that cannot be updated is answered with "success" false and exit status 0, so the application
    reads the engine's reason; a context file it cannot read is bad input (exit status 2)."""
    try:
        context = read_json_object(context_path, "Context file")
    except EngineInputError as error:
        write_json_atomic(result_path, {"success": False, "error": str(error)})
        raise
    try:
        written, sheet = update_fields(workbook_path, context)
    except (EngineInputError, WorkbookError) as error:
        message = str(error)
    except OSError as error:
        message = f"Cannot write workbook {workbook_path}: {error.strerror or error}"
    else:
        message = None
    if message is not None:
        write_json_atomic(result_path, {"success": False, "error": message})
        log.warning("Cannot update the workbook: %s", message)
        return 0
    write_json_atomic(result_path, {"success": True, "fields_updated": written, "sheet": sheet})
    log.info("Wrote %d fields into %s", written, os.path.basename(workbook_path))
    return 0
