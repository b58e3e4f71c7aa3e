/*
 * Checks how the engine's JSON answers turn into records and how engine errors turn into text. Raw
 * bytes go through fromJsonData, whose result tests false when an answer is refused; accepted
 * answers are then read field by field. Scan, render and validation answers are also written with
 * toJson and read again with fromJson, and must come back equal. The error texts are compared word
 * for word, so rewording one in the engine breaks the last test here.
 */
#include "engine/DocumentEngineError.h"
#include "engine/InvoiceResult.h"
#include "engine/RenderResult.h"
#include "engine/ScanResponse.h"
#include "engine/ValidationResponse.h"
#include "engine/WorkbookResult.h"

#include <gtest/gtest.h>

TEST(EngineRecordsTest, ScanAnswersDecodeWithTheirDefaults)
{
    // The list of missing fields alone makes a valid answer. The two counts stay unset rather than
    // becoming 0, so a caller can tell a count that was not sent from a count of zero.
    const auto empty = ScanResponse::fromJsonData(R"({"missing_fields": []})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->missingFields.isEmpty());
    EXPECT_FALSE(empty->totalPlaceholders);
    EXPECT_FALSE(empty->scannedTemplates);

    // The first entry leaves out required and is_registered, which both default to true; the
    // second sends false for both, so a default cannot hide a value that was not read. Members the
    // record does not know, such as extra and unlisted, are passed over even when they hold arrays
    // or objects.
    const auto scan = ScanResponse::fromJsonData(R"({"missing_fields": [
        {"key": "client.dob", "inferred_type": "date", "found_in": ["/a.docx"], "extra": [1, 2]},
        {"key": "estate.value", "inferred_type": "currency", "found_in": [], "required": false,
         "is_registered": false, "label": "Estate value", "help_text": null}],
        "total_placeholders": 12, "scanned_templates": 2, "unlisted": [{"x": 1}]})");
    ASSERT_TRUE(scan);
    ASSERT_EQ(scan->missingFields.size(), 2);
    const MissingField &first = scan->missingFields[0];
    EXPECT_TRUE(first.required);
    EXPECT_TRUE(first.isRegistered);
    EXPECT_EQ(first.foundIn, QStringList{QStringLiteral("/a.docx")});
    const MissingField &second = scan->missingFields[1];
    EXPECT_FALSE(second.required);
    EXPECT_FALSE(second.isRegistered);
    EXPECT_EQ(second.label, std::optional<QString>(QStringLiteral("Estate value")));
    // An explicit null is accepted for an optional text and leaves it unset.
    EXPECT_FALSE(second.helpText);
    EXPECT_EQ(scan->totalPlaceholders, std::optional<int>(12));
    // This compares records, not JSON text, so the unknown members dropped on decoding make no
    // difference.
    EXPECT_EQ(ScanResponse::fromJson(scan->toJson()), scan);

    // The entry has no inferred_type. One incomplete entry refuses the whole answer; it is not
    // just left out of the list.
    EXPECT_FALSE(ScanResponse::fromJsonData(R"({"missing_fields": [{"key": "a", "found_in": []}]})"));
}

TEST(EngineRecordsTest, RenderAnswersNeedTheirRequiredKeysAtEveryLevel)
{
    // The object is left without its closing brace so that a case can append a completeness member
    // and then close it.
    const QByteArray document = R"({"template": "/t.docx", "output": "/o/t.docx", "success": true)";
    struct Case
    {
        const char *name;
        QByteArray json;
        bool decodes;
    };
    // A nested object may be absent, and completeness may be null, but one that is present must be
    // complete: a summary with only total and successful refuses the whole answer, as does a
    // completeness without malformed_tags. Success sent as the text "true" is not converted to a
    // boolean.
    const std::vector<Case> cases{
        {"without summary", R"({"success": true, "generated": [], "errors": []})", true},
        {"without errors", R"({"success": true, "generated": []})", false},
        {"summary missing a count",
         R"({"success": true, "generated": [], "errors": [], "summary": {"total": 1, "successful": 1}})", false},
        {"null completeness",
         R"({"success": true, "errors": [], "generated": [)" + document + R"(, "completeness": null}]})", true},
        {"completeness without malformed tags",
         R"({"success": true, "errors": [], "generated": [)" + document
             + R"(, "completeness": {"complete": true, "dropped_paragraphs": [], "missing_fields": []}}]})",
         false},
        {"full completeness with unlisted members",
         R"({"success": true, "errors": [], "extra": [], "generated": [)" + document
             + R"(, "completeness": {"complete": false, "dropped_paragraphs": [{"paragraph_idx": 4, "anchor": "If my spouse", "x": []}],
                "missing_fields": [{"key": "a.b"}], "malformed_tags": [{"key": "c"}], "y": [3]}}]})",
         true},
        {"success as text", R"({"success": "true", "generated": [], "errors": []})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RenderResult::fromJsonData(c.json);
        EXPECT_EQ(bool(result), c.decodes);
        if (result) {
            EXPECT_EQ(RenderResult::fromJson(result->toJson()), result);
        }
    }

    // Index 5 is the case with full completeness, counted from 0, so a case added or moved above
    // it means changing this number.
    const auto full = RenderResult::fromJsonData(cases[5].json);
    // The lines below dereference the answer, its first document and that document's completeness,
    // so all three are confirmed here and the test stops if one is missing.
    ASSERT_TRUE(full && full->generated.size() == 1 && full->generated[0].completeness);
    const GeneratedDocument::Completeness &completeness = *full->generated[0].completeness;
    // value(0) gives a default element for an empty list, so a lost entry shows up as a failed
    // comparison and not as an access out of range.
    EXPECT_EQ(completeness.droppedParagraphs.value(0).paragraphIdx, 4);
    EXPECT_EQ(completeness.droppedParagraphs.value(0).anchor, QStringLiteral("If my spouse"));
    EXPECT_EQ(completeness.missingFields.value(0).key, QStringLiteral("a.b"));
    EXPECT_EQ(completeness.malformedTags.value(0).key, QStringLiteral("c"));
}

