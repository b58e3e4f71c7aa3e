"""Command line of the document engine: `python3 -m document_engine <subcommand> [options]`.

Exit status: 0 when the subcommand did what was asked; 1 when it ran but failed (its answer file, when it has
one, says what failed); 2 for bad input (a missing or malformed option or exchange file, a path the engine may
not write). Every such failure also puts a message on standard error. read-workbook and update-workbook answer a
workbook they cannot use with "success" false and exit status 0, as the application expects of them.
"""

from __future__ import annotations

import argparse
import signal
import sys

from . import limits, logsetup
from .errors import EngineInputError, WorkbookError

# Each subcommand with its options, all required but "--precedents-root".
SUBCOMMANDS = {
    "scan-docs": ("list the placeholders the context cannot fill", ("--context", "--templates", "--output")),
    "render-docs": ("fill precedents into an output folder",
                    ("--context", "--templates", "--output-dir", "--result", "--precedents-root")),
    "generate-invoice": ("write a tax invoice workbook from an invoice request", ("--context", "--output")),
    "validate-docs": ("check precedents for template errors", ("--context", "--templates", "--output")),
    "read-workbook": ("read the field values of a matter workbook", ("--workbook", "--output")),
    "update-workbook": ("write field values into a matter workbook", ("--workbook", "--context", "--result")),
}
_OPTIONAL = {"--precedents-root"}


class _Parser(argparse.ArgumentParser):
    def error(self, message: str) -> None:  # exit status 2 with a one-line message, as for other bad input
        self.print_usage(sys.stderr)
        sys.stderr.write(f"document_engine: {message}\n")
        sys.exit(2)


def build_parser() -> argparse.ArgumentParser:
    parser = _Parser(prog="document_engine", description="Fills precedents and workbooks for Vellox.")
    commands = parser.add_subparsers(dest="command", required=True, parser_class=_Parser)
    for name, (summary, options) in SUBCOMMANDS.items():
        command = commands.add_parser(name, help=summary)
        for option in options:
            command.add_argument(option, required=option not in _OPTIONAL)
    return parser


def _run(args: argparse.Namespace) -> int:
    # Each subcommand imports only what it uses: openpyxl alone costs about half a second of start-up, and
    # only the workbook and invoice subcommands (and workbook precedents) need it.
    if args.command in ("scan-docs", "render-docs", "validate-docs"):
        from . import documents
    elif args.command == "generate-invoice":
        from . import invoice
    else:
        from . import workbook
    if args.command == "scan-docs":
        return documents.scan_docs(args.context, args.templates, args.output)
    if args.command == "render-docs":
        status = documents.render_docs(args.context, args.templates, args.output_dir, args.result,
                                       args.precedents_root)
        if status != 0:
            sys.stderr.write("Some documents failed to render; see the result file for each document's error\n")
        return status
    if args.command == "generate-invoice":
        return invoice.generate_invoice(args.context, args.output)
    if args.command == "validate-docs":
        return documents.validate_docs(args.context, args.templates, args.output)
    if args.command == "read-workbook":
        return workbook.read_workbook(args.workbook, args.output)
    return workbook.update_workbook(args.workbook, args.context, args.result)


class Terminated(BaseException):
    """The runner asked the engine to stop (TERM, on a time-out or a cancel). A BaseException, so that no
    `except Exception` of a precedent swallows it while the `finally` blocks remove the temporary files."""

    def __init__(self, signal_number: int) -> None:
        super().__init__(signal_number)
        self.signal_number = signal_number


def _terminate(signal_number: int, _frame) -> None:
    raise Terminated(signal_number)


def install_term_handler() -> None:
    signal.signal(signal.SIGTERM, _terminate)


def main(argv: list[str] | None = None) -> int:
    install_term_handler()
    args = build_parser().parse_args(argv)
    log = logsetup.configure(args.command)
    log.info("Started %s", args.command)
    try:
        limits.apply_process_limits()
    except (OSError, ValueError) as error:
        log.warning("Cannot bound the engine's memory or CPU time: %s", error)
    try:
        status = _run(args)
    except Terminated as stop:
        log.warning("%s stopped by signal %d", args.command, stop.signal_number)
        return 128 + stop.signal_number
    except EngineInputError as error:
        log.error("%s failed: %s", args.command, error)
        sys.stderr.write(f"{error}\n")
        return 2
    except WorkbookError as error:
        log.error("%s failed: %s", args.command, error)
        sys.stderr.write(f"{error}\n")
        return 1
    except Exception as error:  # noqa: BLE001 - reported, never a silent success
        log.exception("%s failed unexpectedly", args.command)
        sys.stderr.write(f"Internal error in {args.command}: {type(error).__name__}: {error}\n")
        return 1
    log.info("Finished %s with status %d", args.command, status)
    return status


# CPython 3.11 keeps Python frames in 16 KB chunks and frees a chunk the moment the stack falls back below
# it, so a run whose calls keep crossing one chunk's end maps and unmaps memory on nearly every call: with
# "-m", whose runner adds frames below the engine, that cost about a quarter of a run's CPU time. A frame
# that reserves a large stack (address space only: its pages are touched as frames use them) puts every
# frame of the run into one chunk, whatever the depth the engine starts at.
_HEADROOM_SLOTS = 64 * 1024


def _call_with_headroom(function, *args):
    return function(*args)


_call_with_headroom.__code__ = _call_with_headroom.__code__.replace(
    co_stacksize=_call_with_headroom.__code__.co_stacksize + _HEADROOM_SLOTS)


def run(argv: list[str] | None = None) -> int:
    """`main`, called the way the command line runs it: on a frame stack with room for the whole run."""
    return _call_with_headroom(main, argv)
