"""Bounds on what one engine run may use, so that a precedent cannot exhaust the machine.

The process's address space and CPU time are capped when the engine starts; a precedent is stopped when one
printed value or the document's whole output grows past its cap, or when filling it takes too long; the sandbox
refuses string and list repeats, integer powers, padding and format widths beyond their caps before it builds
them. Every refusal is a `LimitError` (the fill time's a `TimeLimitExpired`) that ends the one precedent, never
the run.
"""

from __future__ import annotations

import contextlib
import math
import re
import signal
import threading
from typing import Any, Iterator

from .errors import PrecedentError

MEMORY_BYTES = 2 * 1024 * 1024 * 1024   # address space of the engine process
MAX_VALUE_CHARS = 1_000_000              # one printed value
MAX_OUTPUT_CHARS = 20_000_000            # everything one precedent's templates print
MAX_REPEAT = 1_000_000                   # items of a repeated string or list, characters of padding
MAX_FORMAT_WIDTH = 1_000                 # width or precision of one format field
MAX_POWER_BITS = 10_000                  # bits of the result of one integer power
FILL_SECONDS = 60.0                      # filling one precedent
# CPU time of the whole engine process: the application stops a run after 120 seconds of wall time, which a
# single-threaded run can never reach in CPU time first. A backstop for work that no signal handler
# interrupts (one long computation inside the interpreter); the kernel ends the process when it is spent.
CPU_SECONDS = 120


class LimitError(PrecedentError):
    """A precedent went past one of the engine's bounds."""


def apply_process_limits(memory_bytes: int = MEMORY_BYTES, cpu_seconds: int = CPU_SECONDS) -> None:
    """Caps the address space and the CPU time of this process (never raising a lower cap already in force)."""
    import resource
    for which, value in ((resource.RLIMIT_AS, memory_bytes), (resource.RLIMIT_CPU, cpu_seconds)):
        soft, hard = resource.getrlimit(which)
        wanted = value if hard == resource.RLIM_INFINITY else min(value, hard)
        if soft == resource.RLIM_INFINITY or soft > wanted:
            resource.setrlimit(which, (wanted, hard))


def memory_message(name: str) -> str:
    return f"Stopped filling '{name}': it needed more memory than the engine allows ({MEMORY_BYTES // (1024 * 1024)} MB)"


def check_value(value: Any) -> Any:
    if isinstance(value, str) and len(value) > MAX_VALUE_CHARS:
        raise LimitError(f"a value is longer than {MAX_VALUE_CHARS:,} characters")
    return value


class OutputBudget:
    """The characters one precedent's templates may still print."""

    def __init__(self, limit: int | None = None) -> None:
        self.limit = MAX_OUTPUT_CHARS if limit is None else limit
        self.left = self.limit

    def take(self, pieces: Iterator[str]) -> Iterator[str]:
        for piece in pieces:
            self.left -= len(piece)
            if self.left < 0:
                raise LimitError(f"the document's output is larger than {self.limit:,} characters")
            yield piece


def check_repeat(left: Any, right: Any) -> None:
    """Refuses `'x' * n` and `[..] * n` whose result would pass MAX_REPEAT items."""
    for sequence, count in ((left, right), (right, left)):
        if isinstance(sequence, (str, list, tuple)) and isinstance(count, int) and not isinstance(count, bool):
            if len(sequence) * max(count, 0) > MAX_REPEAT:
                raise LimitError(f"a repeat of more than {MAX_REPEAT:,} items is refused")


def _is_int(value: Any) -> bool:
    return isinstance(value, int) and not isinstance(value, bool)


def check_power(base: Any, exponent: Any) -> None:
    """Refuses `9 ** (9 ** 9)`: an integer power whose result would pass MAX_POWER_BITS bits, before Python
    computes it (which no signal interrupts)."""
    if not (_is_int(base) and _is_int(exponent)) or exponent <= 0 or abs(base) <= 1:
        return
    if exponent > MAX_POWER_BITS or math.log2(abs(base)) * exponent > MAX_POWER_BITS:
        raise LimitError(f"a power whose result has more than {MAX_POWER_BITS:,} bits is refused")


def check_size_argument(name: str, value: Any) -> None:
    if isinstance(value, int) and not isinstance(value, bool) and value > MAX_REPEAT:
        raise LimitError(f"{name} of {value:,} is refused (at most {MAX_REPEAT:,})")


_PERCENT_FIELD = re.compile(r"%(?:\([^)]*\))?[-#0 +]*(\*|\d+)?(?:\.(\*|\d+))?")
_SPEC_NUMBERS = re.compile(r"\d+")


def _check_width(text: str | None) -> None:
    if text and text.isdigit() and int(text) > MAX_FORMAT_WIDTH:
        raise LimitError(f"a format width or precision above {MAX_FORMAT_WIDTH:,} is refused")


def check_percent_format(template: str, arguments: Any) -> None:
    """Refuses `'%0999999999d' % 1` and `'%*d' % (999999999, 1)` before Python builds the text."""
    starred = False
    for match in _PERCENT_FIELD.finditer(template.replace("%%", "")):
        for part in match.groups():
            if part == "*":
                starred = True
            else:
                _check_width(part)
    if starred:
        values = arguments if isinstance(arguments, tuple) else (arguments,)
        for value in values:
            if isinstance(value, int) and not isinstance(value, bool) and value > MAX_FORMAT_WIDTH:
                raise LimitError(f"a format width or precision above {MAX_FORMAT_WIDTH:,} is refused")


def check_field_format(field_format: str) -> None:
    """Refuses `'{:>999999999}'.format(x)`: any width or precision in the field's format above the cap."""
    for number in _SPEC_NUMBERS.findall(field_format or ""):
        _check_width(number)


class TimeLimitExpired(BaseException):
    """Filling one precedent took too long. A BaseException, so that no `except Exception` on the way swallows
    it: Jinja's constant folding, for one, takes any Exception as "cannot fold" and computes on."""


@contextlib.contextmanager
def fill_time_limit(seconds: float | None = None) -> Iterator[None]:
    """Stops the filling of one precedent after `seconds` (FILL_SECONDS) with a TimeLimitExpired. Only the main
    thread can take the alarm; elsewhere no limit applies."""
    seconds = FILL_SECONDS if seconds is None else seconds
    if threading.current_thread() is not threading.main_thread() or seconds <= 0:
        yield
        return

    def expired(_signal: int, _frame: Any) -> None:
        raise TimeLimitExpired(f"filling it took longer than {seconds:g} seconds")

    previous = signal.signal(signal.SIGALRM, expired)
    signal.setitimer(signal.ITIMER_REAL, seconds)
    try:
        yield
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
