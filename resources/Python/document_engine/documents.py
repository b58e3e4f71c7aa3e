"""The three precedent subcommands: scan-docs, render-docs and validate-docs."""

from __future__ import annotations

import contextlib
import datetime as dt
import logging
import os
import re
import tempfile
from typing import Any

from jinja2.exceptions import SecurityError, TemplateSyntaxError, UndefinedError

from .context import build_nested, has_value
from .errors import EngineInputError, PrecedentError
from .limits import LimitError, TimeLimitExpired, fill_time_limit, memory_message
from .fieldtypes import declared_field_types
from .files import (inside, publish_without_replacing, read_json_object, read_path_list, remove_stale_temporaries,
                    safe_file_name, temporary_beside, write_json_atomic)
from .precedent import FILLABLE_EXTENSIONS, TemplateSource, open_precedent
from .templating import (Placeholder, collect_placeholders, infer_type, label_for, make_environment,
                         merge_placeholders, names_a_date, neutralise_malformed)

log = logging.getLogger("document_engine")

_DOCUMENT_EXTENSIONS = {".docx", ".xlsx", ".xlsm", ".rtf", ".doc", ".pdf", ".dotx"}


def _resolve(template: str, precedents_root: str | None) -> str:
    if os.path.isabs(template) or not precedents_root:
        return template
    return os.path.join(precedents_root, template)


def _source_env(source: TemplateSource):
    return source.make_env() if source.make_env else make_environment(syntax=source.syntax)


def _parse_source(source: TemplateSource):
    """The parsed template of a source; malformed placeholders are set aside first, so a precedent with one bad
    tag still yields the rest. Returns None when the whole source does not parse."""
    env = _source_env(source)
    text, _ = neutralise_malformed(source.text, env, source.syntax, source.neutralise)
    try:
        return env.parse(text)
    except TemplateSyntaxError:
        return None


def _placeholders_of(precedent_path: str) -> list[Placeholder]:
    if os.path.splitext(precedent_path)[1].lower() not in FILLABLE_EXTENSIONS and os.path.isfile(precedent_path):
        log.warning("Not scanning %s: the engine fills only DOCX, XLSX and RTF precedents",
                    os.path.basename(precedent_path))
        return []  # a PDF or legacy .doc precedent has no placeholders the engine could fill
    precedent = open_precedent(precedent_path)
    found: dict[str, Placeholder] = {}
    for source in precedent.sources():
        parsed = _parse_source(source)
        if parsed is None:
            # Fall back to the variable tags one by one.
            env = _source_env(source)
            for match in source.syntax.variable_tags().finditer(source.text):
                with contextlib.suppress(TemplateSyntaxError):
                    merge_placeholders(found, collect_placeholders(
                        env.parse(source.syntax.variable_start + match.group(1) + source.syntax.variable_end)))
            continue
        merge_placeholders(found, collect_placeholders(parsed))
    return list(found.values())


# --- scan-docs ----------------------------------------------------------------------------------------------------

def scan_docs(context_path: str, templates_path: str, output_path: str) -> int:
    context = read_json_object(context_path, "Context file")
    templates = read_path_list(templates_path)
    nested = build_nested(context)
    missing: dict[str, dict[str, Any]] = {}
    all_keys: set[str] = set()
    for template in templates:
        try:
            placeholders = _placeholders_of(template)
        except PrecedentError as error:
            raise EngineInputError(f"{template}: {error}") from None
        for placeholder in placeholders:
            all_keys.add(placeholder.key)
            if has_value(nested, placeholder.key):
                continue
            entry = missing.get(placeholder.key)
            if entry is None:
                missing[placeholder.key] = {
                    "key": placeholder.key,
                    "inferred_type": infer_type(placeholder.key, placeholder.usage),
                    "found_in": [template],
                    "required": True,
                    "label": label_for(placeholder.key),
                }
            elif template not in entry["found_in"]:
                entry["found_in"].append(template)
    write_json_atomic(output_path, {
        "missing_fields": list(missing.values()),
        "total_placeholders": len(all_keys),
        "scanned_templates": len(templates),
    })
    log.info("Scanned %d precedents: %d placeholders, %d without a value", len(templates), len(all_keys), len(missing))
    return 0


# --- render-docs --------------------------------------------------------------------------------------------------

