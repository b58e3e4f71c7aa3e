#pragma once

#include "foundation/time/Clock.h"
#include "intake/IntakeProposal.h"
#include "intake/LabelConcept.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class ModelRecord;

// The part of a proposal that every identity document makes alike: its holder's names and date of
// birth as the client's, and its filing among the matter's important documents.
class IdentityDocumentProposal
{
public:
    IdentityDocumentProposal(DocumentKind kind, const ModelRecord &record, const QHash<QString, QString> &existing);

    // The value the record read for `name`, if any.
    std::optional<QString> read(const char *name) const;
    // Appends the field the field rule makes of `value` beside the matter's existing values.
    void add(const char *key, const char *label, const std::optional<QString> &value,
             const std::optional<QString> &warning = std::nullopt);
    // Proposes the holder's full name, given names, surname and date of birth (a date of birth after
    // `clock`'s today is not offered).
    void addHolder(const Clock &clock);
    // The expiry date the record read, unless later than an identity document can run from `clock`'s
    // today (no road authority issues a licence, nor a passport office a passport, for more than
    // ten years), or read beside a date of birth after today: one of the two may be the other.
    std::optional<QString> readExpiry(const Clock &clock) const;
    // The labels of the holder's surname, given names and date of birth ("Surname", "Given names",
    // "Date of birth", each a label of the document's reading) as identity documents word them.
    static QList<LabelConcept> holderLabelConcepts();
    // The proposal, filed as "<title> - <the holder's full name>" (the title alone without a name).
    IntakeProposal filedAs(const QString &title);

private:
    const ModelRecord &m_record;
    const QHash<QString, QString> &m_existing;
    QString m_fullName;
    IntakeProposal m_proposal;
};
