"""Changing a few cells of one sheet inside an XLSX package, leaving every other part as it was.

Saving a workbook through openpyxl rewrites the whole package and drops what it does not model, the cached
results of formulas among them, so a reader that takes those results (read-workbook) would lose them. The matter
workbook's field table is therefore written here, straight into the sheet's XML: only the cells named change;
other cells, their formulas and cached values, and every other part of the package stay as they were. The
workbook is marked to recalculate when a spreadsheet application next opens it.
"""

from __future__ import annotations

import math
import posixpath
import re
import zipfile
from typing import Any

from lxml import etree
from openpyxl.cell.cell import ILLEGAL_CHARACTERS_RE
from openpyxl.utils import column_index_from_string, get_column_letter

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
_PACKAGE_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
_CONTENT_TYPES = "http://schemas.openxmlformats.org/package/2006/content-types"
_WORKSHEET_REL = _REL + "/worksheet"
_WORKSHEET_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"
_XML_SPACE = "{http://www.w3.org/XML/1998/namespace}space"
_WORKBOOK = "xl/workbook.xml"
_WORKBOOK_RELS = "xl/_rels/workbook.xml.rels"
_CELL_REF = re.compile(r"([A-Z]{1,3})(\d+)")


class PackageError(Exception):
    """The package is not a workbook this module can change."""


def _q(name: str) -> str:
    return f"{{{MAIN}}}{name}"


def _parse(data: bytes) -> etree._Element:
    try:
        return etree.fromstring(data, etree.XMLParser(resolve_entities=False, no_network=True, huge_tree=True))
    except etree.XMLSyntaxError as error:
        raise PackageError(f"unreadable workbook part: {error}") from None


def _serialise(root: etree._Element) -> bytes:
    return etree.tostring(root, xml_declaration=True, encoding="UTF-8", standalone=True)


def _part_of(target: str) -> str:
    return target.lstrip("/") if target.startswith("/") else posixpath.normpath(posixpath.join("xl", target))


class SheetEdit:
    """The cells to write into one sheet: (row, column) -> value; None empties a cell."""

    def __init__(self, title: str, new_sheet: bool = False) -> None:
        self.title = title
        self.new_sheet = new_sheet
        self.cells: dict[tuple[int, int], Any] = {}

    def set(self, row: int, column: int, value: Any) -> None:
        self.cells[(row, column)] = value


def formula_cells(path: str, title: str) -> set[tuple[int, int]]:
    """The (row, column) of every cell of the sheet that holds a formula."""
    with zipfile.ZipFile(path) as package:
        part = _sheet_part(package, _parse(package.read(_WORKBOOK)), title)
        root = _parse(package.read(part))
    found = set()
    for cell in root.iter(_q("c")):
        if cell.find(_q("f")) is not None:
            match = _CELL_REF.fullmatch(cell.get("r", ""))
            if match:
                found.add((int(match.group(2)), column_index_from_string(match.group(1))))
    return found


def _sheet_part(package: zipfile.ZipFile, workbook: etree._Element, title: str) -> str:
    rels = _parse(package.read(_WORKBOOK_RELS))
    targets = {rel.get("Id"): rel.get("Target", "") for rel in rels}
    for sheet in workbook.iter(_q("sheet")):
        if sheet.get("name") == title:
            target = targets.get(sheet.get(f"{{{_REL}}}id"))
            if target:
                return _part_of(target)
    raise PackageError(f"no sheet named {title!r}")


def _set_cell(cell: etree._Element, value: Any) -> None:
    for child in list(cell):
        cell.remove(child)
    cell.attrib.pop("t", None)
    if value is None or (isinstance(value, float) and not math.isfinite(value)):
        return
    if isinstance(value, bool):
        cell.set("t", "b")
        etree.SubElement(cell, _q("v")).text = "1" if value else "0"
    elif isinstance(value, (int, float)):
        etree.SubElement(cell, _q("v")).text = repr(value)
    else:
        cell.set("t", "inlineStr")  # always text: a value beginning with "=" never becomes a formula
        text = etree.SubElement(etree.SubElement(cell, _q("is")), _q("t"))
        text.text = ILLEGAL_CHARACTERS_RE.sub("", str(value))
        text.set(_XML_SPACE, "preserve")


def _child_at(parent: etree._Element, tag: str, attribute: str, index: int, key) -> etree._Element:
    """The child `tag` whose `attribute` gives `index` under `key`, made in order when missing."""
    later = None
    for child in parent.iterchildren(tag):
        position = key(child.get(attribute, ""))
        if position == index:
            return child
        if position is not None and position > index:
            later = child
            break
    made = etree.Element(tag)
    if later is not None:
        later.addprevious(made)
    else:
        parent.append(made)
    return made


