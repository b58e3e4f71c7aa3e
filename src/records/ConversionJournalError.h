#pragma once

#include "records/ConversionJournalState.h"

#include <QString>

// Why a conversion journal could not be advanced, read, decoded or written.
struct ConversionJournalError
{
    enum class Kind {
        illegalTransition,
        readFailed,
        malformed,
        writeFailed
    };

    Kind kind = Kind::readFailed;
    // illegalTransition: the state the journal is in and the state asked for.
    ConversionJournalState current = ConversionJournalState::notConverted;
    ConversionJournalState requested = ConversionJournalState::notConverted;
    // readFailed, malformed, writeFailed: the underlying failure.
    QString underlying;

    static ConversionJournalError illegalTransition(ConversionJournalState current, ConversionJournalState requested)
    {
        return {Kind::illegalTransition, current, requested, {}};
    }
    static ConversionJournalError readFailed(const QString &underlying)
    {
        return failure(Kind::readFailed, underlying);
    }
    static ConversionJournalError malformed(const QString &underlying) { return failure(Kind::malformed, underlying); }
    static ConversionJournalError writeFailed(const QString &underlying)
    {
        return failure(Kind::writeFailed, underlying);
    }

    // For logs: the case and its payload.
    QString description() const;

    bool operator==(const ConversionJournalError &) const = default;

private:
    static ConversionJournalError failure(Kind kind, const QString &underlying)
    {
        return {kind, ConversionJournalState::notConverted, ConversionJournalState::notConverted, underlying};
    }
};
