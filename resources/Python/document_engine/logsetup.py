"""The engine's log file, python_engine.log, beside the application's own logs.

The application keeps its logs in <data home>/VelloxDevoz/Logs; the engine writes there too, so that the
diagnostics bundle collects both. Every line carries the operation identifier the application passed in
VELLOX_OPERATION_ID. Values of the render context are never logged, only counts and file names. When the log
cannot be opened the engine runs without it.
"""

from __future__ import annotations

import logging
import logging.handlers
import os
import time

LOG_NAME = "python_engine.log"
_MAX_BYTES = 2 * 1024 * 1024
_BACKUPS = 3


def log_directory() -> str:
    data_home = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
    return os.path.join(data_home, "VelloxDevoz", "Logs")


class _Formatter(logging.Formatter):
    converter = time.gmtime

    def __init__(self, operation_id: str) -> None:
        super().__init__("%(asctime)s.%(msecs)03dZ [%(levelname)s] [" + operation_id.replace("%", "%%") + "] %(message)s",
                         datefmt="%Y-%m-%dT%H:%M:%S")


def configure(subcommand: str) -> logging.Logger:
    logger = logging.getLogger("document_engine")
    logger.setLevel(logging.INFO)
    logger.propagate = False
    for handler in list(logger.handlers):
        logger.removeHandler(handler)
        handler.close()
    operation_id = os.environ.get("VELLOX_OPERATION_ID") or subcommand
    try:
        folder = log_directory()
        os.makedirs(folder, exist_ok=True)
        handler: logging.Handler = logging.handlers.RotatingFileHandler(
            os.path.join(folder, LOG_NAME), maxBytes=_MAX_BYTES, backupCount=_BACKUPS, encoding="utf-8")
    except OSError:
        handler = logging.NullHandler()
    handler.setFormatter(_Formatter(operation_id))
    logger.addHandler(handler)
    return logger
