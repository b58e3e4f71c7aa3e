"""Jinja2 set-up shared by every precedent format: the sandboxed environment, the undefined values that record
which placeholders rendered without a value, the tag syntax of each format, and the placeholder scan of a
parsed template."""

from __future__ import annotations

import re
import types
from collections.abc import Mapping
from dataclasses import dataclass, field
from functools import update_wrapper
from typing import Any, Callable, Iterable

from jinja2 import ChainableUndefined, Template, Undefined, nodes
from jinja2.exceptions import TemplateSyntaxError
from jinja2.exceptions import SecurityError, UndefinedError
from jinja2.sandbox import SandboxedEnvironment, SandboxedFormatter
from jinja2.utils import missing
from markupsafe import EscapeFormatter, Markup, escape

from . import limits
from .context import Branch


class MissingRecorder:
    """Collects, in first-seen order, the dotted keys of placeholders printed without a value."""

    def __init__(self) -> None:
        self._keys: dict[str, None] = {}

    def record(self, key: str) -> None:
        self._keys.setdefault(key, None)

    @property
    def keys(self) -> list[str]:
        return list(self._keys)


def missing_marker(key: str) -> str:
    """What a written document shows where a field has no value, so that the gap is seen and filled."""
    return f"[MISSING: {key}]"


class TrackingUndefined(ChainableUndefined):
    """An undefined value that knows its dotted key and records it when it is printed. Attribute and item
    access on it give further undefined values, so `{{ estate.executor.name }}` with no `estate` still renders
    and is reported under its full key. Printed, it is empty, or the field's marker where the environment
    marks missing values (the written documents)."""

    __slots__ = ("_key", "_owner_key")
    _recorder: MissingRecorder | None = None
    _marks: bool = False

    def __init__(self, hint=None, obj=missing, name=None, exc=UndefinedError) -> None:
        super().__init__(hint=hint, obj=obj, name=name, exc=exc)
        if name is None:
            self._key = None
        elif obj is missing:
            self._key = str(name)
        elif isinstance(obj, Branch):
            self._key = obj.child_path(name)
        else:
            self._key = None  # a loop variable or a plain value: no field key to report
        self._owner_key = None

    def _child(self, name: Any) -> "TrackingUndefined":
        child = type(self)(name=None, exc=self._undefined_exception)
        child._undefined_hint = self._undefined_hint
        child._key = f"{self._key}.{name}" if self._key else None
        child._owner_key = self._key
        return child

    def _refused(self) -> bool:
        return issubclass(self._undefined_exception, SecurityError)

    def _blank(self, *_: Any) -> "TrackingUndefined":
        """Arithmetic with a field that has no value: the result has no value either and is reported under the
        field's key when printed. What the sandbox refused stays an error."""
        if self._refused():
            self._fail_with_undefined_error()
        return self

    __add__ = __radd__ = __sub__ = __rsub__ = __mul__ = __rmul__ = _blank
    __truediv__ = __rtruediv__ = __floordiv__ = __rfloordiv__ = __mod__ = __rmod__ = _blank
    __pow__ = __rpow__ = __neg__ = __pos__ = __abs__ = __round__ = _blank

    def _never(self, _: Any) -> bool:
        if self._refused():
            self._fail_with_undefined_error()
        return False

    __lt__ = __le__ = __gt__ = __ge__ = _never

    def __call__(self, *args: Any, **kwargs: Any) -> "TrackingUndefined":
        """A method of a field without a value (`client.name.upper()`): no value, reported as the field."""
        if self._refused():
            self._fail_with_undefined_error()
        result = type(self)(name=None, exc=self._undefined_exception)
        result._undefined_hint = self._undefined_hint
        result._key = self._owner_key
        return result

    def __format__(self, field_format: str) -> str:
        return str(self)

    def __getattr__(self, name: str) -> Any:
        if name[:2] == "__":
            raise AttributeError(name)
        return self._child(name)

    def __getitem__(self, name: Any) -> Any:
        return self._child(name)

    def __str__(self) -> str:
        if issubclass(self._undefined_exception, SecurityError):
            self._fail_with_undefined_error()  # what the sandbox refused is an error, not an empty value
        if self._key and self._recorder is not None:
            self._recorder.record(self._key)
            if self._marks:
                return missing_marker(self._key)
        return ""

    def __html__(self) -> str:
        return str(escape(str(self)))


