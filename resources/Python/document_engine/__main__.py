"""Entry point: python3 -m document_engine <subcommand> [options]."""

import sys

if __package__ in (None, ""):
    # Run as a script (python3 document_engine/__main__.py): make the package importable.
    import os

    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    from document_engine.cli import run
else:
    from .cli import run

sys.exit(run())