def _row_number(text: str) -> int | None:
    return int(text) if text.isdigit() else None


def _column_number(text: str) -> int | None:
    match = _CELL_REF.fullmatch(text)
    return column_index_from_string(match.group(1)) if match else None


def _apply(sheet_xml: bytes, edit: SheetEdit) -> bytes:
    root = _parse(sheet_xml)
    data = root.find(_q("sheetData"))
    if data is None:
        raise PackageError("the sheet has no cell data")
    for (row_number, column), value in sorted(edit.cells.items()):
        row = _child_at(data, _q("row"), "r", row_number, _row_number)
        row.set("r", str(row_number))
        row.attrib.pop("spans", None)  # a hint only; wrong once a cell is added outside it
        cell = _child_at(row, _q("c"), "r", column, _column_number)
        cell.set("r", f"{get_column_letter(column)}{row_number}")
        _set_cell(cell, value)
    dimension = root.find(_q("dimension"))
    if dimension is not None and edit.cells:
        rows = [int(row.get("r")) for row in data.iter(_q("row")) if (row.get("r") or "").isdigit()]
        columns = [c for c in (_column_number(cell.get("r", "")) for cell in data.iter(_q("c"))) if c]
        if rows and columns:
            dimension.set("ref", f"A1:{get_column_letter(max(columns))}{max(rows)}")
    return _serialise(root)


def _add_sheet(parts: dict[str, bytes], workbook: etree._Element, title: str) -> str:
    number = 1
    while f"xl/worksheets/sheet{number}.xml" in parts:
        number += 1
    part = f"xl/worksheets/sheet{number}.xml"
    parts[part] = _serialise(etree.fromstring(f'<worksheet xmlns="{MAIN}"><sheetData/></worksheet>'.encode()))
    rels = _parse(parts[_WORKBOOK_RELS])
    ids = {rel.get("Id") for rel in rels}
    rel_number = len(ids) + 1
    while f"rId{rel_number}" in ids:
        rel_number += 1
    rel_id = f"rId{rel_number}"
    etree.SubElement(rels, f"{{{_PACKAGE_REL}}}Relationship", Id=rel_id, Type=_WORKSHEET_REL,
                     Target=f"/{part}")
    parts[_WORKBOOK_RELS] = _serialise(rels)
    sheets = workbook.find(_q("sheets"))
    sheet_ids = [int(s.get("sheetId")) for s in sheets.iter(_q("sheet")) if (s.get("sheetId") or "").isdigit()]
    sheet = etree.SubElement(sheets, _q("sheet"), name=title, sheetId=str(max(sheet_ids, default=0) + 1))
    sheet.set(f"{{{_REL}}}id", rel_id)
    types = _parse(parts["[Content_Types].xml"])
    etree.SubElement(types, f"{{{_CONTENT_TYPES}}}Override", PartName=f"/{part}", ContentType=_WORKSHEET_TYPE)
    parts["[Content_Types].xml"] = _serialise(types)
    return part


def write_cells(path: str, edit: SheetEdit, target: str) -> None:
    """Writes the package at `path` with `edit` applied to `target`."""
    with zipfile.ZipFile(path) as package:
        infos = package.infolist()
        parts = {info.filename: package.read(info) for info in infos}
    changed: dict[str, bytes] = {}
    workbook = _parse(parts[_WORKBOOK])
    if edit.new_sheet:
        before = set(parts)
        sheet_part = _add_sheet(parts, workbook, edit.title)
        changed.update({name: parts[name] for name in parts if name not in before
                        or name in (_WORKBOOK_RELS, "[Content_Types].xml")})
    else:
        with zipfile.ZipFile(path) as package:
            sheet_part = _sheet_part(package, workbook, edit.title)
    changed[sheet_part] = _apply(parts[sheet_part], edit)
    calc = workbook.find(_q("calcPr"))
    if calc is None:
        calc = etree.SubElement(workbook, _q("calcPr"))
        # calcPr belongs before a few trailing elements; move it there when they exist.
        for name in ("oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes",
                     "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"):
            later = workbook.find(_q(name))
            if later is not None:
                later.addprevious(calc)
                break
    calc.set("fullCalcOnLoad", "1")  # cached results of formulas over the written cells are stale until then
    changed[_WORKBOOK] = _serialise(workbook)
    with zipfile.ZipFile(target, "w") as output:
        for info in infos:
            if info.filename in changed:
                output.writestr(info, changed.pop(info.filename), compress_type=zipfile.ZIP_DEFLATED)
            else:
                output.writestr(info, parts[info.filename])
        for name, data in changed.items():  # parts new to the package
            output.writestr(zipfile.ZipInfo(name, date_time=infos[0].date_time), data,
                            compress_type=zipfile.ZIP_DEFLATED)
