"""read-workbook, update-workbook and generate-invoice."""

import datetime as dt
import os
import shutil
import unittest
from decimal import Decimal

import openpyxl

from engine_support import PACKS, EngineTest

from document_engine import invoice, workbook
from document_engine.errors import EngineInputError


class MatterWorkbookTest(EngineTest):
    def make_matter_workbook(self) -> str:
        book = openpyxl.Workbook()
        summary = book.active
        summary.title = "Summary"
        summary["A1"] = "Total"
        summary["B1"] = "=Matter!C4*2"
        sheet = book.create_sheet("Matter")
        sheet.append(["Matter workbook"])
        sheet.append(["Key", "Label", "Value"])
        sheet.append(["client.given_name", "Given Name", "Ann"])
        sheet.append(["property.price", "Price", 950000])
        sheet.append(["settlement.date", "Settlement Date", dt.datetime(2025, 3, 1)])
        sheet.append(["settlement.time", "Booked", dt.datetime(2025, 3, 1, 14, 30)])
        sheet.append(["property.deposit", "Deposit", None])
        sheet.append(["settlement.duty", "Duty", "=C4*0.04"])
        sheet.append(["client.given_name", "Duplicate", "Ignored"])
        path = self.path("Matter.xlsx")
        book.save(path)
        return path

    def test_read_gives_json_values_of_the_field_table(self):
        data, sheet = workbook.read_fields(self.make_matter_workbook())
        self.assertEqual(sheet, "Matter")
        # Empty cells and never-calculated formulas hold no value; the first of a repeated key wins.
        self.assertEqual(data, {"client.given_name": "Ann", "property.price": 950000, "settlement.date": "2025-03-01",
                                "settlement.time": "2025-03-01T14:30:00"})

    def test_update_writes_known_rows_appends_new_ones_and_keeps_formulas(self):
        path = self.make_matter_workbook()
        written, sheet = workbook.update_fields(path, {
            "client.given_name": "Bob", "property.deposit": 95000, "settlement.duty": "1",
            "client.note": "=HYPERLINK(\"http://x\")", "client.surname": "", "settlement.date": "",
            "_user_edited_keys": ["client.given_name"], "destinations": [{"name": "Trust"}], "flag": True})
        self.assertEqual((written, sheet), (5, "Matter"))
        book = openpyxl.load_workbook(path)
        rows = {}
        for row in book["Matter"].iter_rows(min_row=3):
            rows.setdefault(row[0].value, row[2])  # the first of a repeated key is the field's row
        self.assertEqual(book["Matter"]["C9"].value, "Ignored")          # a repeated key's row is left alone
        self.assertEqual(rows["client.given_name"].value, "Bob")
        self.assertEqual(rows["property.deposit"].value, 95000)
        self.assertIsNone(rows["settlement.date"].value)                 # emptied by the update
        self.assertEqual(rows["settlement.duty"].data_type, "f")          # the workbook's own formula stays
        self.assertEqual((rows["client.note"].value, rows["client.note"].data_type), ("=HYPERLINK(\"http://x\")", "s"))
        self.assertIs(rows["flag"].value, True)
        self.assertNotIn("client.surname", rows)                          # empty and new: nothing to write
        self.assertNotIn("_user_edited_keys", rows)
        self.assertNotIn("destinations", rows)
        self.assertEqual(book["Matter"].cell(row=rows["client.note"].row, column=2).value, "Note")  # label from the key
        self.assertEqual(book["Summary"]["B1"].value, "=Matter!C4*2")     # other sheets untouched
        self.assertEqual(self.leftovers(self.dir), [])

    def with_cached_results(self, path: str, results: dict[str, str]) -> None:
        """Gives formula cells the cached results a spreadsheet application would have stored."""
        import re
        import zipfile
        with zipfile.ZipFile(path) as package:
            parts = {info.filename: package.read(info) for info in package.infolist()}
        for name in [n for n in parts if n.startswith("xl/worksheets/")]:
            xml = parts[name].decode()
            for ref, result in results.items():
                xml = re.sub(rf'(<c r="{ref}"[^>]*>)(<f>[^<]*</f>)<v\s*/?>(</v>)?', rf"\1\2<v>{result}</v>", xml)
            parts[name] = xml.encode()
        with zipfile.ZipFile(path, "w") as package:
            for name, data in parts.items():
                package.writestr(name, data)

    def test_update_writes_a_number_with_more_digits_than_a_cell_keeps_as_text(self):
        path = self.make_matter_workbook()
        workbook.update_fields(path, {"property.price": 12345678901234567890, "client.account": 10 ** 400,
                                      "property.deposit": 123456789012345})
        rows = {row[0].value: row[2] for row in openpyxl.load_workbook(path)["Matter"].iter_rows(min_row=3)}
        self.assertEqual((rows["property.price"].value, rows["property.price"].data_type),
                         ("12345678901234567890", "s"))
        self.assertEqual((rows["client.account"].value, rows["client.account"].data_type), ("1" + "0" * 400, "s"))
        self.assertEqual((rows["property.deposit"].value, rows["property.deposit"].data_type), (123456789012345, "n"))

    def test_update_changes_only_the_field_cells_and_keeps_formulas_with_their_results(self):
        import zipfile
        path = self.make_matter_workbook()
        self.with_cached_results(path, {"B1": "7600", "C8": "38000"})
        with zipfile.ZipFile(path) as package:
            before = {info.filename: package.read(info) for info in package.infolist()}
        self.assertEqual(workbook.read_fields(path)[0]["settlement.duty"], 38000)
        workbook.update_fields(path, {"client.given_name": "Bob", "property.price": "1000000", "client.note": "x"})
        self.assertEqual(workbook.read_fields(path)[0]["settlement.duty"], 38000)  # stale until recalculated
        values = openpyxl.load_workbook(path, data_only=True)
        self.assertEqual(values["Summary"]["B1"].value, 7600)
        formulas = openpyxl.load_workbook(path)
        self.assertEqual((formulas["Summary"]["B1"].value, formulas["Matter"]["C8"].value), ("=Matter!C4*2", "=C4*0.04"))
        self.assertEqual([formulas["Matter"][f"C{row}"].value for row in (3, 4, 9, 10)], ["Bob", "1000000", "Ignored", "x"])
        self.assertEqual(formulas["Matter"]["B10"].value, "Note")
        with zipfile.ZipFile(path) as package:
            after = {info.filename: package.read(info) for info in package.infolist()}
        self.assertEqual(after.keys(), before.keys())
        changed = sorted(name for name in before if before[name] != after[name])
        self.assertEqual(changed, ["xl/workbook.xml", "xl/worksheets/sheet2.xml"])
        self.assertIn(b'fullCalcOnLoad="1"', after["xl/workbook.xml"])
        self.assertEqual(self.leftovers(self.dir), [])

    def test_update_adds_a_field_sheet_to_a_plain_workbook_and_a_sample_pack_workbook_round_trips(self):
        plain = self.make_xlsx("Plain.xlsx", {"A1": "Notes"})
        workbook.update_fields(plain, {"matter.number": "2025-00012"})
        self.assertEqual(workbook.read_fields(plain), ({"matter.number": "2025-00012"}, "Matter"))
        copy = self.path("Wills.xlsx")
        shutil.copyfile(os.path.join(PACKS, "Wills", "Matter.xlsx"), copy)
        self.assertEqual(workbook.read_fields(copy), ({}, "Matter"))
        workbook.update_fields(copy, {"client.given_name": "Ann", "will.executor_name": "Tom Lee"})
        self.assertEqual(workbook.read_fields(copy)[0], {"client.given_name": "Ann", "will.executor_name": "Tom Lee"})

    def test_a_workbook_that_cannot_serve_is_answered_with_success_false_and_kept(self):
        corrupt = self.path("Corrupt.xlsx")
        with open(corrupt, "wb") as handle:
            handle.write(b"garbage")
        no_table = self.make_xlsx("NoTable.xlsx", {"A1": "x"})
        cases = [("missing", "read", self.path("Nope.xlsx"), "not found"), ("corrupt", "read", corrupt, "Not a valid"),
                 ("no field table", "read", no_table, "no field table"),
                 ("missing", "update", self.path("Nope.xlsx"), "not found"), ("corrupt", "update", corrupt, "Not a valid")]
        for name, command, path, fragment in cases:
            with self.subTest(name, command=command):
                answer = self.path(f"{command}-{name}.json")
                if command == "read":
                    status = workbook.read_workbook(path, answer)
                else:
                    status = workbook.update_workbook(path, self.write_json("context.json", {"a": "b"}), answer)
                self.assertEqual(status, 0)
                result = self.read_json(answer)
                self.assertFalse(result["success"])
                self.assertIn(fragment, result["error"])
        with open(corrupt, "rb") as handle:
            self.assertEqual(handle.read(), b"garbage")
        with self.assertRaises(EngineInputError):  # the context is the bridge's own input: bad input
            workbook.update_workbook(no_table, self.path("no-context.json"), self.path("result.json"))
        self.assertFalse(self.read_json(self.path("result.json"))["success"])


