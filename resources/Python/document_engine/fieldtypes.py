"""The field types a template pack declares, and the rule that turns a filled value into a spreadsheet number.

A pack keeps its precedents below the folder that holds its `matter.json`; the engine looks for that file in
the precedent's own folder and the few folders above it. Every object of `matter.json` with a text "key" and a
text "type" declares a field (form blocks and hidden fields alike).
"""

from __future__ import annotations

import json
import logging
import os
import re
from typing import Any

log = logging.getLogger("document_engine")

TEMPLATE_FILE = "matter.json"
NUMBER_TYPES = frozenset({"number", "currency"})
_SEARCH_LEVELS = 4
_MAX_TEMPLATE_BYTES = 5 * 1024 * 1024

# Text that is a number as it stands: no leading zero before the digits (a phone number or postcode keeps it).
_PLAIN_NUMBER = re.compile(r"-?(?:0|[1-9]\d*)(?:\.\d+)?")
# What a person types in a number or money field: "$", thousands separators, blanks around.
_TYPED_NUMBER = re.compile(r"(?P<sign>-?)\s*\$?\s*(?P<sign2>-?)(?P<digits>\d{1,3}(?:,\d{3})+|\d+)(?P<fraction>\.\d+)?")
# The significant digits a spreadsheet keeps of a number: a longer one (a reference, an account number) is changed
# by it, and one past the range of its numbers cannot be stored at all, so such a value is written as text.
SPREADSHEET_DIGITS = 15
# Words of a key that name an identifier, not a quantity, when the pack declares no type.
_IDENTIFIER_WORDS = frozenset({"postcode", "phone", "mobile", "fax", "tel", "telephone", "abn", "acn", "bsb",
                               "account", "tfn", "number", "no", "id", "reference", "ref", "code", "pin", "lot",
                               "folio", "plan", "volume"})


def find_template_file(precedent_path: str) -> str | None:
    folder = os.path.dirname(os.path.abspath(precedent_path))
    for _ in range(_SEARCH_LEVELS):
        candidate = os.path.join(folder, TEMPLATE_FILE)
        if os.path.isfile(candidate):
            return candidate
        parent = os.path.dirname(folder)
        if parent == folder:
            break
        folder = parent
    return None


def _collect(value: Any, types: dict[str, str]) -> None:
    if isinstance(value, dict):
        key, kind = value.get("key"), value.get("type")
        if isinstance(key, str) and isinstance(kind, str):
            types.setdefault(key, kind.strip().lower())
        for inner in value.values():
            _collect(inner, types)
    elif isinstance(value, list):
        for inner in value:
            _collect(inner, types)


def declared_field_types(precedent_path: str) -> dict[str, str]:
    """Field key -> declared type of the pack the precedent belongs to; empty when none is found or readable."""
    path = find_template_file(precedent_path)
    if path is None:
        return {}
    try:
        if os.path.getsize(path) > _MAX_TEMPLATE_BYTES:
            return {}
        with open(path, encoding="utf-8") as handle:
            template = json.load(handle)
    except (OSError, ValueError) as error:
        log.warning("Cannot read the field types of %s: %s", os.path.basename(os.path.dirname(path)), error)
        return {}
    types: dict[str, str] = {}
    _collect(template, types)
    return types


def _number(digits: str, fraction: str | None, negative: bool) -> int | float:
    text = digits.replace(",", "") + (fraction or "")
    number: int | float = float(text) if fraction else int(text)
    return -number if negative else number


def parse_typed_number(text: str) -> int | float | None:
    """The number a number or money field's text holds ("$845,000.00", "-12.5"), or None."""
    match = _TYPED_NUMBER.fullmatch(text.strip())
    if match is None or (match.group("sign") and match.group("sign2")):
        return None
    return _number(match.group("digits"), match.group("fraction"), bool(match.group("sign") or match.group("sign2")))


def _looks_like_identifier(key: str | None) -> bool:
    if not key:
        return False
    words = set(re.split(r"[_\W]+", key.rsplit(".", 1)[-1].lower()))
    return bool(words & _IDENTIFIER_WORDS) and not key.rsplit(".", 1)[-1].lower().startswith("number_of")


def _significant_digits(digits: str) -> int:
    return len(digits.strip("0"))


def fits_a_cell(value: int | float) -> bool:
    """Whether a spreadsheet cell keeps this number as it is: a float is the spreadsheet's own kind of number; an
    integer may have at most SPREADSHEET_DIGITS significant digits."""
    if isinstance(value, float):
        return True
    magnitude = abs(value)
    return magnitude.bit_length() <= 1024 and _significant_digits(str(magnitude)) <= SPREADSHEET_DIGITS


def cell_value(value: Any) -> Any:
    """A value for a cell as it stands, except a number that no cell keeps as it is, which becomes its text."""
    if isinstance(value, (int, float)) and not isinstance(value, bool) and not fits_a_cell(value):
        return str(value)
    return value


def cell_number(text: str, key: str | None, declared: dict[str, str]) -> int | float | None:
    """The number a single-placeholder cell should hold for this text, or None when it stays text. A field the
    pack declares takes its declared type; otherwise only plain numeric text whose key does not name an
    identifier is a number. Text with more significant digits than a cell keeps stays text."""
    kind = declared.get(key) if key else None
    if kind is not None and kind not in NUMBER_TYPES:
        return None
    if _significant_digits(re.sub(r"\D", "", text)) > SPREADSHEET_DIGITS:
        return None
    if kind is not None:
        return parse_typed_number(text)
    stripped = text.strip()
    if not _PLAIN_NUMBER.fullmatch(stripped) or _looks_like_identifier(key):
        return None
    return float(stripped) if "." in stripped else int(stripped)
