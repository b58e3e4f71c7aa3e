#include "leads/ConversionSagaError.h"

using namespace Qt::StringLiterals;

ConversionSagaError ConversionSagaError::linkedMatterIdConflict(const QString &notionMatterId,
                                                                const QString &journalMatterId)
{
    ConversionSagaError error(Kind::linkedMatterIdConflict);
    error.m_first = notionMatterId;
    error.m_second = journalMatterId;
    return error;
}

ConversionSagaError ConversionSagaError::journalMissing()
{
    return ConversionSagaError(Kind::journalMissing);
}

ConversionSagaError ConversionSagaError::conversionUnderway()
{
    return ConversionSagaError(Kind::conversionUnderway);
}

ConversionSagaError ConversionSagaError::journal(const ConversionJournalError &journalError)
{
    ConversionSagaError error(Kind::journal);
    error.m_journal = journalError;
    return error;
}

ConversionSagaError ConversionSagaError::notion(const NotionFailure &failure)
{
    ConversionSagaError error(Kind::notion);
    error.m_notion = failure;
    return error;
}

ConversionSagaError ConversionSagaError::matterLookup(const UserFacingError &cause)
{
    ConversionSagaError error(Kind::matterLookup);
    error.m_first = cause.text();
    return error;
}

ConversionSagaError ConversionSagaError::attemptMovedOn()
{
    return ConversionSagaError(Kind::attemptMovedOn);
}

ConversionSagaError ConversionSagaError::archive(const UserFacingError &cause)
{
    ConversionSagaError error(Kind::archive);
    error.m_first = cause.text();
    return error;
}

QString ConversionSagaError::description() const
{
    switch (m_kind) {
    case Kind::linkedMatterIdConflict:
        return u"The lead is linked to matter %1 in Notion, but this conversion created %2"_s.arg(m_first, m_second);
    case Kind::journalMissing:
        return u"No conversion journal was found for this lead"_s;
    case Kind::conversionUnderway:
        return u"A conversion of this lead is already under way or waiting for repair. Repair or abandon it "
               u"before converting again."_s;
    case Kind::journal:
        return m_journal ? m_journal->description() : QString();
    case Kind::notion:
        return m_notion ? m_notion->description() : QString();
    case Kind::matterLookup:
        return u"Could not look for the matter this conversion created: "_s + m_first;
    case Kind::archive:
        return u"Could not archive the conversion journal: "_s + m_first;
    case Kind::attemptMovedOn:
        return u"This conversion has already moved on: it was finished, repaired or abandoned elsewhere (in another "
               u"window on this lead, perhaps). Nothing was changed."_s;
    }
    return {};
}
