// The New Document wizard in the real application, on a copy of the sample practice, by keys: File >
// New Document, the Wills matter chosen in the matter picker, one precedent searched for, tabbed to
// and ticked with Space, a value typed into the
// preview, the document generated and opened. The document is in the matter's Working Documents,
// the typed value in its matter file, and the desktop's opener (a recording xdg-open first on PATH)
// was handed the document. Return goes on at every step: it presses the shown primary button.

#include "PythonScript.h"
#include "RecordingOpener.h"
#include "SamplePracticeDrive.h"

#include "foundation/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using NewDocumentWizardTest = SamplePracticeDrive;

constexpr auto kWillsMatter = "2025-00003";
constexpr auto kPrecedent = "Letter to Client - Will Ready to Sign.docx";
constexpr auto kTyped = "Typed in the preview";

// The text fields of the preview's placeholders on screen.
QStringList previewFields(ControlSocketClient &control)
{
    QStringList fields;
    for (const QJsonValue &entry : control.ask({{QStringLiteral("command"), QStringLiteral("list")}})
                                       .value(QStringLiteral("entries"))
                                       .toArray()) {
        const QJsonObject object = entry.toObject();
        const QString id = object.value(QStringLiteral("id")).toString();
        if (id.startsWith(QLatin1String("new_document.preview."))
            && object.value(QStringLiteral("kind")).toString() == QLatin1String("textField"))
            fields.append(id);
    }
    return fields;
}

TEST_F(NewDocumentWizardTest, AChosenMatterAPrecedentAndATypedValueMakeADocumentThatOpens)
{
    // A recording xdg-open ahead of the desktop's.
    RecordingOpener opener;
    const bool started = opener.start(app);
    ASSERT_TRUE(started) << app.error().toStdString();
    ASSERT_TRUE(awaitStartUp());
    const QString folder = matterFolderOf(QLatin1String(kWillsMatter));
    ASSERT_FALSE(folder.isEmpty());

    ASSERT_TRUE(control.invoke(QStringLiteral("menu.file.new_document")));
    ASSERT_TRUE(control.wait(QStringLiteral("matter_picker.search")));
    EXPECT_TRUE(control.type(QStringLiteral("matter_picker.search"), QLatin1String(kWillsMatter)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control.read(QStringLiteral("matter_picker.open")).value(QStringLiteral("enabled")).toBool(); },
        30'000));
    ASSERT_TRUE(control.key(QStringLiteral("Return"))); // Open

    // The precedent searched for, tabbed to in the list and ticked with Space.
    const QString row = QStringLiteral("new_document.precedent.") + QLatin1String(kPrecedent);
    ASSERT_TRUE(control.wait(row, 30000)) << app.logText().toStdString();
    ASSERT_TRUE(control.type(QStringLiteral("new_document.search"), QStringLiteral("Ready to Sign")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return control.read(row).value(QStringLiteral("visible")).toBool()
                && !control.read(QStringLiteral("new_document.precedent.Will - Single.docx"))
                        .value(QStringLiteral("visible"))
                        .toBool();
        },
        30'000));
    ASSERT_TRUE(tabTo(control, QStringLiteral("new_document.precedent_list")));
    ASSERT_TRUE(control.key(QStringLiteral("Space")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.read(row).value(QStringLiteral("checked")).toBool(); }, 30'000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control.read(QStringLiteral("new_document.next")).value(QStringLiteral("enabled")).toBool(); },
        30'000));
    ASSERT_TRUE(control.key(QStringLiteral("Return"))); // Next

    // The preview: one missing value typed.
    ASSERT_TRUE(control.wait(QStringLiteral("new_document.generate"), 60000)) << app.logText().toStdString();
    QStringList fields;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(fields = previewFields(control)).isEmpty(); }, 30'000))
        << QJsonDocument(control.ask({{QStringLiteral("command"), QStringLiteral("list")}})).toJson().toStdString();
    const QString field = fields.first();
    const QString key = field.mid(qsizetype(qstrlen("new_document.preview.")));
    // The step before went with the focus: the preview's first control holds it (its card's fold),
    // and the next Tab is on to a field of the card, not from the sheet behind the step.
    ASSERT_TRUE(pressTab(control, {}).value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(pressTab(control, {})
                    .value(QStringLiteral("target"))
                    .toString()
                    .startsWith(QLatin1String("new_document.preview.")));
    EXPECT_TRUE(control.type(field, QLatin1String(kTyped)));

    ASSERT_TRUE(control.key(QStringLiteral("Return"))); // Generate Document
    // More fields may still be blank: generate anyway when asked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (control.read(QStringLiteral("missing_fields.generate_anyway")).value(QStringLiteral("ok")).toBool())
                control.invoke(QStringLiteral("missing_fields.generate_anyway"));
            return control.read(QStringLiteral("newdoc.open_document")).value(QStringLiteral("ok")).toBool();
        },
        60000))
        << app.logText().toStdString();
    ASSERT_TRUE(control.invoke(QStringLiteral("newdoc.open_document")));

    const QString document = QDir(folder).filePath(QStringLiteral("Working Documents/") + QLatin1String(kPrecedent));
    EXPECT_TRUE(QFileInfo::exists(document)) << QDir(QDir(folder).filePath(QStringLiteral("Working Documents")))
                                                    .entryList(QDir::Files)
                                                    .join(QStringLiteral(", "))
                                                    .toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return opener.opened().contains(document); }, 30'000))
        << opener.opened().toStdString();

    // The document holds the typed value, marks each value still blank, and writes its dates out.
    const QString text =
        runPython(QStringLiteral("import docx, sys\n"
                                 "print('\\n'.join(p.text for p in docx.Document(sys.argv[1]).paragraphs))"),
                  {document});
    EXPECT_TRUE(text.contains(QLatin1String(kTyped))) << text.toStdString();
    ASSERT_GT(fields.size(), 1) << "the sample Wills matter leaves several values blank";
    for (const QString &blank : fields.mid(1)) {
        const QString marker =
            QStringLiteral("[MISSING: %1]").arg(blank.mid(qsizetype(qstrlen("new_document.preview."))));
        EXPECT_TRUE(text.contains(marker)) << marker.toStdString() << " in " << text.toStdString();
    }
    EXPECT_FALSE(QRegularExpression(QStringLiteral(R"(\b\d{4}-\d{2}-\d{2}\b)")).match(text).hasMatch())
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("We have booked your signing appointment for "))) << text.toStdString();

    // The typed value went into the matter's custom data.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*-matter.json")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString metadata = QDir(folder).filePath(files.first());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject custom = QJsonDocument::fromJson(readAll(metadata).toUtf8())
                                           .object()
                                           .value(QStringLiteral("customData"))
                                           .toObject();
            return custom.value(key).toString() == QLatin1String(kTyped);
        },
        30'000))
        << key.toStdString() << " in " << readAll(metadata).toStdString();

    ASSERT_TRUE(control.key(QStringLiteral("Return"))); // Done
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !control.read(QStringLiteral("new_document.done")).value(QStringLiteral("ok")).toBool(); },
        30'000));
    EXPECT_TRUE(app.quit());
}

} // namespace
