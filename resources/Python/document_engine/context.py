"""The render context: a flat map of dotted field keys turned into the nested values templates read.

The application hands over a flat JSON object such as {"client.given_name": "Ann", "matter.number": "2025-00012"}.
Templates write `{{ client.given_name }}`, so the flat keys are folded into nested `Branch` maps. Empty values
(None, or text that is blank) are left out on purpose: a template then sees them as undefined, which is what
lets the engine report them as placeholders without a value.
"""

from __future__ import annotations

from typing import Any, Mapping


class Branch(dict):
    """One level of the nested context. It knows its dotted path so that a missing child can be named, and it
    may also carry a value of its own when the flat map holds both `a` and `a.b`."""

    __slots__ = ("_path", "_value", "_has_value")

    def __init__(self, path: str = "") -> None:
        super().__init__()
        self._path = path
        self._value = None
        self._has_value = False

    def child_path(self, name: Any) -> str:
        return f"{self._path}.{name}" if self._path else str(name)

    def set_own_value(self, value: Any) -> None:
        self._value = value
        self._has_value = True

    def __str__(self) -> str:
        if self._has_value:
            return str(self._value)
        return ""

    def __html__(self) -> str:
        from markupsafe import escape
        return str(escape(str(self)))

    def __eq__(self, other: object) -> bool:
        if self._has_value and not isinstance(other, dict):
            return self._value == other
        return dict.__eq__(self, other)

    def __ne__(self, other: object) -> bool:
        return not self.__eq__(other)

    __hash__ = None  # type: ignore[assignment]


def is_blank(value: Any) -> bool:
    """True for the values a template should treat as not filled in."""
    if value is None:
        return True
    if isinstance(value, str):
        return value.strip() == ""
    return False


def _segments(key: str) -> list[str] | None:
    parts = key.split(".")
    if any(part == "" for part in parts):
        return None
    return parts


def _nest_value(value: Any, path: str) -> Any:
    """JSON objects inside the context become branches too, so attribute lookups behave the same at any depth."""
    if isinstance(value, dict):
        branch = Branch(path)
        for key, inner in value.items():
            if is_blank(inner):
                continue
            branch[str(key)] = _nest_value(inner, branch.child_path(key))
        return branch
    return value


def build_nested(flat: Mapping[str, Any]) -> Branch:
    """Folds a flat map of dotted keys into branches. Blank values are dropped."""
    root = Branch("")
    # Shorter keys first, so that `a` is in place before `a.b` turns it into a branch that keeps its value.
    for key in sorted(flat.keys(), key=lambda k: (k.count("."), k)):
        value = flat[key]
        if is_blank(value):
            continue
        parts = _segments(key)
        if parts is None:
            root[key] = _nest_value(value, key)
            continue
        node = root
        for index, part in enumerate(parts[:-1]):
            existing = node.get(part)
            if isinstance(existing, Branch):
                node = existing
                continue
            branch = Branch(".".join(parts[: index + 1]))
            if existing is not None:
                if isinstance(existing, (list, tuple)):
                    # A list and a dotted key under the same name cannot both be read; the list wins.
                    node = None
                    break
                branch.set_own_value(existing)
            node[part] = branch
            node = branch
        if node is None:
            continue
        leaf = parts[-1]
        existing = node.get(leaf)
        if isinstance(existing, Branch) and not isinstance(value, dict):
            existing.set_own_value(value)
        else:
            node[leaf] = _nest_value(value, node.child_path(leaf))
    return root


def has_value(nested: Branch, key: str) -> bool:
    """Whether a dotted placeholder key finds a non-blank value in the nested context."""
    node: Any = nested
    parts = _segments(key)
    if parts is None:
        return key in nested
    for part in parts:
        if isinstance(node, dict):
            if part in node:
                node = node[part]
            else:
                return False
        elif isinstance(node, (list, tuple)):
            # An index into a list: filled when the list reaches that far.
            if part.isdigit():
                if int(part) >= len(node):
                    return False
                node = node[int(part)]
            else:
                return True
        else:
            # Deeper than the context goes (a method or attribute of a value): the value itself is there.
            return True
    if isinstance(node, (list, tuple)):
        return True  # a list that the context supplies, even an empty one, is a value
    if isinstance(node, dict):
        return len(node) > 0
    return not is_blank(node)
