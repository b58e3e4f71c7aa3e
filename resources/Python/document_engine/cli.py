"""Command line of the document engine: `python3 -m document_engine <subcommand> [options]`.

Exit status: 0 when the subcommand did what was asked; 1 when it ran but failed (its answer file, when it has
one, says what failed); 2 for bad input (a missing or malformed option or exchange file, a path the engine may
not write). Every failure also puts a message on standard error.
"""

from __future__ import annotations

import argparse
import sys

from . import documents, invoice, logsetup, workbook
from .errors import EngineInputError

SUBCOMMANDS = ("scan-docs", "render-docs", "generate-invoice", "validate-docs", "read-workbook", "update-workbook")


class _Parser(argparse.ArgumentParser):
    def error(self, message: str) -> None:  # exit status 2 with a one-line message, as for other bad input
        self.print_usage(sys.stderr)
        sys.stderr.write(f"document_engine: {message}\n")
        sys.exit(2)


def build_parser() -> argparse.ArgumentParser:
    parser = _Parser(prog="document_engine", description="Fills precedents and workbooks for Vellox.")
    commands = parser.add_subparsers(dest="command", required=True, parser_class=_Parser)

    scan = commands.add_parser("scan-docs", help="list the placeholders the context cannot fill")
    scan.add_argument("--context", required=True)
    scan.add_argument("--templates", required=True)
    scan.add_argument("--output", required=True)

    render = commands.add_parser("render-docs", help="fill precedents into an output folder")
    render.add_argument("--context", required=True)
    render.add_argument("--templates", required=True)
    render.add_argument("--output-dir", required=True)
    render.add_argument("--result", required=True)
    render.add_argument("--precedents-root")

    bill = commands.add_parser("generate-invoice", help="write a tax invoice workbook")
    bill.add_argument("--context", required=True, help="the invoice request")
    bill.add_argument("--output", required=True)

    validate = commands.add_parser("validate-docs", help="check precedents for template errors")
    validate.add_argument("--context", required=True)
    validate.add_argument("--templates", required=True)
    validate.add_argument("--output", required=True)

    read = commands.add_parser("read-workbook", help="read the field values of a matter workbook")
    read.add_argument("--workbook", required=True)
    read.add_argument("--output", required=True)

    update = commands.add_parser("update-workbook", help="write field values into a matter workbook")
    update.add_argument("--workbook", required=True)
    update.add_argument("--context", required=True)
    update.add_argument("--result", required=True)
    return parser


def _run(args: argparse.Namespace) -> int:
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


def main(argv: list[str] | None = None) -> int:
    args = build_parser().parse_args(argv)
    log = logsetup.configure(args.command)
    log.info("Started %s", args.command)
    try:
        status = _run(args)
    except EngineInputError as error:
        log.error("%s failed: %s", args.command, error)
        sys.stderr.write(f"{error}\n")
        return 2
    except workbook.WorkbookError as error:
        log.error("%s failed: %s", args.command, error)
        sys.stderr.write(f"{error}\n")
        return 1
    except Exception as error:  # noqa: BLE001 - reported, never a silent success
        log.exception("%s failed unexpectedly", args.command)
        sys.stderr.write(f"Internal error in {args.command}: {type(error).__name__}: {error}\n")
        return 1
    log.info("Finished %s with status %d", args.command, status)
    return status
