#pragma once

#include "foundation/errors/UserFacingError.h"
#include "notion/NotionFailure.h"
#include "records/ConversionJournalError.h"

#include <QString>

#include <optional>

// Why a step of a lead's conversion failed.
class ConversionSagaError final
{
public:
    enum class Kind {
        linkedMatterIdConflict, // the Notion lead is linked to another matter than the journal's
        journalMissing,         // recognised by the inspector; no operation of the saga raises it
        conversionUnderway,     // a live journal is in the folder: repair or abandon it first
        journal,                // reading, advancing or writing the journal
        notion,                 // a Notion call
        matterLookup,           // finding the matter made by the attempt
        archive,                // moving the journal into _archive
        attemptMovedOn,         // the journal on disk is no longer this attempt waiting for its matter
    };

    static ConversionSagaError linkedMatterIdConflict(const QString &notionMatterId, const QString &journalMatterId);
    static ConversionSagaError journalMissing();
    static ConversionSagaError conversionUnderway();
    static ConversionSagaError journal(const ConversionJournalError &error);
    static ConversionSagaError notion(const NotionFailure &failure);
    static ConversionSagaError matterLookup(const UserFacingError &cause);
    static ConversionSagaError archive(const UserFacingError &cause);
    static ConversionSagaError attemptMovedOn();

    Kind kind() const { return m_kind; }
    // linkedMatterIdConflict: the matter the Notion lead names, and the journal's.
    const QString &notionMatterId() const { return m_first; }
    const QString &journalMatterId() const { return m_second; }
    const std::optional<ConversionJournalError> &journalError() const { return m_journal; }
    const std::optional<NotionFailure> &notionFailure() const { return m_notion; }

    QString description() const;

    bool operator==(const ConversionSagaError &) const = default;

private:
    explicit ConversionSagaError(Kind kind) : m_kind(kind) { }

    Kind m_kind;
    QString m_first;
    QString m_second;
    std::optional<ConversionJournalError> m_journal;
    std::optional<NotionFailure> m_notion;
};
