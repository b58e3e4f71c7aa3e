#include "intake/RuleBasedDocumentReader.h"

#include "intake/DocumentClassifier.h"
#include "intake/DocumentKindCues.h"
#include "intake/IntakeDocumentType.h"

#include <QFuture>

#include <utility>

RuleBasedDocumentReader::RuleBasedDocumentReader(QHash<QString, Reading> readings)
    : m_readings(QtFuture::makeReadyFuture(std::move(readings)))
{ }

RuleBasedDocumentReader::RuleBasedDocumentReader()
{
    m_readings = m_work.run([] { return intakeReadings(); });
}

RuleBasedDocumentReader::~RuleBasedDocumentReader() = default;

QFuture<LanguageModelProvider::Answer> RuleBasedDocumentReader::respond(const QString &prompt,
                                                                        const RecordSchema &schema)
{
    const QHash<QString, Reading> readings = m_readings.result();
    const auto reading = readings.constFind(schema.name);
    if (reading == readings.constEnd())
        return QtFuture::makeReadyFuture<Answer>(tl::unexpected(
            LanguageModelError::generationFailed(QStringLiteral("No reading of the record ") + schema.name)));
    return m_work.run([prompt, reading = *reading]() -> Answer {
        const QString document =
            prompt.startsWith(reading.instruction) ? prompt.sliced(reading.instruction.size()) : prompt;
        return reading.read(document);
    });
}

QHash<QString, RuleBasedDocumentReader::Reading> RuleBasedDocumentReader::intakeReadings()
{
    QHash<QString, Reading> readings;
    readings.insert(
        DocumentClassifier::schema().name,
        {DocumentClassifier::instruction(), [](const QString &documentText) {
             return QJsonObject{{QStringLiteral("kind"), rawValue(DocumentKindCues::classify(documentText))}};
         }});
    for (const IntakeDocumentType &type : intakeDocumentTypes())
        readings.insert(type.schema.name, {type.instruction, [patterns = type.patterns](const QString &documentText) {
                                               return patterns.read(documentText);
                                           }});
    return readings;
}
