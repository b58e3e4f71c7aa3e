"""The engine as the application runs it: `python3 -m document_engine <subcommand>`, exit statuses, standard
error, answer files and the log."""

import os
import shutil
import unittest

from engine_support import PACKS, EngineTest, pack_precedents


class CommandLineTest(EngineTest):
    def test_each_subcommand_runs_on_a_sample_pack(self):
        precedents = pack_precedents("Conveyancing Purchase")
        context = self.write_json("context.json", {"client.given_name": "Priya", "client.surname": "Sharma",
                                                   "property.address": "3/21 Harris Street, Pyrmont NSW 2009"})
        templates = self.write_json("templates.json", precedents)

        scan = self.run_engine("scan-docs", "--context", context, "--templates", templates,
                               "--output", self.path("missing.json"))
        self.assertEqual(scan.returncode, 0, scan.stderr)
        self.assertIn("transaction.purchase_price", [f["key"] for f in self.read_json(self.path("missing.json"))["missing_fields"]])

        out = self.path("Matter", "Working Documents")
        render = self.run_engine("render-docs", "--context", context, "--templates", templates, "--output-dir", out,
                                 "--result", self.path("result.json"), "--precedents-root",
                                 os.path.join(PACKS, "Conveyancing Purchase", "precedents"))
        self.assertEqual(render.returncode, 0, render.stderr)
        result = self.read_json(self.path("result.json"))
        self.assertTrue(result["success"])
        self.assertEqual([entry["template"] for entry in result["generated"]], precedents)
        self.assertEqual(sorted(os.listdir(out)), sorted(os.path.basename(p) for p in precedents))

        validate = self.run_engine("validate-docs", "--context", context, "--templates", templates,
                                   "--output", self.path("validation.json"))
        self.assertEqual(validate.returncode, 0, validate.stderr)
        self.assertEqual(self.read_json(self.path("validation.json")), {"valid": len(precedents), "errors": {}})

        book = self.path("Matter", "Matter.xlsx")
        shutil.copyfile(os.path.join(PACKS, "Conveyancing Purchase", "Matter.xlsx"), book)
        update = self.run_engine("update-workbook", "--workbook", book, "--context", context,
                                 "--result", self.path("updated.json"))
        self.assertEqual(update.returncode, 0, update.stderr)
        self.assertEqual(self.read_json(self.path("updated.json")),
                         {"success": True, "fields_updated": 3, "sheet": "Matter"})
        read = self.run_engine("read-workbook", "--workbook", book, "--output", self.path("data.json"))
        self.assertEqual(read.returncode, 0, read.stderr)
        self.assertEqual(self.read_json(self.path("data.json"))["data"]["client.surname"], "Sharma")

        # Every run logged under its operation identifier, without the client's details.
        with open(self.path("data", "VelloxDevoz", "Logs", "python_engine.log"), encoding="utf-8") as handle:
            log = handle.read()
        self.assertIn("[INFO] [test-0000abcd] Started render-docs", log)
        self.assertNotIn("Sharma", log)

    def test_bad_input_exits_2_with_a_message(self):
        good_context = self.write_json("context.json", {})
        good_templates = self.write_json("templates.json", [])
        not_json = self.path("broken.json")
        with open(not_json, "w") as handle:
            handle.write("{ nope")
        cases = [
            ("unknown subcommand", ["compute-settlement-worker"]),
            ("missing option", ["scan-docs", "--context", good_context, "--templates", good_templates]),
            ("no context file", ["scan-docs", "--context", self.path("none.json"), "--templates", good_templates,
                                 "--output", self.path("o.json")]),
            ("context not JSON", ["render-docs", "--context", not_json, "--templates", good_templates,
                                  "--output-dir", self.path("out"), "--result", self.path("r.json")]),
            ("context not an object", ["validate-docs", "--context", self.write_json("list.json", [1]),
                                       "--templates", good_templates, "--output", self.path("o.json")]),
            ("templates not paths", ["scan-docs", "--context", good_context, "--templates",
                                     self.write_json("t.json", {"a": 1}), "--output", self.path("o.json")]),
            ("missing precedent", ["scan-docs", "--context", good_context, "--templates",
                                   self.write_json("t2.json", [self.path("Gone.docx")]), "--output", self.path("o.json")]),
            ("output folder is a file", ["render-docs", "--context", good_context, "--templates", good_templates,
                                         "--output-dir", good_context, "--result", self.path("r.json")]),
        ]
        for name, args in cases:
            with self.subTest(name):
                run = self.run_engine(*args)
                self.assertEqual(run.returncode, 2)
                self.assertTrue(run.stderr.strip())
        self.assertFalse(os.path.exists(self.path("o.json")))

    def test_a_workbook_without_a_field_table_is_a_clean_answer_without_success(self):
        run = self.run_engine("read-workbook", "--workbook", self.make_xlsx("Plain.xlsx", {"A1": "x"}), "--output",
                              self.path("w.json"))
        self.assertEqual(run.returncode, 0, run.stderr)
        answer = self.read_json(self.path("w.json"))
        self.assertFalse(answer["success"])
        self.assertIn("no field table", answer["error"])

    def test_a_failed_document_exits_1_with_the_answer_written(self):
        broken = self.make_docx("Broken.docx", ["{% for x in y %}"])
        good = self.make_docx("Good.docx", ["Fine"])
        run = self.run_engine("render-docs", "--context", self.write_json("context.json", {}), "--templates",
                              self.write_json("templates.json", [broken, good]), "--output-dir", self.path("out"),
                              "--result", self.path("result.json"))
        self.assertEqual(run.returncode, 1)
        self.assertIn("failed to render", run.stderr)
        result = self.read_json(self.path("result.json"))
        self.assertFalse(result["success"])
        self.assertEqual([entry["success"] for entry in result["generated"]], [False, True])
        self.assertEqual(result["generated"][0]["output"], "")

    def test_a_render_of_word_precedents_never_loads_the_workbook_library(self):
        template = self.make_docx("Letter.docx", ["Dear {{ client.given_name }}"])
        arguments = ["render-docs", "--context", self.write_json("context.json", {"client.given_name": "Ann"}),
                     "--templates", self.write_json("templates.json", [template]), "--output-dir", self.path("out"),
                     "--result", self.path("result.json")]
        probe = ("import sys\nfrom document_engine import cli\nstatus = cli.main(sys.argv[1:])\n"
                 "print(status, 'openpyxl' in sys.modules)")
        run = self.run_python(probe, *arguments)
        self.assertEqual(run.stdout.split(), ["0", "False"], run.stderr)

    def test_the_engine_process_has_its_memory_and_cpu_time_capped(self):
        arguments = ["validate-docs", "--context", self.write_json("context.json", {}),
                     "--templates", self.write_json("templates.json", []), "--output", self.path("answer.json")]
        probe = ("import resource, sys\nfrom document_engine import cli\nstatus = cli.main(sys.argv[1:])\n"
                 "print(status, resource.getrlimit(resource.RLIMIT_AS)[0], resource.getrlimit(resource.RLIMIT_CPU)[0])")
        run = self.run_python(probe, *arguments)
        self.assertEqual(run.stdout.split(), ["0", str(2 * 1024 ** 3), "120"], run.stderr)


if __name__ == "__main__":
    unittest.main()
