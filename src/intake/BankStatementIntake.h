#pragma once

#include "intake/IntakeDocumentType.h"
#include "intake/IntakeProposal.h"
#include "intake/ModelRecord.h"
#include "records/MatterInstitution.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Reads the first page of a bank statement: the bank's name, BSB and account number. Proposes the
// bank's name, the account under the matter's key for that bank, and the bank as an institution of
// the matter; filed in "Correspondence".
class BankStatementIntake final
{
public:
    BankStatementIntake() = delete;

    // The extractor as the registry holds it.
    static IntakeDocumentType type();

    // The matter's account key for a bank ("bank.account_cba"), by the first of its known banks
    // whose words the lower-cased name contains; nothing for another bank.
    static std::optional<QString> accountKey(const QString &bankName);

    // The proposal for a filled record, the matter's field values (key to text) and institutions.
    // Without a bank name no field is proposed; the BSB's warning rides on the bank's field.
    static IntakeProposal proposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                   const QList<MatterInstitution> &institutions);
};
