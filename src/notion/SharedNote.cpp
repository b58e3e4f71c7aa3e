#include "notion/SharedNote.h"

#include "notion/NotionDates.h"
#include "notion/NotionPropertyValues.h"

#include <QCollator>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>

using V = NotionPropertyValues;

const QString SharedNote::kPropertyName = QStringLiteral("Shared Note");

QJsonObject SharedNote::textRun(const QString &content)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                       {QStringLiteral("text"), QJsonObject{{QStringLiteral("content"), content}}}};
}

QJsonObject SharedNote::userMention(const QString &userId)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("mention")},
                       {QStringLiteral("mention"),
                        QJsonObject{{QStringLiteral("type"), QStringLiteral("user")},
                                    {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), userId}}}}}};
}

namespace {
// A letter, a numeric character or "_": a character that would continue a name.
bool continuesName(const QString &text, qsizetype position)
{
    if (position >= text.size())
        return false;
    char32_t c = text.at(position).unicode();
    if (text.at(position).isHighSurrogate() && position + 1 < text.size() && text.at(position + 1).isLowSurrogate())
        c = QChar::surrogateToUcs4(text.at(position), text.at(position + 1));
    return c == U'_' || QChar::isLetterOrNumber(c);
}
} // namespace

QString SharedNote::tooLongMessage()
{
    return QStringLiteral("The shared note is too long to store in Notion (maximum 100 rich-text segments)");
}

SharedNoteSegment SharedNote::segmentFromRichText(const QJsonObject &element)
{
    const QJsonValue typeValue = element.value(QLatin1String("type"));
    const QString type = typeValue.isString() ? typeValue.toString() : QStringLiteral("text");
    QString text;
    if (const QJsonValue plain = element.value(QLatin1String("plain_text")); plain.isString())
        text = plain.toString();
    else
        text = element.value(QLatin1String("text")).toObject().value(QLatin1String("content")).toString();

    const QJsonValue user = element.value(QLatin1String("mention")).toObject().value(QLatin1String("user"));
    const QJsonValue userId = user.toObject().value(QLatin1String("id"));
    if (type != QLatin1String("mention") || !userId.isString())
        return SharedNoteSegment{SharedNoteSegment::Kind::text, text, std::nullopt};

    if (text.startsWith(QLatin1Char('@')))
        text.remove(0, 1);
    if (const QJsonValue name = user.toObject().value(QLatin1String("name")); name.isString())
        text = name.toString();
    return SharedNoteSegment{SharedNoteSegment::Kind::mention, text, userId.toString()};
}

NotionResult<SharedNoteSnapshot> SharedNote::snapshotFromPage(const QJsonObject &page)
{
    const QJsonValue properties = page.value(QLatin1String("properties"));
    if (!properties.isObject())
        return tl::unexpected(NotionFailure(CRMError::invalidResponse()));
    const QJsonValue richText =
        V::lookupProperty(kPropertyName, properties.toObject()).toObject().value(QLatin1String("rich_text"));
    const QJsonArray elements = richText.toArray();
    const bool usable = richText.isArray()
        && std::all_of(elements.begin(), elements.end(), [](const QJsonValue &element) { return element.isObject(); });
    if (!usable)
        return tl::unexpected(NotionFailure(CRMError::invalidData(
            QStringLiteral("This Notion page does not contain a Shared Note rich-text property"))));

    SharedNoteSnapshot snapshot;
    for (const QJsonValue &element : elements) {
        const SharedNoteSegment segment = segmentFromRichText(element.toObject());
        snapshot.text +=
            segment.kind == SharedNoteSegment::Kind::mention ? QLatin1Char('@') + segment.text : segment.text;
        snapshot.segments.append(segment);
    }
    if (const QJsonValue edited = page.value(QLatin1String("last_edited_time")); edited.isString()) {
        snapshot.lastEditedTime = NotionDates::parseFractionalTimestamp(edited.toString());
        if (!snapshot.lastEditedTime)
            snapshot.lastEditedTime = NotionDates::parseTimestamp(edited.toString());
    }
    return snapshot;
}

QList<MentionCandidate> SharedNote::mentionCandidates(const QStringList &names, const QStringList &ids)
{
    QList<MentionCandidate> candidates;
    QSet<QString> keys;
    for (qsizetype i = 0; i < std::min(names.size(), ids.size()); ++i) {
        const QString displayName = names.at(i).trimmed();
        if (displayName.isEmpty() || keys.contains(displayName.toLower()))
            continue;
        keys.insert(displayName.toLower());
        candidates.append(MentionCandidate{displayName, ids.at(i)});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&collator](const MentionCandidate &a, const MentionCandidate &b) {
                         if (a.displayName.size() != b.displayName.size())
                             return a.displayName.size() > b.displayName.size();
                         return collator.compare(a.displayName, b.displayName) < 0;
                     });
    return candidates;
}

NotionResult<void> SharedNote::appendTextSegments(const QString &text, QJsonArray &richText)
{
    const QStringList pieces = V::runPieces(text);
    for (const QString &piece : pieces) {
        if (richText.size() >= V::kMaxElements)
            return tl::unexpected(NotionFailure(CRMError::invalidData(tooLongMessage())));
        richText.append(textRun(piece));
    }
    return {};
}

NotionResult<QJsonArray> SharedNote::buildRichText(const QString &text, const QList<MentionCandidate> &candidates)
{
    QJsonArray richText;
    QString buffer;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    auto endsCluster = [&graphemes](qsizetype position) {
        graphemes.setPosition(int(position));
        return graphemes.isAtBoundary();
    };
    qsizetype position = 0;
    while (position < text.size()) {
        const QChar c = text.at(position);
        const QStringView rest = QStringView(text).mid(position + 1);
        const MentionCandidate *match = nullptr;
        if (c == QLatin1Char('@') && endsCluster(position + 1)) {
            for (const MentionCandidate &candidate : candidates) {
                const qsizetype end = position + 1 + candidate.displayName.size();
                if (rest.startsWith(candidate.displayName, Qt::CaseInsensitive) && endsCluster(end)
                    && !continuesName(text, end)) {
                    match = &candidate;
                    break;
                }
            }
        }
        if (!match) {
            buffer.append(c);
            ++position;
            continue;
        }
        if (auto flushed = appendTextSegments(buffer, richText); !flushed)
            return tl::unexpected(flushed.error());
        buffer.clear();
        if (richText.size() >= V::kMaxElements)
            return tl::unexpected(NotionFailure(CRMError::invalidData(tooLongMessage())));
        richText.append(userMention(match->userId));
        position += 1 + match->displayName.size();
    }
    if (auto flushed = appendTextSegments(buffer, richText); !flushed)
        return tl::unexpected(flushed.error());
    return richText;
}
