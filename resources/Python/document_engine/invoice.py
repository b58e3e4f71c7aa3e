"""generate-invoice: the tax invoice workbook written from the invoice request.

All money is decimal. GST is worked out per line (amount times the rate, rounded to the cent, halves away from
zero), the same way the application records it, so the workbook and the matter's invoice register agree.
"""

from __future__ import annotations

import datetime as dt
import logging
import os
from decimal import ROUND_HALF_UP, Decimal, InvalidOperation
from typing import Any
from zoneinfo import ZoneInfo

import openpyxl
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

from .errors import EngineInputError
from .files import atomic_target, read_json, write_json_atomic
from .workbook import set_text_safe

log = logging.getLogger("document_engine")

BILL_TYPES = ("lump_sum_narrative", "itemised")
_CENT = Decimal("0.01")
_MONEY = '"$"#,##0.00;-"$"#,##0.00'
_SYDNEY = ZoneInfo("Australia/Sydney")


def cents(value: Decimal) -> Decimal:
    return value.quantize(_CENT, rounding=ROUND_HALF_UP)


def _decimal(value: Any, where: str) -> Decimal:
    if isinstance(value, bool) or not isinstance(value, (int, float, str)):
        raise EngineInputError(f"Invoice request: {where} must be a number")
    try:
        number = Decimal(str(value))
    except InvalidOperation:
        raise EngineInputError(f"Invoice request: {where} must be a number") from None
    if not number.is_finite():
        raise EngineInputError(f"Invoice request: {where} must be a number")
    return number


def _text(invoice_spec: dict[str, Any], key: str) -> str:
    value = invoice_spec.get(key)
    if not isinstance(value, str):
        raise EngineInputError(f"Invoice request: \"{key}\" must be text")
    return value


def _lines(invoice_spec: dict[str, Any], key: str) -> list[dict[str, Any]]:
    value = invoice_spec.get(key)
    if not isinstance(value, list):
        raise EngineInputError(f"Invoice request: \"{key}\" must be a list of lines")
    lines = []
    for index, line in enumerate(value):
        where = f"\"{key}\" line {index + 1}"
        if not isinstance(line, dict):
            raise EngineInputError(f"Invoice request: {where} must be an object")
        description = line.get("description")
        if not isinstance(description, str):
            raise EngineInputError(f"Invoice request: {where} needs a text \"description\"")
        if not isinstance(line.get("gst"), bool):
            raise EngineInputError(f"Invoice request: {where} needs a true/false \"gst\"")
        lines.append({"description": description, "amount": cents(_decimal(line.get("amount"), where + " amount")),
                      "gst": line["gst"]})
    return lines


def parse_spec(invoice_spec: dict[str, Any]) -> dict[str, Any]:
    """Checks the request and returns it with decimal amounts."""
    bill_type = invoice_spec.get("bill_type")
    if bill_type not in BILL_TYPES:
        raise EngineInputError(f"Invoice request: \"bill_type\" must be one of {', '.join(BILL_TYPES)}")
    rate = _decimal(invoice_spec.get("gst_rate"), "\"gst_rate\"")
    if rate < 0 or rate > 1:
        raise EngineInputError("Invoice request: \"gst_rate\" must be a fraction between 0 and 1")
    due_days = invoice_spec.get("due_days")
    if isinstance(due_days, bool) or not isinstance(due_days, int) or due_days < 0:
        raise EngineInputError("Invoice request: \"due_days\" must be a whole number of days")
    number = _text(invoice_spec, "invoice_number")
    if not number.strip():
        raise EngineInputError("Invoice request: \"invoice_number\" is empty")
    addressee = invoice_spec.get("client_addressee")
    if not isinstance(addressee, list) or not all(isinstance(line, str) for line in addressee):
        raise EngineInputError("Invoice request: \"client_addressee\" must be a list of text lines")
    payment = invoice_spec.get("payment_details")
    if not isinstance(payment, dict) or not all(isinstance(v, str) for v in payment.values()):
        raise EngineInputError("Invoice request: \"payment_details\" must be an object of text values")
    output = _text(invoice_spec, "output_path")
    return {
        "bill_type": bill_type, "gst_rate": rate, "invoice_number": number,
        "matter_number": _text(invoice_spec, "matter_number"), "due_days": due_days, "re_line": _text(invoice_spec, "re_line"),
        "client_addressee": addressee, "firm_header_block": _text(invoice_spec, "firm_header_block"),
        "payment_details": payment, "client_rights_notice": _text(invoice_spec, "client_rights_notice"),
        "fee_lines": _lines(invoice_spec, "fee_lines"), "disbursements": _lines(invoice_spec, "disbursements"),
        "payment_received": cents(_decimal(invoice_spec.get("payment_received"), "\"payment_received\"")),
        "output_path": output,
    }


