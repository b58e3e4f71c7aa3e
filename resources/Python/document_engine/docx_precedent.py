"""Word precedents, filled through docxtpl.

Line numbers of a DOCX precedent count paragraphs: line N is the N-th paragraph of the part in document order
(table cells included). Paragraphs dropped by conditions are found by tagging every template paragraph with a
private attribute before rendering and looking for the tags afterwards; the attribute never reaches the file.
"""

from __future__ import annotations

import html
import re
import zipfile

from docx.opc.exceptions import OpcError
from docx.oxml.ns import qn
from docxtpl import DocxTemplate
from lxml import etree

from .context import Branch
from .errors import PrecedentError
from .precedent import Completeness, Dropped, Precedent, TemplateSource
from .templating import (MalformedTag, MissingRecorder, STANDARD, EngineEnvironment, finalize_for_xml,
                         make_environment, neutralise_malformed)

_PID = "{urn:x-vellox-engine}pid"
_W_P = qn("w:p")
_W_T = qn("w:t")
_BLOCK_TAG = re.compile(r"\{%.*?%\}|\{#.*?#\}", re.DOTALL)
_ANY_TAG = re.compile(r"\{\{.*?\}\}|\{%.*?%\}|\{#.*?#\}", re.DOTALL)
_ANCHOR_LENGTH = 80
_PARAGRAPH_START = re.compile(r"<w:p([ >])")  # as docxtpl's own render_xml_part finds paragraphs


def _neutralise_xml(inner: str) -> str:
    """A malformed tag kept as visible text. docxtpl turns `{_{` back into `{{` after rendering; the tag's
    inside is re-escaped because docxtpl unescaped `<` and `>` inside tags."""
    parts = re.split(r"(</?w:[^>]*>)", inner)
    escaped = "".join(part if part.startswith("<w:") or part.startswith("</w:")
                      else part.replace("<", "&lt;").replace(">", "&gt;") for part in parts)
    return "{_{" + escaped + "}_}"


def _as_docxtpl_compiles(patched: str) -> str:
    """The text docxtpl hands Jinja for a patched part: each paragraph on a line of its own."""
    return _PARAGRAPH_START.sub(r"\n<w:p\1", patched)


def _paragraph_text(paragraph) -> str:
    return "".join(t.text or "" for t in paragraph.iter(_W_T))


class _EngineTemplate(DocxTemplate):
    """docxtpl with two additions: malformed placeholders become literal text instead of failing the whole
    document, and the filled XML must parse strictly before it replaces the template's."""

    def __init__(self, path: str, env: EngineEnvironment) -> None:
        super().__init__(path)
        self._check_env = env
        self.malformed: list[MalformedTag] = []

    def patch_xml(self, src_xml: str) -> str:
        patched = super().patch_xml(src_xml)
        patched, malformed = neutralise_malformed(patched, self._check_env, STANDARD, _neutralise_xml,
                                                  compiled_as=_as_docxtpl_compiles)
        self.malformed.extend(malformed)
        return patched

    def fix_tables(self, xml):
        try:
            etree.fromstring(xml.encode("utf-8") if isinstance(xml, str) else xml)
        except etree.XMLSyntaxError as error:
            raise PrecedentError(f"The filled document would not be valid Word XML ({error})") from error
        return super().fix_tables(xml)


class DocxPrecedent(Precedent):
    extension = ".docx"

    def _load(self, env: EngineEnvironment) -> _EngineTemplate:
        try:
            template = _EngineTemplate(self.path, env)
            template.init_docx()
        except (zipfile.BadZipFile, OpcError, KeyError, ValueError, etree.XMLSyntaxError) as error:
            raise PrecedentError(f"Not a valid DOCX file: {error}") from error
        except OSError as error:
            raise PrecedentError(f"Cannot read the precedent: {error.strerror or error}") from error
        return template

    def sources(self) -> list[TemplateSource]:
        env = make_environment()
        template = self._load(env)
        parts = [("body", template.get_xml())]
        for kind, uri in (("header", template.HEADER_URI), ("footer", template.FOOTER_URI)):
            for _, part in template.get_headers_footers(uri):
                parts.append((kind, template.get_part_xml(part)))
        sources = []
        for where, xml in parts:
            # One line per paragraph, so that Jinja's line numbers name paragraphs.
            xml = re.sub(r"<w:p([ >/])", r"\n<w:p\1", xml)  # empty paragraphs (<w:p/>) count too
            patched = DocxTemplate.patch_xml(template, xml)
            sources.append(TemplateSource(where=where, text=patched, neutralise=_neutralise_xml, line_offset=1,
                                          make_env=lambda: make_environment(autoescape=True)))
        return sources

    def render(self, context: Branch, out_path: str) -> Completeness:
        recorder = MissingRecorder()
        env = make_environment(recorder, finalize=finalize_for_xml, autoescape=True, mark_missing=True)
        template = self._load(env)
        paragraphs = []
        for index, paragraph in enumerate(template.docx._element.body.iter(_W_P)):
            paragraph.set(_PID, str(index))
            paragraphs.append(_paragraph_text(paragraph))
        try:
            template.render(context, env, autoescape=True)
        except (PrecedentError, MemoryError):
            raise
        except Exception as error:  # Jinja's syntax and runtime errors, sandbox refusals
            raise PrecedentError(_describe(error)) from error
        dropped = self._dropped(template.docx._element.body, paragraphs)
        try:
            template.save(out_path)
        except OSError as error:
            raise PrecedentError(f"Cannot write the document: {error.strerror or error}") from error
        return Completeness(dropped=dropped, missing=recorder.keys, malformed=template.malformed)

    @staticmethod
    def _dropped(body, template_texts: list[str]) -> list[Dropped]:
        rendered: dict[int, list[str]] = {}
        for paragraph in body.iter(_W_P):
            pid = paragraph.attrib.pop(_PID, None)
            if pid is None:
                continue
            etree.cleanup_namespaces(paragraph)
            rendered.setdefault(int(pid), []).append(_paragraph_text(paragraph))
        dropped = []
        for index, text in enumerate(template_texts):
            content = _BLOCK_TAG.sub("", text).strip()
            literal = _ANY_TAG.sub("", text).strip()
            if not content:
                continue  # a control paragraph ({%p if %}, {%p endfor %}) or an empty one
            outputs = rendered.get(index)
            if outputs is None or (literal and all(not out.strip() for out in outputs)):
                anchor = " ".join(html.unescape(text).split())[:_ANCHOR_LENGTH]
                dropped.append(Dropped(paragraph_idx=index, anchor=anchor))
        return dropped


def _describe(error: Exception) -> str:
    lineno = getattr(error, "lineno", None)
    message = getattr(error, "message", None) or str(error)
    name = type(error).__name__
    if name == "TemplateSyntaxError" or name == "TemplateAssertionError":
        return f"Template syntax error near paragraph {max((lineno or 2) - 1, 1)}: {message}"
    if name == "SecurityError":
        return f"Template uses an operation that is not allowed: {message}"
    return f"Template could not be filled: {message}"
