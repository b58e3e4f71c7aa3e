#pragma once

#include "notion/NotionResult.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One element of a matter's shared note, in page order.
struct SharedNoteSegment
{
    enum class Kind {
        text,
        mention
    };

    Kind kind = Kind::text;
    QString text;                  // a mention's user name, without the at sign
    std::optional<QString> userId; // mentions only
    bool operator==(const SharedNoteSegment &) const = default;
};

// The shared note as read from a matter page: its editable text (mentions as "@" + name), its
// elements, and when the page was last edited.
struct SharedNoteSnapshot
{
    QString text;
    QList<SharedNoteSegment> segments;
    std::optional<QDateTime> lastEditedTime;
    bool operator==(const SharedNoteSnapshot &) const = default;
};

// A team member who may be mentioned in the note as "@" + display name.
struct MentionCandidate
{
    QString displayName;
    QString userId;
    bool operator==(const MentionCandidate &) const = default;
};

// The conversions between a matter page's "Shared Note" rich text and the note's editable text.
class SharedNote final
{
public:
    static const QString kPropertyName; // "Shared Note"

    // invalidResponse without an object "properties"; invalidData without a "Shared Note"
    // rich-text property.
    static NotionResult<SharedNoteSnapshot> snapshotFromPage(const QJsonObject &page);
    // Never fails: anything that is not a user mention reads as a plain run of its text.
    static SharedNoteSegment segmentFromRichText(const QJsonObject &element);

    // The candidates of the two auto-tag lists paired by position: names trimmed, empty names
    // skipped, the first of names equal but for case kept; longest first, then alphabetically.
    static QList<MentionCandidate> mentionCandidates(const QStringList &names, const QStringList &ids);
    // The rich text to write for the edited text: "@" + a candidate's name (any case, not followed
    // by a letter, digit or "_") becomes a mention of that user, the rest text runs. invalidData
    // when more than kMaxElements elements would be needed.
    static NotionResult<QJsonArray> buildRichText(const QString &text, const QList<MentionCandidate> &candidates);
    // Appends `text` as runs; invalidData when the list would pass kMaxElements.
    static NotionResult<void> appendTextSegments(const QString &text, QJsonArray &richText);

    static QString tooLongMessage();
    // A rich-text element as written: a text run, and a mention of a user.
    static QJsonObject textRun(const QString &content);
    static QJsonObject userMention(const QString &userId);

    SharedNote() = delete;
};
