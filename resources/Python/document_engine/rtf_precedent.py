"""RTF precedents.

In RTF the braces of `{{ key }}` are written escaped (`\\{\\{ key \\}\\}`), and a word processor may put
formatting control words inside a tag. The file is therefore read token by token: the visible characters are
collected with their positions, tags are found in the visible text, and each tag is replaced in the RTF source
by a private delimiter form that plain RTF never contains, followed by the control words and group braces that
stood inside it (so the group structure stays balanced). Values are escaped for RTF as they are written.
"""

from __future__ import annotations

import re
from dataclasses import dataclass

from .context import Branch
from .errors import PrecedentError
from .precedent import Completeness, Precedent, TemplateSource
from .templating import MissingRecorder, Syntax, make_environment, neutralise_malformed

RTF_SYNTAX = Syntax(variable_start="\x01{", variable_end="}\x01", block_start="\x01%", block_end="%\x01",
                    comment_start="\x01#", comment_end="#\x01")

# Groups whose text is not part of the document's visible text.
_HIDDEN_DESTINATIONS = {
    "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "listtable", "listoverridetable", "generator",
    "themedata", "colorschememapping", "datastore", "latentstyles", "rsidtbl", "xmlnstbl", "mmathPr", "pgdsctbl",
    "filetbl", "revtbl", "bkmkstart", "bkmkend", "fldinst", "nonshppict", "shppict", "blipuid", "footnote",
}
_SYMBOLS = {"par": "\n", "line": "\n", "tab": "\t", "emdash": "\u2014", "endash": "\u2013", "lquote": "\u2018",
            "rquote": "\u2019", "ldblquote": "\u201c", "rdblquote": "\u201d", "bullet": "\u2022"}
_CONTROL_WORD = re.compile(r"\\([a-zA-Z]{1,32})(-?\d{1,10})? ?")
_TAG = re.compile(r"\{\{.*?\}\}|\{%.*?%\}|\{#.*?#\}", re.DOTALL)
_QUOTES = str.maketrans({"\u2018": "'", "\u2019": "'", "\u201c": '"', "\u201d": '"', "\u00a0": " "})


@dataclass
class _Visible:
    char: str
    start: int
    end: int


def _visible_characters(source: str) -> list[_Visible]:
    """The characters a reader of the document sees, each with the span of RTF source that produced it."""
    visible: list[_Visible] = []
    hidden_stack: list[bool] = []
    hidden = False
    group_start = False
    skip_fallback = 0
    uc = 1
    i = 0
    n = len(source)
    while i < n:
        ch = source[i]
        if ch == "{":
            hidden_stack.append(hidden)
            group_start = True
            i += 1
            continue
        if ch == "}":
            hidden = hidden_stack.pop() if hidden_stack else False
            group_start = False
            i += 1
            continue
        if ch in "\r\n":
            i += 1
            continue
        starts_group = group_start
        group_start = False
        if ch == "\\" and i + 1 < n:
            nxt = source[i + 1]
            if nxt in "{}\\":
                if not hidden:
                    visible.append(_Visible(nxt, i, i + 2))
                i += 2
                continue
            if nxt == "'":
                code = source[i + 2:i + 4]
                end = i + 4
                if skip_fallback:
                    skip_fallback -= 1
                elif not hidden:
                    try:
                        visible.append(_Visible(bytes([int(code, 16)]).decode("cp1252"), i, end))
                    except ValueError:
                        pass
                i = end
                continue
            if nxt == "*":
                hidden = True
                i += 2
                continue
            if nxt in "\r\n":
                if not hidden:
                    visible.append(_Visible("\n", i, i + 2))
                i += 2
                continue
            match = _CONTROL_WORD.match(source, i)
            if match:
                word, number = match.group(1), match.group(2)
                i = match.end()
                if starts_group and word in _HIDDEN_DESTINATIONS:
                    hidden = True
                if word == "uc" and number is not None:
                    uc = int(number)
                elif word == "u" and number is not None:
                    code = int(number)
                    if code < 0:
                        code += 65536
                    if not hidden:
                        visible.append(_Visible(chr(code), match.start(), match.end()))
                    skip_fallback = uc
                elif word in _SYMBOLS and not hidden:
                    visible.append(_Visible(_SYMBOLS[word], match.start(), match.end()))
                continue
            if nxt == "~" and not hidden:
                visible.append(_Visible("\u00a0", i, i + 2))
            i += 2
            continue
        if skip_fallback:
            skip_fallback -= 1
            i += 1
            continue
        if not hidden:
            visible.append(_Visible(ch, i, i + 1))
        i += 1
    return visible


