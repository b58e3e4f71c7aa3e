"""The engine's failures."""


class EngineInputError(Exception):
    """Bad input to a subcommand (a missing or malformed exchange file, a path it may not use). The run stops
    with exit status 2 and the message on standard error."""


class PrecedentError(Exception):
    """One precedent could not be read, filled or written; the others of the run go on."""


class WorkbookError(Exception):
    """The workbook was read but cannot serve as a matter workbook."""
