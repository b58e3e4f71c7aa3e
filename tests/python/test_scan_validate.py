"""scan-docs and validate-docs: placeholders the context cannot fill, and template errors with their lines."""

import unittest

from engine_support import EngineTest, pack_precedents

from document_engine import documents
from document_engine.context import build_nested, has_value
from document_engine.templating import Usage, infer_type

SAMPLE_CONTEXT = {"client": {"full_name": "Test", "surname": "Test", "given_name": "Test"},
                  "matter": {"matter_number": "2025-00001", "matter_name": "Test Matter"}, "_validation": True}


class ScanTest(EngineTest):
    def scan(self, templates, context):
        output = self.path("missing.json")
        documents.scan_docs(self.write_json("context.json", context), self.write_json("templates.json", templates),
                            output)
        return self.read_json(output)

    def test_reports_unfilled_placeholders_of_every_part_with_types_and_where_found(self):
        first = self.make_docx("First.docx", [
            "{{ client.given_name }} {{ client.surname }} born {{ client.date_of_birth }}",
            "{%p if will.has_guardian %}", "Guardian {{ will.guardian_name }}", "{%p endif %}",
            "{% for b in beneficiaries %}{{ b.name }} {{ b.share }}{% endfor %}",
            "{{ client.name.upper() }} {{ estate['total_value'] }} {{ firm.notes|default('none') }}",
        ], header="{{ matter.number }}", footer="{{ client.email }}", table=[["Price", "{{ property.price }}"]])
        second = self.make_rtf("Second.rtf", "\\{\\{ client.date_of_birth \\}\\} \\{\\{ client.phone \\}\\}\\par")
        third = self.make_xlsx("Third.xlsx", {"A1": "{{ property.price }}"}, header="{{ client.address }}")
        answer = self.scan([first, second, third], {"client.given_name": "Ann", "client.surname": " ",
                                                    "matter.number": "2025-00012", "beneficiaries": []})
        missing = {entry["key"]: entry for entry in answer["missing_fields"]}
        self.assertEqual(list(missing), [
            "client.surname", "client.date_of_birth", "will.has_guardian", "will.guardian_name", "client.name",
            "estate.total_value", "firm.notes", "property.price", "client.email", "client.phone", "client.address"])
        types = {key: entry["inferred_type"] for key, entry in missing.items()}
        self.assertEqual(types["client.date_of_birth"], "date")
        self.assertEqual(types["will.has_guardian"], "bool")
        self.assertEqual(types["property.price"], "currency")
        self.assertEqual(types["client.email"], "email")
        self.assertEqual(types["client.phone"], "phone")
        self.assertEqual(types["client.address"], "address")
        self.assertEqual(types["firm.notes"], "textarea")
        self.assertEqual(missing["client.date_of_birth"]["found_in"], [first, second])
        self.assertEqual(missing["property.price"]["found_in"], [first, third])
        self.assertEqual(missing["client.date_of_birth"]["label"], "Date Of Birth")
        self.assertTrue(missing["client.surname"]["required"])
        self.assertEqual(answer["scanned_templates"], 3)
        self.assertEqual(answer["total_placeholders"], 14)  # loop variables are not context keys

    def test_a_precedent_with_a_syntax_error_still_yields_its_placeholders(self):
        broken = self.make_docx("Broken.docx", ["{% if x %}no end {{ client.given_name }} {{ bad..tag }}"])
        answer = self.scan([broken], {})
        self.assertEqual([entry["key"] for entry in answer["missing_fields"]], ["client.given_name"])

    def test_sample_pack_scan_with_a_partial_context(self):
        pdf = self.path("Court Form.pdf")
        with open(pdf, "wb") as handle:
            handle.write(b"%PDF-1.4\n")
        precedents = pack_precedents("Wills") + [pdf]  # a PDF precedent has nothing to fill
        answer = self.scan(precedents, {"client.given_name": "Ann", "client.surname": "Lee"})
        keys = [entry["key"] for entry in answer["missing_fields"]]
        self.assertIn("will.executor_name", keys)
        self.assertNotIn("client.given_name", keys)
        self.assertEqual(answer["scanned_templates"], len(precedents))


