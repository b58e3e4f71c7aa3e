/*
 * Turns what the update engine reports into values ready to show: an optional error becomes an
 * outcome, and HTML release notes become plain text. Both functions depend on their arguments
 * alone.
 */
#include "system/UpdateEvents.h"

#include <QRegularExpression>

UpdateErrorOutcome classifyUpdateError(const std::optional<UpdateError> &error)
{
    if (!error)
        return {};
    // Codes are compared only inside the engine's own domain; the same number from another domain
    // is a failure.
    if (error->domain == QLatin1String(UpdateErrorCodes::kDomain)) {
        if (error->code == UpdateErrorCodes::noUpdate)
            return {};
        if (error->code == UpdateErrorCodes::installationCanceled
            || error->code == UpdateErrorCodes::installationPostponed)
            return {UpdateErrorOutcome::Kind::cancelled, {}};
    }
    return {UpdateErrorOutcome::Kind::failure, error->description};
}

std::optional<QString> plainTextSummary(const std::optional<QString> &html)
{
    if (!html || html->isEmpty())
        return std::nullopt;
    static const QRegularExpression lineEnds(QStringLiteral(R"(<br\s*/?>|</(p|div|li|h[1-6])\s*>)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    static const QRegularExpression spaces(QStringLiteral(R"(\s+)"));
    QString text = *html;
    // Closing tags must become spaces before the other tags go, or two paragraphs "One" and "Two"
    // would read "OneTwo".
    text.replace(lineEnds, QStringLiteral(" "));
    text.remove(tags);
    // Decoding follows tag removal, so an escaped "&lt;b&gt;" stays as visible text instead of
    // being removed as a tag.
    const std::pair<const char *, const char *> entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"},   {"&gt;", ">"},   {"&quot;", "\""},
        {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "},
    };
    for (const auto &[entity, replacement] : entities)
        text.replace(QLatin1String(entity), QLatin1String(replacement));
    text.replace(spaces, QStringLiteral(" "));
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}