def _first_undefined(*values: Any) -> Undefined | None:
    for value in values:
        if isinstance(value, Undefined):
            return value
        if isinstance(value, (tuple, list)):
            inner = _first_undefined(*value)
            if inner is not None:
                return inner
        if isinstance(value, dict):
            inner = _first_undefined(*value.values())
            if inner is not None:
                return inner
    return None


def _blank_tolerant(original: Callable[..., Any]) -> Callable[..., Any]:
    """A number filter that gives a field without a value back unchanged instead of failing."""
    def apply(value: Any, *args: Any, **kwargs: Any) -> Any:
        blank = _first_undefined(value)
        if blank is not None:
            return blank._blank() if isinstance(blank, TrackingUndefined) else blank
        return original(value, *args, **kwargs)
    return apply


class BoundedTemplate(Template):
    """A template whose output counts against its environment's output budget while it is produced, so an
    endless or enormous output stops early instead of filling the memory."""

    def render(self, *args: Any, **kwargs: Any) -> str:
        budget = getattr(self.environment, "output_budget", None)
        if budget is None:
            return super().render(*args, **kwargs)
        context = self.new_context(dict(*args, **kwargs))
        try:
            return self.environment.concat(budget.take(self.root_render_func(context)))  # type: ignore[attr-defined]
        except Exception:
            self.environment.handle_exception()


class _BoundedFormatter(SandboxedFormatter):
    def format_field(self, value: Any, format_spec: str) -> Any:
        limits.check_field_format(format_spec)
        return super().format_field(value, format_spec)


class _BoundedEscapeFormatter(_BoundedFormatter, EscapeFormatter):
    pass


_PADDING_METHODS = {"ljust", "rjust", "center", "zfill", "expandtabs"}


def _bounded_width(original: Callable[..., Any], name: str) -> Callable[..., Any]:
    """A padding filter (`center`, `indent`) that refuses a width past the cap before padding."""
    def apply(value: Any, *args: Any, **kwargs: Any) -> Any:
        for argument in (*args, *kwargs.values()):
            limits.check_size_argument(f"a {name} width", argument)
        return original(value, *args, **kwargs)
    return apply


class EngineEnvironment(SandboxedEnvironment):
    """Sandboxed so that a precedent can read values but never reach Python internals. Map entries win over
    attributes: `{{ estate.items }}` reads the field `estate.items`, not the dict method. A field without a
    value may be used in arithmetic, number filters and formatting: the result has no value and the field is
    reported as missing, instead of failing the document."""

    intercepted_binops = frozenset({"%", "*", "**"})  # never folded at compile time, always checked
    template_class = BoundedTemplate

    def __init__(self, *args: Any, **kwargs: Any) -> None:
        super().__init__(*args, **kwargs)
        for name in ("float", "int", "round", "abs", "filesizeformat"):
            self.filters[name] = _blank_tolerant(self.filters[name])
        for name in ("center", "indent"):
            self.filters[name] = _bounded_width(self.filters[name], name)
        self.filters["format"] = self._format_filter
        self.output_budget = limits.OutputBudget()
        self._kept_parse: tuple[str, nodes.Template] | None = None

    def call_binop(self, context: Any, operator: str, left: Any, right: Any) -> Any:
        if operator == "*":
            limits.check_repeat(left, right)
        elif operator == "**":
            limits.check_power(left, right)
        elif operator == "%" and isinstance(left, str):
            limits.check_percent_format(left, right)
        try:
            return super().call_binop(context, operator, left, right)
        except (UndefinedError, TypeError):
            # "%.2f" % a field without a value: no value, reported as the field ("%s" simply prints nothing).
            blank = _first_undefined(right) if operator == "%" and isinstance(left, str) else None
            if blank is None:
                raise
            return blank._blank() if isinstance(blank, TrackingUndefined) else blank

    def call(__self, __context: Any, __obj: Any, *args: Any, **kwargs: Any) -> Any:  # noqa: N805 - as the base
        if isinstance(__obj, types.BuiltinMethodType) and isinstance(getattr(__obj, "__self__", None), str) \
                and __obj.__name__ in _PADDING_METHODS:
            for argument in (*args, *kwargs.values()):
                limits.check_size_argument(f"a {__obj.__name__} width", argument)
        return super().call(__context, __obj, *args, **kwargs)

    def wrap_str_format(self, value: Any) -> Callable[..., str] | None:
        """As the sandbox's own, with a formatter that refuses oversized widths and precisions."""
        if not isinstance(value, (types.MethodType, types.BuiltinMethodType)) \
                or value.__name__ not in ("format", "format_map"):
            return None
        owner = value.__self__
        if not isinstance(owner, str):
            return None
        str_type = type(owner)
        is_format_map = value.__name__ == "format_map"
        formatter = (_BoundedEscapeFormatter(self, escape=owner.escape) if isinstance(owner, Markup)
                     else _BoundedFormatter(self))

        def wrapper(*args: Any, **kwargs: Any) -> str:
            if is_format_map:
                if kwargs:
                    raise TypeError("format_map() takes no keyword arguments")
                if len(args) != 1:
                    raise TypeError(f"format_map() takes exactly one argument ({len(args)} given)")
                kwargs = args[0]
                args = ()
            return str_type(formatter.vformat(owner, args, kwargs))

        return update_wrapper(wrapper, value)

    def _format_filter(self, value: Any, *args: Any, **kwargs: Any) -> Any:
        blank = _first_undefined(value)
        if blank is not None:
            return blank._blank() if isinstance(blank, TrackingUndefined) else blank
        return self.call_binop(None, "%", str(value), kwargs or args)

    def keep_parsed(self, source: str, tree: nodes.Template) -> None:
        """Keeps the tree of `source` for the next parse or compile of exactly that text, which then skips
        parsing it again. One tree is kept, and it is used once."""
        self._kept_parse = (source, tree)

    def _parse(self, source: str, name: str | None, filename: str | None) -> nodes.Template:
        kept = self._kept_parse
        if kept is not None and kept[0] == source:
            self._kept_parse = None
            return kept[1]
        return super()._parse(source, name, filename)

    def getattr(self, obj: Any, attribute: str) -> Any:
        if isinstance(obj, Mapping):
            if attribute in obj:
                return obj[attribute]
            if isinstance(obj, Branch):
                return self.undefined(obj=obj, name=attribute)
        return super().getattr(obj, attribute)

    def getitem(self, obj: Any, argument: Any) -> Any:
        if isinstance(obj, Mapping) and not isinstance(argument, str) and isinstance(argument, int):
            if str(argument) in obj:
                return obj[str(argument)]
        if isinstance(obj, Branch) and isinstance(argument, (str, int)) and argument not in obj:
            return self.undefined(obj=obj, name=str(argument))
        return super().getitem(obj, argument)


