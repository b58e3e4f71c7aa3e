#include "intake/DocumentKind.h"
#include "intake/DocumentKindCues.h"
#include "intake/DocumentTextRecognizer.h"
#include "intake/IntakeDates.h"
#include "intake/IntakeDocumentType.h"
#include "intake/ModelRecord.h"
#include "intake/TesseractTextReader.h"

#include <TestEnvironment.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// Scans of printed documents (300 dpi, tilted, with specks) read with tesseract as intake reads
// them: every field their sidecar lists is proposed with the printed value. Each page takes a
// moment, so only the layouts that went wrong before are here.

namespace {

// Dates as days, everything else by its letters and digits, ignoring case.
QString comparable(const QString &value)
{
    if (const std::optional<QDate> date = parseIntakeDate(value))
        return date->toString(Qt::ISODate);
    QString kept;
    for (const QChar c : value.toCaseFolded()) {
        if (c.isLetterOrNumber())
            kept.append(c);
    }
    return kept;
}

class IntakeScanTest : public testing::TestWithParam<const char *>
{ };

} // namespace

TEST_P(IntakeScanTest, ProposesEveryPrintedFieldAndNothingWrong)
{
    const QString path = fixturePath(QStringLiteral("intake/scans/") + QString::fromLatin1(GetParam()));
    QFile sidecar(path + QStringLiteral(".expected.json"));
    ASSERT_TRUE(sidecar.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(sidecar.readAll()).object();

    TesseractTextReader reader(intakeLabels(), intakeLabelConcepts());
    const QString text = DocumentTextRecognizer::recognizedText(path, reader, CancellationToken());
    const DocumentKind kind = DocumentKindCues::classify(text);
    ASSERT_EQ(rawValue(kind), expected.value(QStringLiteral("kind")).toString()) << text.toStdString();
    const IntakeDocumentType *type = intakeDocumentType(kind);
    ASSERT_NE(type, nullptr);
    const auto record = ModelRecord::decode(type->patterns.read(text), type->schema);
    ASSERT_TRUE(record);
    QHash<QString, QString> proposed;
    for (const IntakeField &field : type->propose(*record, {}, {}).fields)
        proposed.insert(field.key, field.proposedValue);

    const QJsonObject fields = expected.value(QStringLiteral("fields")).toObject();
    for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
        EXPECT_EQ(comparable(proposed.value(field.key())), comparable(field.value().toString()))
            << field.key().toStdString() << "\n"
            << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scans, IntakeScanTest,
                         testing::Values("two-column-certificate.jpg", "family-name-certificate.jpg", "will.jpg"),
                         [](const testing::TestParamInfo<const char *> &scan) {
                             QString name = QString::fromLatin1(scan.param).section(QLatin1Char('.'), 0, 0);
                             name.remove(QLatin1Char('-'));
                             return name.toStdString();
                         });
