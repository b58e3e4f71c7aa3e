#pragma once

#include "intake/IntakeDocumentType.h"
#include "intake/IntakeProposal.h"
#include "intake/ModelRecord.h"
#include "records/MatterInstitution.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Reads a share holding statement (CHESS or issuer sponsored): the company, ASX code, holder number
// and number of shares, in figures and in words. Proposes them and the share registry (or, without
// one, the company) as an institution of the matter; filed in "Correspondence".
class ShareStatementIntake final
{
public:
    ShareStatementIntake() = delete;

    // The extractor as the registry holds it.
    static IntakeDocumentType type();

    // The numeric characters of `unitsHeld`, in order ("1,250 shares" gives "1250"); nothing when
    // it is absent.
    static std::optional<QString> numberInFigures(const std::optional<QString> &unitsHeld);
    // Those figures spelled out in Australian English ("one thousand two hundred fifty"), when they
    // read as a whole number above zero that a 64-bit count holds; otherwise nothing.
    static std::optional<QString> numberInWords(const std::optional<QString> &unitsHeld);

    // The proposal for a filled record, the matter's field values (key to text) and institutions. The
    // ASX code is checked as read (a leading space warns) and proposed trimmed; the holder number is
    // the institution's reference.
    static IntakeProposal proposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                   const QList<MatterInstitution> &institutions);
};