@dataclass(frozen=True)
class Syntax:
    """The delimiters of one precedent format as they appear in the text handed to Jinja."""

    variable_start: str = "{{"
    variable_end: str = "}}"
    block_start: str = "{%"
    block_end: str = "%}"
    comment_start: str = "{#"
    comment_end: str = "#}"

    def variable_tags(self) -> re.Pattern[str]:
        return re.compile(re.escape(self.variable_start) + r"(.*?)" + re.escape(self.variable_end), re.DOTALL)


STANDARD = Syntax()


# Characters an XML document cannot hold: C0 controls but tab, line feed and carriage return; U+FFFE, U+FFFF and
# lone surrogates.
_XML_ILLEGAL = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\ufffe\uffff\ud800-\udfff]")
# Characters a pasted value uses for a break within a paragraph: CR LF, CR, the manual line break (U+000B) and
# the form feed. They become line feeds, which the Word writer turns into line breaks.
_LINE_BREAKS = re.compile("\r\n|[\r\x0b\x0c]")


def xml_safe_text(text: str) -> str:
    """A value's text as a Word document can hold it: pasted breaks as line feeds, other illegal characters
    dropped."""
    return _XML_ILLEGAL.sub("", _LINE_BREAKS.sub("\n", text))


def finalize_for_xml(value: Any) -> Any:
    """Cleans every printed value of a Word precedent (see `xml_safe_text`); undefined values pass unchanged so
    that they are still recorded as missing."""
    if value is None or isinstance(value, (Undefined, bool, int, float)):
        return value
    if isinstance(value, Markup):
        return Markup(xml_safe_text(str(value)))
    if isinstance(value, str):
        return xml_safe_text(value)
    if hasattr(value, "__html__"):
        return Markup(xml_safe_text(str(value.__html__())))
    return xml_safe_text(str(value))