TEST(EngineRecordsTest, ValidationWorkbookAndInvoiceAnswers)
{
    // An empty errors object means no failures and is accepted, while leaving the key out refuses
    // the answer.
    const auto valid = ValidationResponse::fromJsonData(R"({"valid": 3, "errors": {}})");
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->valid, 3);
    EXPECT_TRUE(valid->errors.isEmpty());
    EXPECT_FALSE(ValidationResponse::fromJsonData(R"({"valid": 3})"));
    // Errors are grouped under the template's path, used as the key exactly as sent, blank
    // included, with the messages in their sent order.
    const auto failing = ValidationResponse::fromJsonData(R"({"valid": 0, "errors": {"/a b.docx": ["one", "two"]}})");
    ASSERT_TRUE(failing);
    EXPECT_EQ(failing->errors.value(QStringLiteral("/a b.docx")),
              (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(ValidationResponse::fromJson(failing->toJson()), failing);

    const auto workbook = WorkbookResult::fromJsonData(R"({"success": true, "fields_updated": 7, "sheet": "Matter"})");
    ASSERT_TRUE(workbook);
    EXPECT_EQ(workbook->fieldsUpdated, std::optional<int>(7));
    EXPECT_EQ(workbook->sheet, std::optional<QString>(QStringLiteral("Matter")));
    // An error text does not stand in for success: without that key the answer is refused.
    EXPECT_FALSE(WorkbookResult::fromJsonData(R"({"error": "x"})"));

    // A reported failure is still a valid answer. It decodes with success false, its error text
    // set and no path.
    const auto invoice = InvoiceResult::fromJsonData(R"({"success": false, "error": "Cannot write"})");
    ASSERT_TRUE(invoice);
    EXPECT_FALSE(invoice->path);
    EXPECT_EQ(invoice->error, std::optional<QString>(QStringLiteral("Cannot write")));
    EXPECT_FALSE(InvoiceResult::fromJsonData(R"({"path": "/x.xlsx"})"));
    // Null does not count as false for the required success key.
    EXPECT_FALSE(InvoiceResult::fromJsonData(R"({"success": null})"));
}

TEST(EngineRecordsTest, EngineErrorTexts)
{
    // The full description ends with the engine's own message, while the chunk message stops after
    // the exit code, leaving "No such file" to be fetched through trimmedEngineMessage.
    const DocumentEngineError launch = DocumentEngineError::pythonError(-1, QStringLiteral("No such file"));
    EXPECT_EQ(launch.errorDescription(), QStringLiteral("Python engine failed (exit code -1): No such file"));
    EXPECT_EQ(launch.chunkFailureMessage(), QStringLiteral("Python engine failed (exit code -1)"));
    EXPECT_EQ(launch.recoverySuggestion(),
              std::optional<QString>(
                  QStringLiteral("Check the logs for details. The Python engine may be missing dependencies.")));
    EXPECT_EQ(trimmedEngineMessage(launch), std::optional<QString>(QStringLiteral("No such file")));
    // A message of nothing but blanks, tabs and line breaks counts as no message, and a timeout
    // has none to give.
    EXPECT_FALSE(trimmedEngineMessage(DocumentEngineError::pythonError(1, QStringLiteral(" \n\t\n "))));
    EXPECT_FALSE(trimmedEngineMessage(DocumentEngineError::timeout(120)));

    const DocumentEngineError timeout = DocumentEngineError::timeout(120);
    EXPECT_EQ(timeout.errorDescription(), QStringLiteral("Document engine timed out after 120 seconds"));
    // A timeout has no engine output to leave out, so both texts are the same.
    EXPECT_EQ(timeout.chunkFailureMessage(), timeout.errorDescription());
    EXPECT_EQ(timeout.recoverySuggestion(),
              std::optional<QString>(QStringLiteral("The operation may involve too many documents or very large "
                                                    "templates. Try rendering fewer documents at once.")));
    EXPECT_EQ(DocumentEngineError::engineNotFound().errorDescription(),
              QStringLiteral("Document engine not found in app bundle"));
    EXPECT_EQ(DocumentEngineError::engineNotFound().recoverySuggestion(),
              std::optional<QString>(QStringLiteral("Reinstall the application.")));
    EXPECT_EQ(DocumentEngineError::pythonNotFound().errorDescription(),
              QStringLiteral("Python not found. Please ensure Python 3 is installed."));
    EXPECT_EQ(DocumentEngineError::cancelled().errorDescription(), QStringLiteral("Document generation was cancelled"));
    // Cancelling offers no suggestion, unlike the timeout and the two suggestions checked above.
    EXPECT_FALSE(DocumentEngineError::cancelled().recoverySuggestion());
}