def _combine_surrogates(text: str) -> str:
    return text.encode("utf-16", "surrogatepass").decode("utf-16", "replace")


def to_template(source: str) -> str:
    """The RTF source with every tag in the private delimiter form."""
    visible = _visible_characters(source)
    text = "".join(v.char for v in visible)
    pieces: list[str] = []
    last = 0
    for match in _TAG.finditer(text):
        first, final = visible[match.start()], visible[match.end() - 1]
        start, end = first.start, final.end
        inner = _combine_surrogates(text[match.start() + 2:match.end() - 2]).translate(_QUOTES).replace("\n", " ")
        opener, closer = text[match.start():match.start() + 2], text[match.end() - 2:match.end()]
        tag = "\x01" + opener[1] + inner + closer[0] + "\x01"
        # Keep whatever was not visible text inside the tag: group braces, control words, line breaks.
        covered = {k for v in visible[match.start():match.end()] for k in range(v.start, v.end)}
        leftover = "".join(source[k] for k in range(start, end) if k not in covered)
        pieces.append(source[last:start])
        pieces.append(tag + leftover)
        last = end
    pieces.append(source[last:])
    return "".join(pieces)


def rtf_escape(text: str) -> str:
    out: list[str] = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\line ")
        elif ch == "\t":
            out.append("\\tab ")
        elif ch == "\r":
            continue
        elif ord(ch) < 128:
            out.append(ch)
        else:
            units = ch.encode("utf-16-le")
            for k in range(0, len(units), 2):
                unit = int.from_bytes(units[k:k + 2], "little")
                out.append("\\u%d?" % (unit - 65536 if unit >= 32768 else unit))
    return "".join(out)


def _finalize(value):
    # str() of an undefined value records its key and gives its marker.
    return rtf_escape(str(value))


def _neutralise_rtf(inner: str) -> str:
    return "\\{\\{" + rtf_escape(inner) + "\\}\\}"


class RtfPrecedent(Precedent):
    extension = ".rtf"

    def _read(self) -> str:
        try:
            with open(self.path, "rb") as handle:
                raw = handle.read()
        except OSError as error:
            raise PrecedentError(f"Cannot read the precedent: {error.strerror or error}") from error
        if not raw.lstrip().startswith(b"{\\rtf"):
            raise PrecedentError("Not a valid RTF file: it does not begin with {\\rtf")
        # Latin-1 keeps every byte as it is; RTF's own escapes carry the real characters.
        return raw.decode("latin-1")

    def sources(self) -> list[TemplateSource]:
        return [TemplateSource(where="", text=to_template(self._read()), syntax=RTF_SYNTAX, neutralise=_neutralise_rtf,
                               make_env=lambda: make_environment(syntax=RTF_SYNTAX, finalize=_finalize))]

    def render(self, context: Branch, out_path: str) -> Completeness:
        recorder = MissingRecorder()
        env = make_environment(recorder, syntax=RTF_SYNTAX, finalize=_finalize, mark_missing=True)
        text, malformed = neutralise_malformed(to_template(self._read()), env, RTF_SYNTAX, _neutralise_rtf)
        try:
            rendered = env.from_string(text).render(context)
        except (PrecedentError, MemoryError):
            raise
        except Exception as error:  # Jinja's syntax and runtime errors, sandbox refusals
            message = getattr(error, "message", None) or str(error)
            line = getattr(error, "lineno", None)
            where = f" at line {line}" if line else ""
            raise PrecedentError(f"Template error{where}: {message}") from error
        try:
            with open(out_path, "wb") as handle:
                handle.write(rendered.encode("latin-1", "replace"))
        except OSError as error:
            raise PrecedentError(f"Cannot write the document: {error.strerror or error}") from error
        return Completeness(missing=recorder.keys, malformed=malformed)