def make_environment(recorder: MissingRecorder | None = None, syntax: Syntax = STANDARD,
                     finalize: Callable[[Any], Any] | None = None, autoescape: bool = False,
                     mark_missing: bool = False) -> EngineEnvironment:
    """`mark_missing`: a recorded field without a value prints as its `missing_marker` instead of nothing."""
    undefined = type("TrackingUndefined", (TrackingUndefined,),
                     {"__slots__": (), "_recorder": recorder, "_marks": mark_missing and recorder is not None})
    options: dict[str, Any] = dict(
        undefined=undefined,
        autoescape=autoescape,
        keep_trailing_newline=True,
        variable_start_string=syntax.variable_start,
        variable_end_string=syntax.variable_end,
        block_start_string=syntax.block_start,
        block_end_string=syntax.block_end,
        comment_start_string=syntax.comment_start,
        comment_end_string=syntax.comment_end,
    )
    if finalize is None:
        options["finalize"] = limits.check_value
    else:
        options["finalize"] = lambda value: limits.check_value(finalize(value))
    return EngineEnvironment(**options)


def line_of(text: str, offset: int) -> int:
    return text.count("\n", 0, offset) + 1


@dataclass
class MalformedTag:
    key: str        # the tag's inner text, as the author wrote it
    line: int       # 1-based line of the source text where the tag starts
    message: str


def tag_text(inner: str) -> str:
    """The readable text of a tag's inside: markup removed and white space collapsed."""
    import html
    text = re.sub(r"<[^>]*>", "", inner)
    text = html.unescape(text)
    return " ".join(text.split())


def neutralise_malformed(source: str, env: EngineEnvironment, syntax: Syntax, neutralise: Callable[[str], str],
                         compiled_as: Callable[[str], str] | None = None) -> tuple[str, list[MalformedTag]]:
    """Finds the variable tags that do not parse on their own and turns each into literal text with
    `neutralise`, so that one bad placeholder does not stop the rest of the document from rendering.

    The whole source is parsed first: when it parses, no tag is malformed, and the tree is kept in `env` for
    the compile of the same text that follows (`compiled_as` gives that text when the caller compiles the
    source in another form). Only a source that does not parse is looked at tag by tag."""
    whole = compiled_as(source) if compiled_as else source
    try:
        env.keep_parsed(whole, env.parse(whole))
        return source, []
    except TemplateSyntaxError:
        pass
    malformed: list[MalformedTag] = []
    pieces: list[str] = []
    last = 0
    for match in syntax.variable_tags().finditer(source):
        inner = match.group(1)
        try:
            env.parse(syntax.variable_start + inner + syntax.variable_end)
            continue
        except TemplateSyntaxError as error:
            key = tag_text(inner)
            malformed.append(MalformedTag(key=key, line=line_of(source, match.start()), message=error.message or str(error)))
        pieces.append(source[last:match.start()])
        pieces.append(neutralise(inner))
        last = match.end()
    if not malformed:
        return source, []
    pieces.append(source[last:])
    return "".join(pieces), malformed


# --- Placeholder scan -------------------------------------------------------------------------------------------

_GLOBAL_NAMES = {"loop", "range", "dict", "lipsum", "cycler", "joiner", "namespace", "self", "varargs", "kwargs",
                 "caller", "true", "false", "none", "True", "False", "None"}


@dataclass
class Usage:
    printed: bool = False
    tested: bool = False
    iterated: bool = False
    compared_to_text: bool = False


@dataclass
class Placeholder:
    key: str
    usage: Usage = field(default_factory=Usage)


def dotted_key(node: nodes.Node) -> str | None:
    if isinstance(node, nodes.Name):
        return node.name
    if isinstance(node, nodes.Getattr):
        base = dotted_key(node.node)
        return f"{base}.{node.attr}" if base else None
    if isinstance(node, nodes.Getitem) and isinstance(node.arg, nodes.Const) \
            and isinstance(node.arg.value, (str, int)) and not isinstance(node.arg.value, bool):
        base = dotted_key(node.node)
        return f"{base}.{node.arg.value}" if base else None
    return None


def _root(key: str) -> str:
    return key.split(".", 1)[0]


def _local_names(template: nodes.Template) -> set[str]:
    names = {n.name for n in template.find_all(nodes.Name) if n.ctx in ("store", "param")}
    for macro in template.find_all((nodes.Macro, nodes.CallBlock)):
        for arg in getattr(macro, "args", []):
            names.add(arg.name)
        if isinstance(macro, nodes.Macro):
            names.add(macro.name)
    return names