def invoice_request(output_path: str, **changes):
    request = {
        "bill_type": "itemised", "gst_rate": 0.1, "invoice_number": "INV-0042", "matter_number": "2025-00012",
        "due_days": 14, "re_line": "Purchase of 1 George Street", "client_addressee": ["Ann Lee", "1 George St"],
        "firm_header_block": "Brenquist Lawyers\nLevel 12, 1 Pitt Street", "client_rights_notice": "Your rights ...",
        "payment_details": {"reference": "INV-0042", "account_name": "Trust", "bsb": "062-000", "account": "1234"},
        "fee_lines": [{"description": "Contract review", "amount": 1100.005, "gst": True},
                      {"description": "=cmd|' /C calc'!A0", "amount": 0.05, "gst": True}],
        "disbursements": [{"description": "Title search", "amount": 55.2, "gst": False}],
        "payment_received": 100, "output_path": output_path,
    }
    request.update(changes)
    return request


class InvoiceTest(EngineTest):
    def test_totals_round_gst_per_line_half_away_from_zero(self):
        parsed = invoice.parse_spec(invoice_request(self.path("x.xlsx")))
        figures = invoice.totals(parsed)
        # 1100.005 -> 1100.01; GST 110.001 -> 110.00 and 0.005 -> 0.01.
        self.assertEqual(figures, {"ex_gst": Decimal("1155.26"), "gst": Decimal("110.01"),
                                   "total": Decimal("1265.27"), "received": Decimal("100.00"),
                                   "due": Decimal("1165.27")})

    def test_writes_the_invoice_workbook_and_answers_with_its_path(self):
        os.makedirs(self.path("Invoices"))
        target = self.path("Invoices", "Tax Invoice INV-0042.xlsx")
        status = invoice.generate_invoice(self.write_json("invoice.json", invoice_request(target)),
                                          self.path("result.json"), today=dt.date(2025, 6, 30))
        self.assertEqual(status, 0)
        self.assertEqual(self.read_json(self.path("result.json")), {"success": True, "path": target})
        sheet = openpyxl.load_workbook(target).active
        cells = {cell.value: cell for row in sheet.iter_rows() for cell in row if cell.value is not None}
        self.assertEqual(sheet.cell(row=cells["Due date"].row, column=4).value, "14/07/2025")
        self.assertEqual(sheet.cell(row=cells["Amount due"].row, column=4).value, 1165.27)
        self.assertEqual(cells["=cmd|' /C calc'!A0"].data_type, "s")   # a description is never a formula
        # Each column is wide enough for its longest label or amount ("Less payment received" in column C).
        for column, longest in (("B", len("Amount (ex GST)")), ("C", len("Less payment received")),
                                ("D", len("Amount (inc GST)"))):
            self.assertGreaterEqual(sheet.column_dimensions[column].width, longest + 1, column)
        self.assertEqual(self.leftovers(self.path("Invoices")), [])

    def test_bad_requests_are_refused_with_an_answer_and_no_file(self):
        os.makedirs(self.path("Invoices"))
        good = self.path("Invoices", "Tax Invoice 1.xlsx")
        cases = [
            ("bill type", invoice_request(good, bill_type="hourly"), "bill_type"),
            ("gst as text", invoice_request(good, fee_lines=[{"description": "x", "amount": 1, "gst": "yes"}]), "gst"),
            ("amount", invoice_request(good, disbursements=[{"description": "x", "amount": "lots", "gst": False}]), "number"),
            ("relative path", invoice_request("Tax Invoice 1.xlsx"), "absolute"),
            ("climbing path", invoice_request(self.path("Invoices", "..", "Tax Invoice 1.xlsx")), "outside"),
            ("missing folder", invoice_request(self.path("Nowhere", "Tax Invoice 1.xlsx")), "does not exist"),
            ("not xlsx", invoice_request(self.path("Invoices", "Tax Invoice 1.pdf")), ".xlsx"),
        ]
        for name, request, fragment in cases:
            with self.subTest(name):
                with self.assertRaises(EngineInputError) as raised:
                    invoice.generate_invoice(self.write_json("invoice.json", request), self.path("result.json"))
                self.assertIn(fragment, str(raised.exception))
                answer = self.read_json(self.path("result.json"))
                self.assertEqual(answer, {"success": False, "error": str(raised.exception)})
        self.assertEqual(os.listdir(self.path("Invoices")), [])


if __name__ == "__main__":
    unittest.main()