def check_output_path(path: str) -> str:
    """The invoice goes to an absolute .xlsx path whose folder exists; the path may not climb out of that
    folder with '..' components."""
    if not path or not os.path.isabs(path):
        raise EngineInputError(f"Invoice output path must be absolute: {path!r}")
    if ".." in path.replace("\\", "/").split("/"):
        raise EngineInputError(f"Refusing invoice output path outside its folder: {path}")
    if not path.lower().endswith(".xlsx"):
        raise EngineInputError(f"Invoice output path must name an .xlsx file: {path}")
    folder = os.path.dirname(path)
    if not os.path.isdir(folder):
        raise EngineInputError(f"Invoice output folder does not exist: {folder}")
    if os.path.islink(path):
        raise EngineInputError(f"Refusing to write the invoice through a symbolic link: {path}")
    return path


def totals(invoice_spec: dict[str, Any]) -> dict[str, Decimal]:
    lines = invoice_spec["fee_lines"] + invoice_spec["disbursements"]
    ex_gst = sum((line["amount"] for line in lines), Decimal("0"))
    gst = sum((cents(line["amount"] * invoice_spec["gst_rate"]) for line in lines if line["gst"]), Decimal("0"))
    total = ex_gst + gst
    return {"ex_gst": ex_gst, "gst": gst, "total": total, "received": invoice_spec["payment_received"],
            "due": cents(total - invoice_spec["payment_received"])}


_BOLD = Font(bold=True)
_TITLE = Font(bold=True, size=16)
_HEAD_FILL = PatternFill("solid", fgColor="DDE3EA")
_RULE = Border(top=Side(style="thin"))
_WRAP = Alignment(wrap_text=True, vertical="top")


_MIN_WIDTH = 12


def _shown_text(cell) -> str:
    if isinstance(cell.value, (Decimal, int, float)) and not isinstance(cell.value, bool):
        return f"-${abs(cell.value):,.2f}" if cell.value < 0 else f"${cell.value:,.2f}"
    return "" if cell.value is None else str(cell.value)


def fit_columns(sheet, columns: str) -> None:
    """Makes each column wide enough for the longest text it shows (labels, amounts as formatted), bold text a
    little wider; merged cells span columns and are left out."""
    merged = {cell for area in sheet.merged_cells.ranges for row in sheet.iter_rows(
        min_row=area.min_row, max_row=area.max_row, min_col=area.min_col, max_col=area.max_col) for cell in row}
    for column in columns:
        width = _MIN_WIDTH
        for cell in sheet[column]:
            if cell in merged:
                continue
            text = _shown_text(cell)
            factor = 1.15 if cell.font is not None and cell.font.b else 1.0
            width = max(width, max((len(line) for line in text.splitlines()), default=0) * factor + 2)
        sheet.column_dimensions[column].width = round(width, 1)


