"""Shared helpers of the document engine tests: temporary folders, small precedents made on the fly, and runs
of the engine as the application makes them (a subprocess in module form)."""

from __future__ import annotations

import glob
import json
import logging
import os
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ENGINE_PARENT = os.path.join(REPO, "resources", "Python")
PACKS = os.path.join(REPO, "examples", "templates")

if ENGINE_PARENT not in sys.path:
    sys.path.insert(0, ENGINE_PARENT)

# In-process runs log nowhere; the command-line runs write their own log file.
logging.getLogger("document_engine").addHandler(logging.NullHandler())
logging.getLogger("document_engine").propagate = False


def pack_precedents(pack: str | None = None) -> list[str]:
    # Precedents may sit in sub-folders of a pack's precedents folder (the institution letters do).
    pattern = os.path.join(PACKS, pack or "*", "precedents", "**", "*")
    return sorted(path for path in glob.glob(pattern, recursive=True) if os.path.isfile(path))


class EngineTest(unittest.TestCase):
    """A fresh temporary folder per test; the engine's log goes under it too."""

    def setUp(self) -> None:
        self._temp = tempfile.TemporaryDirectory(prefix="vellox-engine-test-")
        self.dir = self._temp.name
        self.addCleanup(self._temp.cleanup)

    def path(self, *parts: str) -> str:
        return os.path.join(self.dir, *parts)

    def write_json(self, name: str, value) -> str:
        path = self.path(name)
        with open(path, "w", encoding="utf-8") as handle:
            json.dump(value, handle)
        return path

    def read_json(self, path: str):
        with open(path, encoding="utf-8") as handle:
            return json.load(handle)

    def run_engine(self, *args: str, operation_id: str = "test-0000abcd") -> subprocess.CompletedProcess:
        return self._run_interpreter(["-m", "document_engine", *args], operation_id)

    def run_python(self, code: str, *args: str) -> subprocess.CompletedProcess:
        """Runs `code` in a fresh interpreter set up as for the engine, with `args` as its arguments."""
        return self._run_interpreter(["-c", code, *args], "test-0000abcd")

    def _run_interpreter(self, arguments: list[str], operation_id: str) -> subprocess.CompletedProcess:
        env = dict(os.environ)
        env.update({
            "PYTHONPATH": ENGINE_PARENT, "PYTHONNOUSERSITE": "1", "PYTHONDONTWRITEBYTECODE": "1",
            "VELLOX_OPERATION_ID": operation_id, "XDG_DATA_HOME": self.path("data"),
        })
        return subprocess.run([sys.executable, *arguments], cwd=ENGINE_PARENT, env=env,
                              capture_output=True, text=True, timeout=120)

    def leftovers(self, folder: str) -> list[str]:
        """Temporary files a write left behind."""
        return [name for name in os.listdir(folder) if name.startswith(".~vellox-")]

    def make_docx(self, name: str, paragraphs: list[str], header: str | None = None, footer: str | None = None,
                  table: list[list[str]] | None = None) -> str:
        import docx
        document = docx.Document()
        for text in paragraphs:
            document.add_paragraph(text)
        if table:
            grid = document.add_table(rows=len(table), cols=len(table[0]))
            for r, row in enumerate(table):
                for c, text in enumerate(row):
                    grid.cell(r, c).text = text
        if header is not None:
            document.sections[0].header.paragraphs[0].text = header
        if footer is not None:
            document.sections[0].footer.paragraphs[0].text = footer
        path = self.path(name)
        document.save(path)
        return path

    def make_rtf(self, name: str, body: str) -> str:
        path = self.path(name)
        with open(path, "w", encoding="latin-1", newline="\n") as handle:
            handle.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\n\\f0\\fs24\n" + body + "\n}\n")
        return path

    def make_xlsx(self, name: str, cells: dict[str, object], header: str | None = None) -> str:
        import openpyxl
        workbook = openpyxl.Workbook()
        sheet = workbook.active
        sheet.title = "Sheet1"
        for coordinate, value in cells.items():
            sheet[coordinate] = value
        if header is not None:
            sheet.oddHeader.center.text = header
        path = self.path(name)
        workbook.save(path)
        return path


def docx_text(path: str) -> dict[str, object]:
    import docx
    document = docx.Document(path)
    return {
        "paragraphs": [p.text for p in document.paragraphs],
        "tables": [[[cell.text for cell in row.cells] for row in table.rows] for table in document.tables],
        "header": document.sections[0].header.paragraphs[0].text,
        "footer": document.sections[0].footer.paragraphs[0].text,
    }
