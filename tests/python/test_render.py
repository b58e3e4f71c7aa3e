"""render-docs: filling DOCX, RTF and XLSX precedents, the completeness report, naming and safe writing."""

import json
import os
import unittest

from engine_support import EngineTest, docx_text

from document_engine import documents


class RenderTest(EngineTest):
    def render(self, templates, context, out="out"):
        result_path = self.path("result.json")
        status = documents.render_docs(self.write_json("context.json", context),
                                       self.write_json("templates.json", templates),
                                       self.path(out), result_path, None)
        return status, self.read_json(result_path)

    def test_docx_fills_body_table_header_and_footer_with_escaping_and_line_breaks(self):
        template = self.make_docx("Letter.docx", [
            "Dear {{ client.given_name }},",
            "Firm: {{ firm.name }}",
            "Address:",
            "{{ client.address }}",
        ], header="Ref {{ matter.number }}", footer="{{ client.surname|upper }}",
            table=[["Price", "${{ property.price }}"]])
        status, result = self.render([template], {
            "client.given_name": "Ann & <Co>", "client.surname": "O'Neil", "client.address": "1 George St\nSydney",
            "matter.number": "2025-00012", "firm.name": "", "property.price": "950,000.00"})
        self.assertEqual(status, 0)
        entry = result["generated"][0]
        self.assertTrue(entry["success"])
        self.assertEqual(entry["output"], self.path("out", "Letter.docx"))
        text = docx_text(entry["output"])
        self.assertEqual(text["paragraphs"][0], "Dear Ann & <Co>,")
        self.assertEqual(text["paragraphs"][1], "Firm: [MISSING: firm.name]")
        self.assertEqual(text["paragraphs"][3], "1 George St\nSydney")
        self.assertEqual(text["tables"], [[["Price", "$950,000.00"]]])
        self.assertEqual(text["header"], "Ref 2025-00012")
        self.assertEqual(text["footer"], "O'NEIL")
        # An empty value counts as missing; the others are filled.
        self.assertEqual(entry["completeness"]["missing_fields"], [{"key": "firm.name"}])
        self.assertFalse(entry["completeness"]["complete"])
        self.assertEqual(result["summary"], {"total": 1, "successful": 1, "failed": 0})
        self.assertEqual(self.leftovers(self.path("out")), [])

    def test_docx_pasted_control_characters_become_line_breaks_or_are_dropped(self):
        template = self.make_docx("Pasted.docx", ["{{ client.address }}"], header="{{ matter.name }}",
                                  table=[["{{ client.notes }}"]])
        status, result = self.render([template], {
            "client.address": "Unit 4\x0b12 King St\r\nNewtown\x0cNSW",
            "matter.name": "Estate\x1b of \x07Webb\x00\ufffe", "client.notes": "a\rb"})
        self.assertEqual(status, 0, result["errors"])
        text = docx_text(result["generated"][0]["output"])
        self.assertEqual(text["paragraphs"][0], "Unit 4\n12 King St\nNewtown\nNSW")
        self.assertEqual(text["header"], "Estate of Webb")
        self.assertEqual(text["tables"], [[["a\nb"]]])

    def test_a_blank_field_in_arithmetic_number_filters_and_formatting_is_missing_not_fatal(self):
        expressions = ["{{ estate.value|float * 0.1 }}", "{{ estate.value|round(2) }}",
                       "{{ '{:,.2f}'.format(estate.value) }}", "{{ '%.2f' % estate.value }}",
                       "{{ estate.value|int + 1 }}", "{{ '%.2f'|format(estate.value) }}", "{{ -estate.value }}",
                       "{% if estate.value > 100 %}large{% endif %}", "{{ deceased.name.upper() }}"]
        template = self.make_docx("Sums.docx", ["Share {{ estate.share|float * 2 }}"] + expressions)
        xlsx = self.make_xlsx("Sums.xlsx", {"A1": "{{ estate.value|float * 0.1 }}", "A2": "{{ estate.share|float }}"})
        status, result = self.render([template, xlsx], {"estate.share": "0.25", "estate.value": " "})
        self.assertEqual(status, 0, result["errors"])
        docx_entry, xlsx_entry = result["generated"]
        # A written document marks each value without one; a condition prints nothing; a cell stays empty.
        value, name = "[MISSING: estate.value]", "[MISSING: deceased.name]"
        self.assertEqual(docx_text(docx_entry["output"])["paragraphs"],
                         ["Share 0.5"] + [value] * (len(expressions) - 2) + ["", name])
        self.assertEqual(docx_entry["completeness"]["missing_fields"], [{"key": "estate.value"}, {"key": "deceased.name"}])
        self.assertEqual(xlsx_entry["completeness"]["missing_fields"], [{"key": "estate.value"}])
        import openpyxl
        sheet = openpyxl.load_workbook(xlsx_entry["output"]).active
        self.assertEqual((sheet["A1"].value, sheet["A2"].value), (None, 0.25))

    def test_docx_reports_paragraphs_dropped_by_conditions(self):
        template = self.make_docx("Will.docx", [
            "Opening",                                                        # 0
            "{%p if will.has_guardian == 'Yes' %}",                           # 1 control paragraph
            "I appoint {{ will.guardian_name }} as guardian.",                # 2
            "{%p endif %}",                                                   # 3
            "{% if will.gift_over %}Gift over clause.{% endif %}",            # 4 emptied inline
            "{{ will.middle_name }}",                                         # 5 only a placeholder: missing, not dropped
            "{%p for b in beneficiaries %}",                                  # 6
            "To {{ b.name }}",                                                # 7
            "{%p endfor %}",                                                  # 8
        ])
        _, result = self.render([template], {"will.has_guardian": "No", "beneficiaries": []})
        completeness = result["generated"][0]["completeness"]
        self.assertEqual(completeness["dropped_paragraphs"], [
            {"paragraph_idx": 2, "anchor": "I appoint {{ will.guardian_name }} as guardian."},
            {"paragraph_idx": 4, "anchor": "{% if will.gift_over %}Gift over clause.{% endif %}"},
            {"paragraph_idx": 7, "anchor": "To {{ b.name }}"},
        ])
        self.assertEqual(completeness["missing_fields"], [{"key": "will.middle_name"}])
        text = docx_text(result["generated"][0]["output"])["paragraphs"]
        self.assertEqual(text, ["Opening", "", "[MISSING: will.middle_name]"])

    def test_docx_malformed_tag_stays_as_text_and_the_rest_renders(self):
        template = self.make_docx("Bad.docx", ["A {{ client..name }} B {{ client.given_name }} C {{ x < }}"])
        status, result = self.render([template], {"client.given_name": "Ann"})
        self.assertEqual(status, 0)
        entry = result["generated"][0]
        self.assertEqual(entry["completeness"]["malformed_tags"], [{"key": "client..name"}, {"key": "x <"}])
        self.assertEqual(docx_text(entry["output"])["paragraphs"][0], "A {{ client..name }} B Ann C {{ x < }}")

        # A part that parses as a whole is taken as Jinja reads it: a closing brace pair inside a text
        # literal or a raw block is no malformed tag.
        template = self.make_docx("Whole.docx", ['A {{ "}}" }} B {% raw %}{{ not a tag {% endraw %}'])
        status, result = self.render([template], {})
        entry = result["generated"][0]
        self.assertEqual(entry["completeness"]["malformed_tags"], [])
        self.assertEqual(docx_text(entry["output"])["paragraphs"][0], "A }} B {{ not a tag ")

    def test_rtf_tags_with_formatting_inside_and_escaped_values(self):
        template = self.make_rtf("Note.rtf",
                                 "Client \\{\\{ client.\\b given_name\\b0  \\}\\}\\par\n"
                                 "\\{% if matter.urgent %\\}URGENT\\{% endif %\\}Caf\\'e9 \\{\\{ client.address \\}\\}\\par\n"
                                 "Missing \\{\\{ firm.name \\}\\} bad \\{\\{ a.( \\}\\}\\par")
        _, result = self.render([template], {"client.given_name": "Zoë {x}\\", "client.address": "1 George St\nSydney"})
        entry = result["generated"][0]
        with open(entry["output"], encoding="latin-1") as handle:
            text = handle.read()
        self.assertIn("Client Zo\\u235? \\{x\\}\\\\\\b \\b0 \\par", text)  # control words kept after the value
        self.assertIn("Caf\\'e9 1 George St\\line Sydney\\par", text)
        self.assertIn("bad \\{\\{ a.( \\}\\}", text)
        self.assertIn("Missing [MISSING: firm.name] bad", text)
        groups = text.replace("\\\\", "").replace("\\{", "").replace("\\}", "")
        self.assertEqual(groups.count("{"), groups.count("}"))  # the group structure stays balanced
        self.assertEqual(entry["completeness"]["missing_fields"], [{"key": "firm.name"}])
        self.assertEqual(entry["completeness"]["malformed_tags"], [{"key": "a.("}])

    def test_xlsx_single_placeholder_keeps_type_and_text_never_becomes_a_formula(self):
        template = self.make_xlsx("Figures.xlsx", {
            "A1": "{{ client.given_name }} {{ client.surname }}", "B1": "{{ property.price }}",
            "B2": "{{ client.note }}", "B3": "{{ property.deposit }}", "B4": "=B1*0.1",
        }, header="Matter {{ matter.number }}")
        _, result = self.render([template], {"client.given_name": "Ann", "client.surname": "Lee",
                                             "property.price": 950000, "client.note": "=HYPERLINK(\"x\")",
                                             "matter.number": "2025-00012"})
        import openpyxl
        sheet = openpyxl.load_workbook(result["generated"][0]["output"]).active
        self.assertEqual(sheet["A1"].value, "Ann Lee")
        self.assertEqual(sheet["B1"].value, 950000)
        self.assertEqual((sheet["B2"].value, sheet["B2"].data_type), ("=HYPERLINK(\"x\")", "s"))
        self.assertIsNone(sheet["B3"].value)
        self.assertEqual(sheet["B4"].data_type, "f")
        self.assertEqual(sheet.oddHeader.center.text, "Matter 2025-00012")
        self.assertEqual(result["generated"][0]["completeness"]["missing_fields"], [{"key": "property.deposit"}])

    def test_xlsx_a_number_with_more_digits_than_a_cell_keeps_is_written_as_text(self):
        cases = [  # (value, what the cell holds)
            (12345678901234567890, "12345678901234567890"), (-1234567890123456, "-1234567890123456"),
            (10 ** 400, "1" + "0" * 400), (123456789012345, 123456789012345), (10 ** 20, 10 ** 20), (0.1, 0.1),
            ("12345678901234567890", "12345678901234567890"), ("0.1234567890123456789", "0.1234567890123456789"),
            ("123456789012.345", 123456789012.345), ("1500000000000000000000", 1500000000000000000000),
        ]
        cells = {f"A{row}": f"{{{{ v{row} }}}}" for row in range(1, len(cases) + 1)}
        template = self.make_xlsx("Big.xlsx", cells)
        status, result = self.render([template], {f"v{row}": value for row, (value, _) in enumerate(cases, 1)})
        self.assertEqual(status, 0, result["errors"])
        import openpyxl
        sheet = openpyxl.load_workbook(result["generated"][0]["output"]).active
        for row, (value, expected) in enumerate(cases, 1):
            with self.subTest(value=value):
                self.assertEqual(sheet[f"A{row}"].value, expected)
                self.assertEqual(sheet[f"A{row}"].data_type, "s" if isinstance(expected, str) else "n")

    def test_xlsx_single_placeholder_text_becomes_a_number_only_for_number_fields(self):
        from document_engine.fieldtypes import cell_number
        declared = {"estate.value": "currency", "client.postcode": "text", "trust.units": "number"}
        cases = [
            ("845000", "estate.value", 845000), ("$845,000.00", "estate.value", 845000.0),
            ("-12.5", "estate.value", -12.5), ("TBA", "estate.value", None), ("1,2,3", "estate.value", None),
            ("2000", "client.postcode", None), ("3", "trust.units", 3),
            ("15100", "estate.funeral_costs", 15100), ("0.5", "estate.share", 0.5),
            ("0412345678", "client.phone_work", None), ("0800", "client.postcode", None),
            ("2000", "client.postcode_home", None), ("12345", "matter.grant_number", None),
            ("4", "children.number_of_children", 4), ("1,260", "estate.costs", None), ("12", None, 12),
        ]
        for text, key, expected in cases:
            with self.subTest(text=text, key=key):
                self.assertEqual(cell_number(text, key, declared), expected)

    def test_sample_estate_accounts_total_the_figures_the_context_gives_as_text(self):
        import openpyxl
        from engine_support import pack_precedents
        accounts = [p for p in pack_precedents("Probate and Estate Administration") if p.endswith(".xlsx")]
        _, result = self.render(accounts, {"deceased.full_name": "Harold Webb", "matter.number": "2025-00007",
                                           "probate.estimated_estate_value": "845,000.00",
                                           "probate.filing_fee": "$1,260.00", "estate.funeral_costs": "8340",
                                           "estate.legal_costs": "5500", "deceased.date_of_death": "3 March 2025"})
        sheet = openpyxl.load_workbook(result["generated"][0]["output"]).active
        self.assertEqual([sheet["B4"].value, sheet["C5"].value, sheet["C6"].value, sheet["C7"].value],
                         [845000.0, 1260.0, 8340, 5500])
        self.assertEqual([sheet[c].data_type for c in ("B4", "C5", "C6", "C7")], ["n"] * 4)
        self.assertEqual((sheet["B9"].value, sheet["C9"].value, sheet["B10"].value),
                         ("=SUM(B4:B7)", "=SUM(C4:C7)", "=B9-C9"))
        self.assertEqual(sheet["C9"].data_type, "f")
        self.assertEqual(sum(sheet[f"C{row}"].value or 0 for row in range(4, 8)), 15100)
        self.assertEqual(sheet["A2"].value, "Date of death: 3 March 2025")

    def test_existing_documents_are_never_replaced(self):
        template = self.make_docx("Letter.docx", ["Hello {{ client.given_name }}"])
        self.render([template], {"client.given_name": "Ann"})
        _, result = self.render([template, template], {"client.given_name": "Bob"})
        outputs = [entry["output"] for entry in result["generated"]]
        self.assertEqual(outputs, [self.path("out", "Letter (2).docx"), self.path("out", "Letter (3).docx")])
        self.assertEqual(docx_text(self.path("out", "Letter.docx"))["paragraphs"], ["Hello Ann"])

    def test_output_file_name_from_context_and_refusal_outside_the_output_folder(self):
        template = self.make_docx("Will.docx", ["Will of {{ client.given_name }}"])
        cases = [
            ("Will - Ann Lee.docx", "Will - Ann Lee.docx"),
            ("Letter to J. Smith", "Letter to J. Smith.docx"),
            ("Notice.rtf", "Notice.docx"),
        ]
        for wanted, expected in cases:
            with self.subTest(wanted=wanted):
                _, result = self.render([template], {"client.given_name": "Ann", "_output_filename": wanted},
                                        out=f"out-{len(wanted)}")
                self.assertEqual(os.path.basename(result["generated"][0]["output"]), expected)
        for wanted in ("../escape.docx", "/etc/passwd", "sub/dir.docx", "..", ".hidden.docx"):
            with self.subTest(wanted=wanted):
                status, result = self.render([template], {"_output_filename": wanted}, out="refused")
                self.assertEqual(status, 1)
                entry = result["generated"][0]
                self.assertFalse(entry["success"])
                self.assertIn("outside the output folder", entry["error"])
                self.assertEqual(os.listdir(self.path("refused")), [])
        self.assertFalse(os.path.exists(self.path("escape.docx")))

    def test_a_stopped_render_removes_its_temporary_and_the_next_sweeps_stale_ones(self):
        import signal
        import time
        from unittest import mock
        from document_engine import cli
        from document_engine.docx_precedent import DocxPrecedent
        template = self.make_docx("Letter.docx", ["Hello {{ client.given_name }}"])
        previous = signal.getsignal(signal.SIGTERM)
        self.addCleanup(signal.signal, signal.SIGTERM, previous)
        cli.install_term_handler()
        seen = []

        def stopped(precedent, context, out_path):
            seen.append(os.path.exists(out_path))
            os.kill(os.getpid(), signal.SIGTERM)  # as the runner does on a time-out or a cancel

        with mock.patch.object(DocxPrecedent, "render", stopped), self.assertRaises(cli.Terminated):
            self.render([template], {"client.given_name": "Ann"})
        self.assertEqual(seen, [True])
        self.assertEqual(self.leftovers(self.path("out")), [])

        # What a KILL leaves behind goes at the next render once it is ten minutes old.
        ages = {".~vellox-old.docx.tmp": 11 * 60, ".~vellox-live.docx.tmp": 60, ".~other.docx.tmp": 3600}
        for name, age in ages.items():
            with open(self.path("out", name), "wb"):
                pass
            os.utime(self.path("out", name), (time.time() - age, time.time() - age))
        self.render([template], {"client.given_name": "Ann"})
        self.assertEqual(sorted(os.listdir(self.path("out"))), [".~other.docx.tmp", ".~vellox-live.docx.tmp", "Letter.docx"])

    def test_one_failing_precedent_leaves_no_file_and_does_not_stop_the_others(self):
        good = self.make_docx("Good.docx", ["Hello {{ client.given_name }}"])
        unclosed = self.make_docx("Unclosed.docx", ["{% if client.given_name %}never closed"])
        unsafe = self.make_docx("Unsafe.docx", ["{{ client.given_name.__class__.__mro__ }}"])
        status, result = self.render([unclosed, good, self.path("Missing.docx"), unsafe, self.path("Old.doc")],
                                     {"client.given_name": "Ann"})
        self.assertEqual(status, 1)
        self.assertFalse(result["success"])
        self.assertEqual([entry["success"] for entry in result["generated"]], [False, True, False, False, False])
        self.assertEqual(result["summary"], {"total": 5, "successful": 1, "failed": 4})
        self.assertEqual(len(result["errors"]), 4)
        self.assertIn("syntax", result["generated"][0]["error"].lower())
        self.assertIn("not found", result["generated"][2]["error"])
        self.assertIn("Unsupported", result["generated"][4]["error"])
        self.assertEqual(sorted(os.listdir(self.path("out"))), ["Good.docx"])

    def test_oversized_repeats_widths_values_output_and_slow_fills_fail_their_precedent_by_name(self):
        from unittest import mock
        from document_engine import limits
        cases = [
            ("Repeat.docx", "{{ 'x' * 2000000000 }}", "repeat of more than"),
            ("ListRepeat.rtf", "\\{\\{ [0] * 2000000 \\}\\}", "repeat of more than"),
            ("Percent.docx", "{{ '%0999999999d' % 1 }}", "format width"),
            ("Braces.xlsx", "{{ '{:>999999999}'.format(1) }}", "format width"),
            ("Padding.docx", "{{ client.name.ljust(2000000000) }}", "ljust width"),
            ("Centre.docx", "{{ client.name|center(2000000000) }}", "center width"),
            ("Value.docx", "{{ 'x' * 999 ~ 'x' * 999 }}", "value is longer"),
            ("Output.docx", "{% for i in range(100) %}{{ 'y' * 999 }}{% endfor %}", "output is larger"),
            ("Loops.docx", "{% for i in range(100000) %}{% for j in range(100000) %}{% endfor %}{% endfor %}",
             "took longer"),
            ("Power.docx", "{{ (9 ** (9 ** 9)) % 7 }}", "power whose result has more than"),
            ("Power.xlsx", "{{ 2 ** 99999 }}", "power whose result has more than"),
        ]
        templates = []
        for name, text, _ in cases:
            if name.endswith(".docx"):
                templates.append(self.make_docx(name, [text]))
            elif name.endswith(".rtf"):
                templates.append(self.make_rtf(name, text))
            else:
                templates.append(self.make_xlsx(name, {"A1": text}))
        good = self.make_docx("Good.docx", ["Hello {{ client.name }}"])
        with mock.patch.multiple(limits, FILL_SECONDS=1.0, MAX_VALUE_CHARS=1500, MAX_OUTPUT_CHARS=50_000):
            status, result = self.render(templates + [good], {"client.name": "Ann"})
        self.assertEqual(status, 1)
        for (name, _, fragment), entry in zip(cases, result["generated"]):
            with self.subTest(name):
                self.assertFalse(entry["success"])
                self.assertIn(f"Stopped filling '{name}'", entry["error"])
                self.assertIn(fragment, entry["error"])
        self.assertTrue(result["generated"][-1]["success"])
        self.assertEqual(sorted(os.listdir(self.path("out"))), ["Good.docx"])

    def test_powers_of_a_sane_size_are_computed(self):
        template = self.make_docx("Powers.docx", ["{{ 2 ** 10 }} {{ 2 ** 0.5 }} {{ (-3) ** 3 }} {{ 10 ** -2 }} "
                                                  "{{ 0 ** 0 }} {{ 1 ** 99999999 }} {{ (-1) ** 99999999 }}"])
        status, result = self.render([template], {})
        self.assertEqual(status, 0, result["errors"])
        self.assertEqual(docx_text(result["generated"][0]["output"])["paragraphs"][0],
                         "1024 1.4142135623730951 -27 0.01 1 1 -1")

    def test_the_fill_time_limit_is_not_swallowed_by_a_catch_all(self):
        # Jinja's constant folding, for one, catches every Exception while it computes.
        import time
        from document_engine import limits
        deadline = time.monotonic() + 30
        with self.assertRaises(limits.TimeLimitExpired):
            with limits.fill_time_limit(0.05):
                while time.monotonic() < deadline:
                    try:
                        sum(range(1000))
                    except Exception:  # noqa: BLE001 - what a library may do
                        pass

    def test_the_engine_process_memory_is_bounded_and_running_out_fails_only_that_precedent(self):
        greedy = self.make_docx("Greedy.docx", ["{{ ('x' * 999999).replace('x', 'y' * 3000)|length }}"])
        good = self.make_docx("Good.docx", ["Fine"])
        run = self.run_engine("render-docs", "--context", self.write_json("context.json", {}), "--templates",
                              self.write_json("templates.json", [greedy, good]), "--output-dir", self.path("out"),
                              "--result", self.path("result.json"))
        self.assertEqual(run.returncode, 1, run.stderr)
        result = self.read_json(self.path("result.json"))
        self.assertEqual([entry["success"] for entry in result["generated"]], [False, True])
        self.assertEqual(result["generated"][0]["error"],
                         "Stopped filling 'Greedy.docx': it needed more memory than the engine allows (2048 MB)")

    def test_written_documents_write_iso_dates_out_and_workbooks_keep_them(self):
        with open(self.path("matter.json"), "w", encoding="utf-8") as handle:
            json.dump({"blocks": [{"fields": [{"key": "deceased.date_of_death", "type": "date"},
                                              {"key": "matter.reference", "type": "text"}]}]}, handle)
        lines = ["{{ deceased.date_of_death }}", "{{ will.signing_date }}", "{{ matter.reference }}",
                 "{{ client.dob }}", "{{ settlement.date }}"]
        docx = self.make_docx("Letter.docx", lines)
        rtf = self.make_rtf("Note.rtf", "\\{\\{ deceased.date_of_death \\}\\}\\par")
        xlsx = self.make_xlsx("Figures.xlsx", {"A1": "{{ deceased.date_of_death }}"})
        status, result = self.render([docx, rtf, xlsx], {
            "deceased.date_of_death": "2026-10-10", "will.signing_date": "2019-08-14",
            "matter.reference": "2020-01-02", "client.dob": "1948-02-30", "settlement.date": "14/08/2019"})
        self.assertEqual(status, 0, result["errors"])
        docx_entry, rtf_entry, xlsx_entry = result["generated"]
        # Declared or named as a date: written out. Declared as text, not a real date, or not ISO: as typed.
        self.assertEqual(docx_text(docx_entry["output"])["paragraphs"],
                         ["10 October 2026", "14 August 2019", "2020-01-02", "1948-02-30", "14/08/2019"])
        with open(rtf_entry["output"], encoding="latin-1") as handle:
            self.assertIn("10 October 2026\\par", handle.read())
        import openpyxl
        self.assertEqual(openpyxl.load_workbook(xlsx_entry["output"]).active["A1"].value, "2026-10-10")

    def test_sample_packs_render_completely_with_their_fields(self):
        from engine_support import pack_precedents
        precedents = pack_precedents()
        self.assertGreaterEqual(len(precedents), 12)
        status, result = self.render(precedents, {"client.given_name": "Margaret", "client.surname": "Nguyen",
                                                  "matter.number": "2025-00031"})
        self.assertEqual(status, 0, result["errors"])
        kinds = {os.path.splitext(entry["output"])[1] for entry in result["generated"]}
        self.assertEqual(kinds, {".docx", ".rtf", ".xlsx"})
        for entry in result["generated"]:
            self.assertEqual(entry["completeness"]["malformed_tags"], [], entry["template"])


if __name__ == "__main__":
    unittest.main()