class ValidateTest(EngineTest):
    def validate(self, templates):
        output = self.path("validation.json")
        documents.validate_docs(self.write_json("context.json", SAMPLE_CONTEXT),
                                self.write_json("templates.json", templates), output)
        return self.read_json(output)

    def test_errors_name_the_line_and_mention_syntax(self):
        good = self.make_docx("Good.docx", ["Dear {{ client.given_name }}"])
        docx_bad = self.make_docx("Bad.docx", ["One", "Two {{ client..name }}", "Three", "{% endif %}"],
                                  header="{{ matter.( }}")
        after_blanks = self.make_docx("Blanks.docx", ["", "", "Dear", "{{ client..name }}"])
        rtf_bad = self.make_rtf("Bad.rtf", "Line two\\par\n\\{% if x %\\} open\\par")
        xlsx_bad = self.make_xlsx("Bad.xlsx", {"A1": "fine {{ a }}", "C7": "{{ price | nosuchfilter }}"})
        not_docx = self.path("Corrupt.docx")
        with open(not_docx, "wb") as handle:
            handle.write(b"not a zip")
        answer = self.validate([good, docx_bad, rtf_bad, xlsx_bad, not_docx, self.path("Gone.docx"), after_blanks])
        self.assertEqual(answer["valid"], 1)
        self.assertNotIn(good, answer["errors"])
        docx_messages = answer["errors"][docx_bad]
        # A DOCX line is a paragraph of its part; an RTF line is a line of the file.
        self.assertTrue(docx_messages[0].startswith("Template syntax error at line 2: malformed placeholder 'client..name'"))
        self.assertTrue(docx_messages[1].startswith("Template syntax error at line 4: Encountered unknown tag 'endif'"))
        self.assertTrue(docx_messages[2].startswith("Template syntax error in header at line 1: malformed"))
        self.assertTrue(answer["errors"][after_blanks][0].startswith("Template syntax error at line 4: "))  # empty ones count
        self.assertTrue(answer["errors"][rtf_bad][0].startswith("Template syntax error at line 4: Unexpected end"))
        self.assertIn("Sheet1!C7", answer["errors"][xlsx_bad][0])
        self.assertIn("nosuchfilter", answer["errors"][xlsx_bad][0])
        for path in (not_docx, self.path("Gone.docx")):
            self.assertIn("syntax", answer["errors"][path][0].lower())

    def test_sandbox_refusal_found_by_the_trial_fill_is_a_warning(self):
        unsafe = self.make_docx("Unsafe.docx", ["{{ client.given_name.__class__.__mro__ }}"])
        messages = self.validate([unsafe])["errors"][unsafe]
        self.assertEqual(len(messages), 1)
        self.assertTrue(messages[0].startswith("Template could not be filled with sample values"))
        self.assertNotIn("syntax", messages[0].lower())

    def test_an_oversized_constant_power_is_refused_by_the_trial_fill(self):
        power = self.make_docx("Power.docx", ["{{ (9 ** (9 ** 9)) % 7 }}"])
        sheet = self.make_xlsx("Power.xlsx", {"A1": "{{ 7 ** (9 ** 9) }}"})
        sane = self.make_docx("Sane.docx", ["{{ (9 ** 9) % 7 }} {{ 2 ** 0.5 }}"])
        answer = self.validate([power, sheet, sane])
        self.assertEqual(answer["valid"], 1)
        for path, name in ((power, "Power.docx"), (sheet, "Power.xlsx")):
            self.assertEqual(answer["errors"][path], [
                f"Template could not be filled with sample values: Stopped filling '{name}': "
                "a power whose result has more than 10,000 bits is refused"])

    def test_a_precedent_whose_only_trouble_is_an_absent_sample_value_is_valid(self):
        sums = self.make_docx("Sums.docx", ["{{ estate.value|float * 0.1 }} {{ '{:,.2f}'.format(estate.value) }}",
                                            "{{ estate.value|round(2) }} {{ deceased.name.split(' ')|first }}"])
        sheet = self.make_xlsx("Sums.xlsx", {"B2": "{{ estate.value|float * 0.1 }}"})
        self.assertEqual(self.validate([sums, sheet]), {"valid": 2, "errors": {}})

    def test_sample_packs_are_valid(self):
        precedents = pack_precedents()
        self.assertEqual(self.validate(precedents), {"valid": len(precedents), "errors": {}})


class ContextTest(unittest.TestCase):
    def test_flat_keys_fold_into_branches_and_blank_values_count_as_missing(self):
        nested = build_nested({"client": "Lee family", "client.given_name": "Ann", "client.middle_name": "  ",
                               "matter..odd": "x", "destinations": [], "estate": {"items": "3"}})
        self.assertEqual(str(nested["client"]), "Lee family")
        self.assertEqual(nested["client"]["given_name"], "Ann")
        cases = [("client", True), ("client.given_name", True), ("client.middle_name", False),
                 ("client.surname", False), ("matter..odd", True), ("destinations", True), ("estate.items", True),
                 ("client.given_name.upper", True), ("nothing.at.all", False)]
        for key, expected in cases:
            with self.subTest(key=key):
                self.assertEqual(has_value(nested, key), expected)

    def test_inferred_types(self):
        cases = [("client.date_of_birth", Usage(printed=True), "date"),
                 ("settlement.balance_formatted", Usage(printed=True), "text"),
                 ("settlement.balance", Usage(printed=True), "currency"),
                 ("client.is_company", Usage(printed=True), "bool"),
                 ("will.include_pets", Usage(tested=True), "bool"),
                 ("client.gender", Usage(tested=True, compared_to_text=True), "text"),
                 ("matter.matter_number", Usage(printed=True), "text"),
                 ("estate.beneficiary_count", Usage(printed=True), "number"),
                 ("destinations", Usage(iterated=True), "list")]
        for key, usage, expected in cases:
            with self.subTest(key=key):
                self.assertEqual(infer_type(key, usage), expected)


if __name__ == "__main__":
    unittest.main()