def collect_placeholders(template: nodes.Template) -> list[Placeholder]:
    """The context keys a parsed template reads, in order of first appearance, with how each is used."""
    local = _local_names(template) | _GLOBAL_NAMES
    found: dict[str, Placeholder] = {}

    def note(key: str, role: str) -> None:
        if _root(key) in local:
            return
        placeholder = found.setdefault(key, Placeholder(key))
        setattr(placeholder.usage, role, True)

    def visit_parts(node: nodes.Node, special: nodes.Node, special_role: str, role: str,
                    skipped: nodes.Node | None = None) -> None:
        """Visits one child of `node` in its own role and the other children (but `skipped`) in `role`."""
        visit(special, special_role)
        for child in node.iter_child_nodes():
            if child is not special and child is not skipped:
                visit(child, role)

    def visit(node: nodes.Node, role: str) -> None:
        key = dotted_key(node) if isinstance(node, (nodes.Name, nodes.Getattr, nodes.Getitem)) else None
        if key is not None:
            if isinstance(node, nodes.Name) and node.ctx != "load":
                return
            note(key, role)
            return
        if isinstance(node, nodes.Output):
            for child in node.nodes:
                visit(child, "printed")
            return
        if isinstance(node, (nodes.If, nodes.CondExpr)):
            visit_parts(node, node.test, "tested", role)
            return
        if isinstance(node, nodes.For):
            visit_parts(node, node.iter, "iterated", role, node.target)
            return
        if isinstance(node, nodes.Test):
            visit_parts(node, node.node, "tested", role)
            return
        if isinstance(node, nodes.Compare):
            operands = [node.expr] + [op.expr for op in node.ops]
            text_compare = any(isinstance(o, nodes.Const) and isinstance(o.value, str) for o in operands)
            for operand in operands:
                key = dotted_key(operand)
                if key is not None and text_compare:
                    note(key, "compared_to_text")
                visit(operand, "tested" if role == "tested" else role)
            return
        if isinstance(node, nodes.Call) and isinstance(node.node, nodes.Getattr):
            # `client.name.upper()`: the field is `client.name`; `upper` is a method of its value.
            visit(node.node.node, role)
            for child in node.iter_child_nodes():
                if child is not node.node:
                    visit(child, role)
            return
        for child in node.iter_child_nodes():
            visit(child, role)

    visit(template, "printed")
    return list(found.values())


_CURRENCY_WORDS = ("amount", "price", "deposit", "fee", "fees", "balance", "cost", "costs", "total", "duty", "gst",
                   "payout", "sum", "value", "rent", "levy", "levies", "rates", "adjustment", "commission")
_TEXTAREA_WORDS = ("notes", "note", "description", "details", "clause", "clauses", "wording", "instructions",
                   "comments", "narrative", "wishes")


def names_a_date(key: str) -> bool:
    """Whether a field's key names a date ("settlement.date", "client.dob", "deceased.date_of_death")."""
    last = key.rsplit(".", 1)[-1].lower()
    return "date" in last.split("_") or last.endswith("_dob") or last == "dob" or last.endswith("_on")


def infer_type(key: str, usage: Usage) -> str:
    """Names the field type a placeholder most likely needs, in the form's own type names."""
    last = key.rsplit(".", 1)[-1].lower()
    words = set(last.split("_"))
    if usage.iterated:
        return "list"
    if last.endswith("_formatted") or last.endswith("_words") or last.endswith("_caps"):
        return "text"
    if last.startswith(("is_", "has_")) or last.endswith("_not"):
        return "bool"
    if usage.tested and not usage.printed and not usage.compared_to_text:
        return "bool"
    if names_a_date(key):
        return "date"
    if "email" in words or last == "email":
        return "email"
    if words & {"phone", "mobile", "telephone", "fax", "tel"}:
        return "phone"
    if "address" in words:
        return "address"
    if words & set(_CURRENCY_WORDS):
        return "currency"
    if last.startswith("number_of") or last.endswith("_count") or words & {"age", "count", "percent",
                                                                             "percentage", "share", "shares"}:
        return "number"
    if words & set(_TEXTAREA_WORDS):
        return "textarea"
    return "text"


def label_for(key: str) -> str:
    """A display label made from the key: its last segment, underscores as spaces, each word capitalised."""
    last = key.rsplit(".", 1)[-1]
    return " ".join(word[:1].upper() + word[1:].lower() for word in last.replace("_", " ").split())


def merge_placeholders(target: dict[str, Placeholder], found: Iterable[Placeholder]) -> None:
    for placeholder in found:
        existing = target.get(placeholder.key)
        if existing is None:
            target[placeholder.key] = Placeholder(placeholder.key, Usage(**vars(placeholder.usage)))
            continue
        for role, value in vars(placeholder.usage).items():
            if value:
                setattr(existing.usage, role, True)