def output_file_name(template_path: str, context: dict[str, Any]) -> str:
    """The name of the rendered document: `_output_filename` when the context gives one (with the precedent's
    own extension), otherwise the precedent's file name."""
    base = os.path.basename(template_path)
    extension = os.path.splitext(base)[1]
    wanted = context.get("_output_filename")
    if not isinstance(wanted, str) or not wanted.strip():
        return base
    name = safe_file_name(wanted)
    if name is None:
        raise PrecedentError(f"Refusing output file name outside the output folder: {wanted!r}")
    stem, own_extension = os.path.splitext(name)
    if own_extension.lower() == extension.lower():
        return name
    if own_extension.lower() in _DOCUMENT_EXTENSIONS:
        return stem + extension
    return name + extension


# Precedents read as prose: a date in them is written out ("14 August 2019"), as a letter or a will gives it.
_WRITTEN_EXTENSIONS = {".docx", ".rtf"}
_ISO_DATE = re.compile(r"(\d{4})-(\d{2})-(\d{2})")
_MONTHS = ("January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
           "November", "December")


def written_date(text: str) -> str | None:
    """Writes "2019-08-14" as "14 August 2019"; None for text that is not a real ISO date."""
    match = _ISO_DATE.fullmatch(text.strip())
    if match is None:
        return None
    try:
        day = dt.date(int(match.group(1)), int(match.group(2)), int(match.group(3)))
    except ValueError:
        return None
    return f"{day.day} {_MONTHS[day.month - 1]} {day.year}"


def with_written_dates(context: dict[str, Any], declared: dict[str, str]) -> dict[str, Any]:
    """The context with the ISO value of every date field written out. A date field is one the pack declares
    as "date", or, when the pack does not declare the key, one whose key names a date."""
    written = dict(context)
    for key, value in context.items():
        if not isinstance(value, str):
            continue
        kind = declared.get(key)
        if kind != "date" and (kind is not None or not names_a_date(key)):
            continue
        text = written_date(value)
        if text is not None:
            written[key] = text
    return written


def _render_one(template: str, precedents_root: str | None, context: dict[str, Any], nested, output_dir: str):
    path = _resolve(template, precedents_root)
    precedent = open_precedent(path)
    if os.path.splitext(path)[1].lower() in _WRITTEN_EXTENSIONS:
        written = with_written_dates(context, declared_field_types(path))
        if written != context:
            nested = build_nested(written)
    name = output_file_name(path, context)
    if not inside(output_dir, os.path.join(output_dir, name)):
        raise PrecedentError(f"Refusing output path outside the output folder: {name}")
    temporary = temporary_beside(output_dir, os.path.splitext(name)[1])
    try:
        completeness = fill_within_limits(precedent, nested, temporary)
        written = publish_without_replacing(temporary, output_dir, name)
    finally:
        with contextlib.suppress(FileNotFoundError):
            os.unlink(temporary)
    return written, completeness


def fill_within_limits(precedent, nested, out_path: str):
    """Fills one precedent under the engine's bounds; going past one fails this precedent, by name."""
    name = os.path.basename(precedent.path)
    try:
        with fill_time_limit():
            return precedent.render(nested, out_path)
    except (LimitError, TimeLimitExpired) as error:
        raise PrecedentError(f"Stopped filling '{name}': {error}") from None
    except MemoryError:
        raise PrecedentError(memory_message(name)) from None


