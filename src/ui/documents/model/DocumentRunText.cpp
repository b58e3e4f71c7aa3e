#include "ui/documents/model/DocumentRunText.h"

#include "foundation/text/CountedNoun.h"

namespace DocumentRunText {

namespace {

// "needs" for one, "need" for more.
QString needs(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" needs") : QStringLiteral(" need"));
}

} // namespace

Outcome outcome(const NewDocumentState &state)
{
    if (!state.renderErrors().isEmpty())
        return Outcome::errors;
    if (!state.incompleteDocuments().isEmpty())
        return Outcome::review;
    return Outcome::success;
}

QString trailStep(Step step, Phase phase)
{
    switch (step) {
    case Step::loadMatter:
        return QStringLiteral("Select Matter");
    case Step::selectPrecedents:
        return QStringLiteral("Precedents");
    case Step::processing:
        return phase == Phase::scanning ? QStringLiteral("Scanning") : QStringLiteral("Rendering");
    case Step::previewDocuments:
        return QStringLiteral("Preview");
    case Step::complete:
        return QStringLiteral("Complete");
    }
    return {};
}

QString stepDescription(Step step, Phase phase, Outcome finished, qsizetype incomplete)
{
    switch (step) {
    case Step::loadMatter:
        return QStringLiteral("Load matter data and context");
    case Step::selectPrecedents:
        return QStringLiteral("Choose one or more precedent templates to generate");
    case Step::processing:
        return phase == Phase::scanning ? QStringLiteral("Scanning templates for required fields...")
                                        : QStringLiteral("Generating documents...");
    case Step::previewDocuments:
        return QStringLiteral("Review placeholder values before rendering");
    case Step::complete:
        return finished == Outcome::success ? QStringLiteral("Documents generated successfully")
                                            : outcomeTitle(finished, incomplete);
    }
    return {};
}

int stepPercent(Step step, Phase phase)
{
    switch (step) {
    case Step::loadMatter:
        return 0;
    case Step::selectPrecedents:
        return 17;
    case Step::processing:
        return phase == Phase::scanning ? 34 : 75;
    case Step::previewDocuments:
        return 65;
    case Step::complete:
        return 100;
    }
    return 0;
}

QString selectionSummary(qsizetype count)
{
    return countedNoun(count, QStringLiteral("document")) + QStringLiteral(" selected");
}

QString outcomeTitle(Outcome finished, qsizetype incomplete)
{
    switch (finished) {
    case Outcome::errors:
        return QStringLiteral("Completed with Errors");
    case Outcome::review:
        return QStringLiteral("Documents generated — ") + needs(incomplete) + QStringLiteral(" review");
    case Outcome::success:
        return QStringLiteral("Documents Generated Successfully");
    }
    return {};
}

QString outcomeSubtitle(Outcome finished, qsizetype rendered, qsizetype failed)
{
    if (finished == Outcome::errors)
        return QString::number(rendered) + QStringLiteral(" succeeded, ") + QString::number(failed)
            + QStringLiteral(" failed");
    return documentsCreatedLine(rendered);
}

QString documentsCreatedLine(qsizetype rendered)
{
    return countedNoun(rendered, QStringLiteral("document"))
        + QStringLiteral(" created in the Working Documents folder");
}

QString accessibleSummary(Outcome finished, qsizetype rendered, qsizetype incomplete, qsizetype failed)
{
    const QString created = QString::number(rendered) + QStringLiteral(" documents created.");
    switch (finished) {
    case Outcome::errors:
        return QStringLiteral("Completed with errors. ") + QString::number(rendered) + QStringLiteral(" succeeded, ")
            + QString::number(failed) + QStringLiteral(" failed.");
    case Outcome::review:
        return QStringLiteral("Documents generated, ") + needs(incomplete) + QStringLiteral(" review. ") + created;
    case Outcome::success:
        return QStringLiteral("Documents generated successfully. ") + created;
    }
    return {};
}

QStringList incompleteLines(const NewDocumentState::IncompleteDoc &document,
                            const std::function<QString(const QString &key)> &labelFor)
{
    QStringList lines;
    for (const QString &anchor : document.droppedAnchors)
        lines.append(QStringLiteral("• Missing paragraph: “") + anchor + QStringLiteral("…”"));
    for (const QString &key : document.missingKeys)
        lines.append(QStringLiteral("• Blank field: ") + labelFor(key));
    for (const QString &tag : document.malformedTags)
        lines.append(QStringLiteral("• Template issue: ") + tag);
    return lines;
}

QString retryLabel(qsizetype templates)
{
    return QStringLiteral("Retry Failed (") + QString::number(templates) + QLatin1Char(')');
}

} // namespace DocumentRunText
