/*
 * Answers a prompt for a structured record by running a fixed reading function instead of a model.
 * A table of readings keyed by schema name is either handed in ready or built on a worker;
 * respond() looks the record up there, takes the instruction off the prompt and runs the reading
 * on a worker. Extractor readings first pass the text through documentPages(), so the patterns see
 * only the pages it keeps.
 */
#include "intake/RuleBasedDocumentReader.h"

#include "intake/DocumentClassifier.h"
#include "intake/DocumentKindCues.h"
#include "intake/DocumentTextRecognizer.h"
#include "intake/IntakeDocumentType.h"

#include <QFuture>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

RuleBasedDocumentReader::RuleBasedDocumentReader(QHash<QString, Reading> readings)
    : m_readings(QtFuture::makeReadyFuture(std::move(readings)))
{ }

RuleBasedDocumentReader::RuleBasedDocumentReader()
{
    // Set in the body because m_work is declared after m_readings, so it does not exist yet while
    // m_readings is being initialised.
    m_readings = m_work.run([] { return intakeReadings(); });
}

RuleBasedDocumentReader::~RuleBasedDocumentReader() = default;

QFuture<LanguageModelProvider::Answer> RuleBasedDocumentReader::respond(const QString &prompt,
                                                                        const RecordSchema &schema)
{
    // Blocks the calling thread until the table is made. The local copy shares its data and keeps
    // the iterator below valid.
    const QHash<QString, Reading> readings = m_readings.result();
    const auto reading = readings.constFind(schema.name);
    if (reading == readings.constEnd())
        return QtFuture::makeReadyFuture<Answer>(tl::unexpected(
            LanguageModelError::generationFailed(QStringLiteral("No reading of the record ") + schema.name)));
    // The prompt and the reading are captured by value, as the worker may run after this call and
    // its local table are gone.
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
        readings.insert(type.schema.name,
                        {type.instruction, [patterns = type.patterns, kind = type.kind](const QString &documentText) {
                             QStringList pages;
                             QStringList ofKind;
                             for (const Page &page : documentPages(documentText, kind)) {
                                 pages.append(page.text);
                                 if (page.ofKind)
                                     ofKind.append(page.text);
                             }
                             return patterns.readPages(pages, ofKind);
                         }});
    return readings;
}

QList<RuleBasedDocumentReader::Page> RuleBasedDocumentReader::documentPages(const QString &documentText,
                                                                            DocumentKind kind)
{
    QStringList pages = documentText.split(DocumentTextRecognizer::kPageBreak);
    // A split yields at least one part, so fewer than two means no page break: the text is
    // returned whole, even when it is not of the kind.
    if (pages.size() < 2)
        return {{documentText, DocumentKindCues::classify(documentText) == kind}};
    for (QString &page : pages) {
        // The break stands on a line of its own, and each page ends its last line.
        if (page.startsWith(QLatin1Char('\n')))
            page.remove(0, 1);
        if (page.endsWith(QLatin1Char('\n')))
            page.chop(1);
    }
    static const QRegularExpression salutation(QStringLiteral("^[ \\t]*Dear\\b"), QRegularExpression::MultilineOption);
    static const QRegularExpression closing(
        QStringLiteral("^[ \\t]*(?:Yours[ \\t]+(?:faithfully|sincerely|truly)|(?:Kind|Best|Warm)[ \\t]+regards)\\b"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression enclosing(
        QStringLiteral("\\b(?:enclos(?:e|ed|ing)|attach(?:ed|ing)?|please find|herewith)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QList<DocumentKind> kinds;
    QList<bool> letters;
    for (const QString &page : pages) {
        kinds.append(DocumentKindCues::classify(page));
        letters.append(salutation.match(page).hasMatch() && closing.match(page).hasMatch()
                       && enclosing.match(page).hasMatch());
    }
    // Whether a page after `index` is of the kind and not a letter. Without one, a letter of the
    // kind may itself be the first page.
    const auto ownAfter = [&](qsizetype index) {
        for (qsizetype later = index + 1; later < pages.size(); ++later) {
            if (kinds.at(later) == kind && !letters.at(later))
                return true;
        }
        return false;
    };
    // Stays -1 only when no page is of the kind. With a covering letter of the kind, then a plain
    // page of the kind, it becomes 1.
    qsizetype first = -1;
    for (qsizetype index = 0; index < pages.size() && first == -1; ++index) {
        if (kinds.at(index) == kind && !(letters.at(index) && ownAfter(index)))
            first = index;
    }
    QList<Page> own;
    // Pages classified as `other` are kept as continuations but flagged false: other, kind, other,
    // different kind gives the second and third pages, flagged true and false.
    for (qsizetype index = std::max<qsizetype>(first, 0); index < pages.size(); ++index) {
        if (first == -1 || kinds.at(index) == kind || kinds.at(index) == DocumentKind::other)
            own.append({pages.at(index), kinds.at(index) == kind});
    }
    return own;
}