def build_workbook(invoice_spec: dict[str, Any], today: dt.date) -> openpyxl.Workbook:
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    sheet.title = "Tax Invoice"
    sheet.column_dimensions["A"].width = 60
    for column in "BCD":
        sheet.column_dimensions[column].width = 16
    row = 1

    def put(column: str, value: Any, font: Font | None = None, money: bool = False, wrap: bool = False) -> None:
        cell = sheet[f"{column}{row}"]
        set_text_safe(cell, value)
        if font is not None:
            cell.font = font
        if money:
            cell.number_format = _MONEY
        if wrap:
            cell.alignment = _WRAP

    for line in invoice_spec["firm_header_block"].splitlines() or [""]:
        put("A", line)
        row += 1
    row += 1
    put("A", "TAX INVOICE", _TITLE)
    row += 2
    due = today + dt.timedelta(days=invoice_spec["due_days"])
    for label, value in (("Invoice number", invoice_spec["invoice_number"]), ("Date", today.strftime("%d/%m/%Y")),
                         ("Due date", due.strftime("%d/%m/%Y")), ("Matter", invoice_spec["matter_number"])):
        put("C", label, _BOLD)
        put("D", value)
        row += 1
    row += 1
    for line in invoice_spec["client_addressee"]:
        put("A", line)
        row += 1
    row += 1
    if invoice_spec["re_line"].strip():
        put("A", f"Re: {invoice_spec['re_line']}", _BOLD)
        row += 2

    def section(title: str, lines: list[dict[str, Any]]) -> None:
        nonlocal row
        for column, heading in zip("ABCD", (title, "Amount (ex GST)", "GST", "Amount (inc GST)")):
            put(column, heading, _BOLD)
            sheet[f"{column}{row}"].fill = _HEAD_FILL
        row += 1
        for line in lines:
            gst = cents(line["amount"] * invoice_spec["gst_rate"]) if line["gst"] else Decimal("0.00")
            put("A", line["description"], wrap=True)
            put("B", line["amount"], money=True)
            put("C", gst, money=True)
            put("D", line["amount"] + gst, money=True)
            row += 1
        row += 1

    fee_title = "Professional fees" if invoice_spec["bill_type"] == "lump_sum_narrative" else "Professional fees (itemised)"
    section(fee_title, invoice_spec["fee_lines"])
    if invoice_spec["disbursements"]:
        section("Disbursements", invoice_spec["disbursements"])

    figures = totals(invoice_spec)
    for index, (label, value) in enumerate((("Total (ex GST)", figures["ex_gst"]), ("GST", figures["gst"]),
                                            ("Total (inc GST)", figures["total"]),
                                            ("Less payment received", figures["received"]),
                                            ("Amount due", figures["due"]))):
        put("C", label, _BOLD)
        put("D", value, _BOLD if label == "Amount due" else None, money=True)
        if index == 0:
            sheet[f"C{row}"].border = _RULE
            sheet[f"D{row}"].border = _RULE
        row += 1
    row += 1

    payment = invoice_spec["payment_details"]
    put("A", "How to pay", _BOLD)
    row += 1
    for key, label in (("account_name", "Account name"), ("bsb", "BSB"), ("account", "Account number"),
                       ("reference", "Reference")):
        if payment.get(key, "").strip():
            put("A", f"{label}: {payment[key]}")
            row += 1
    for key in ("post", "in_person"):
        if payment.get(key, "").strip():
            put("A", payment[key], wrap=True)
            row += 1
    put("A", f"Payment is due within {invoice_spec['due_days']} days of the date of this invoice.")
    row += 2
    if invoice_spec["client_rights_notice"].strip():
        put("A", "Your rights", _BOLD)
        row += 1
        put("A", invoice_spec["client_rights_notice"], wrap=True)
        sheet.merge_cells(f"A{row}:D{row}")
        sheet.row_dimensions[row].height = 15 * max(3, len(invoice_spec["client_rights_notice"]) // 90 + 1)
    fit_columns(sheet, "BCD")
    sheet.page_setup.paperSize = sheet.PAPERSIZE_A4
    sheet.page_setup.fitToWidth = 1
    sheet.sheet_properties.pageSetUpPr.fitToPage = True
    return workbook


def generate_invoice(spec_path: str, result_path: str, today: dt.date | None = None) -> int:
    try:
        raw = read_json(spec_path, "Invoice file")
        if not isinstance(raw, dict):
            raise EngineInputError(f"Invoice file must hold a JSON object: {spec_path}")
        invoice_spec = parse_spec(raw)
        path = check_output_path(invoice_spec["output_path"])
    except EngineInputError as error:
        write_json_atomic(result_path, {"success": False, "error": str(error)})
        raise
    today = today or dt.datetime.now(_SYDNEY).date()
    workbook = build_workbook(invoice_spec, today)
    try:
        with atomic_target(path) as temporary:
            workbook.save(temporary)
    except OSError as error:
        message = f"Cannot write the invoice {path}: {error.strerror or error}"
        write_json_atomic(result_path, {"success": False, "error": message})
        raise EngineInputError(message) from None
    write_json_atomic(result_path, {"success": True, "path": path})
    log.info("Invoice %s written: %s", invoice_spec["invoice_number"], os.path.basename(path))
    return 0