def render_docs(context_path: str, templates_path: str, output_dir: str, result_path: str,
                precedents_root: str | None) -> int:
    context = read_json_object(context_path, "Context file")
    templates = read_path_list(templates_path)
    if os.path.lexists(output_dir) and not os.path.isdir(output_dir):
        raise EngineInputError(f"Output folder is not a folder: {output_dir}")
    try:
        os.makedirs(output_dir, exist_ok=True)
    except OSError as error:
        raise EngineInputError(f"Cannot create the output folder {output_dir}: {error.strerror or error}") from None
    if remove_stale_temporaries(output_dir):
        log.info("Removed stale temporary files from the output folder")
    nested = build_nested(context)
    generated: list[dict[str, Any]] = []
    errors: list[str] = []
    for template in templates:
        entry: dict[str, Any] = {"template": template, "output": "", "success": False}
        try:
            written, completeness = _render_one(template, precedents_root, context, nested, output_dir)
            entry.update(output=written, success=True, completeness=completeness.as_json())
            report = entry["completeness"]
            log.info("Rendered %s -> %s (%d missing, %d dropped, %d malformed)", os.path.basename(template),
                     os.path.basename(written), len(report["missing_fields"]), len(report["dropped_paragraphs"]),
                     len(report["malformed_tags"]))
        except PrecedentError as error:
            entry["error"] = str(error)
        except MemoryError:
            entry["error"] = memory_message(os.path.basename(template))
        except Exception as error:  # noqa: BLE001 - one precedent's fault must not lose the others
            log.exception("Unexpected failure rendering %s", template)
            entry["error"] = f"Unexpected error: {error}"
        if not entry["success"]:
            errors.append(f"{os.path.basename(template)}: {entry['error']}")
            log.error("Failed to render %s: %s", os.path.basename(template), entry["error"])
        generated.append(entry)
    successful = sum(1 for entry in generated if entry["success"])
    failed = len(generated) - successful
    write_json_atomic(result_path, {
        "success": failed == 0,
        "generated": generated,
        "errors": errors,
        "summary": {"total": len(generated), "successful": successful, "failed": failed},
    })
    return 0 if failed == 0 else 1


# --- validate-docs ------------------------------------------------------------------------------------------------

def _where(source: TemplateSource) -> str:
    return f" in {source.where}" if source.where and source.where != "body" else ""


def validation_messages(path: str, sample_context: dict[str, Any], scratch_parent: str) -> list[str]:
    """The problems of one precedent, each a message naming its line. Messages about the template's syntax
    contain the word "syntax"; the others are warnings."""
    try:
        precedent = open_precedent(path)
        sources = precedent.sources()
    except PrecedentError as error:
        return [f"Cannot check template syntax: {error}"]
    except Exception as error:  # noqa: BLE001 - a file the readers choke on is that file's problem
        return [f"Cannot check template syntax: {type(error).__name__}: {error}"]
    messages: list[str] = []
    for source in sources:
        env = _source_env(source)
        text, malformed = neutralise_malformed(source.text, env, source.syntax, source.neutralise)
        for tag in malformed:
            messages.append(f"Template syntax error{_where(source)} at line {source.line(tag.line)}: "
                            f"malformed placeholder '{tag.key}': {tag.message}")
        try:
            env.from_string(text)
        except TemplateSyntaxError as error:
            messages.append(f"Template syntax error{_where(source)} at line {source.line(error.lineno)}: "
                            f"{error.message or error}")
    if messages:
        return messages
    # The syntax is sound: fill the precedent once with the sample values to catch what only shows then
    # (an operation the sandbox refuses, a filter applied to the wrong kind of value).
    with tempfile.TemporaryDirectory(prefix=".vellox-validate-", dir=scratch_parent) as scratch:
        try:
            fill_within_limits(precedent, build_nested(sample_context), os.path.join(scratch, "check" + precedent.extension))
        except Exception as error:  # noqa: BLE001 - reported as the precedent's problem
            if not _only_a_missing_value(error):
                messages.append(f"Template could not be filled with sample values: {error}")
    return messages


def _only_a_missing_value(error: BaseException) -> bool:
    """Whether a trial fill failed only because the sample context lacks a value the precedent reads; a real
    matter supplies it, so that is no fault of the precedent."""
    seen: set[int] = set()
    current: BaseException | None = error
    while current is not None and id(current) not in seen:
        seen.add(id(current))
        if isinstance(current, SecurityError):
            return False
        if isinstance(current, UndefinedError):
            return True
        current = current.__cause__
    return False


def validate_docs(context_path: str, templates_path: str, output_path: str) -> int:
    sample = read_json_object(context_path, "Context file")
    templates = read_path_list(templates_path)
    errors: dict[str, list[str]] = {}
    for template in templates:
        # Trial renders go beside the answer file, in the caller's private temporary folder.
        messages = validation_messages(template, sample, os.path.dirname(os.path.abspath(output_path)))
        if messages:
            errors[template] = messages
    valid = sum(1 for template in templates if template not in errors)
    write_json_atomic(output_path, {"valid": valid, "errors": errors})
    log.info("Validated %d precedents: %d with problems", len(templates), len(errors))
    return 0
