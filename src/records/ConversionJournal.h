#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"
#include "records/ConversionJournalError.h"
#include "records/ConversionJournalState.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <tl/expected.hpp>

#include <optional>

// The record of one attempt at converting a lead into a matter, kept as
// "conversion-journal.json" in the lead's folder so that an interrupted or failed conversion can
// be shown, repaired or abandoned later.
struct ConversionJournal
{
    QString version = QStringLiteral("1.0");
    QUuid attemptId;
    ConversionJournalState state = ConversionJournalState::notConverted;
    bool needsRepair = false;              // a step failed or the wizard was cancelled
    std::optional<QString> linkedMatterId; // set when the matter exists
    std::optional<QString> linkedMatterNumber;
    bool finalNoteAppended = false;
    QDateTime startedAt;
    QDateTime lastTransitionAt;
    std::optional<QString> lastError;

    // "conversion-journal.json".
    static QString fileName();

    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    // Every member but linkedMatterId, linkedMatterNumber and lastError is required.
    static tl::expected<ConversionJournal, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                     const QStringList &path = {});
    // Pretty-printed, keys sorted.
    tl::expected<QByteArray, JsonEncodeError> encoded() const;
    static tl::expected<ConversionJournal, JsonDecodeError> decoded(const QByteArray &data);

    // Reads the folder's journal: readFailed or malformed.
    static tl::expected<ConversionJournal, ConversionJournalError> load(const QString &folder);
    // Writes the folder's journal atomically: writeFailed, also for a symbolic link at the file or
    // at any folder between the matters root and it.
    tl::expected<void, ConversionJournalError> save(const QString &folder, const QString &mattersRoot) const;

    bool operator==(const ConversionJournal &) const = default;
};
