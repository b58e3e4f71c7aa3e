#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The render contexts of a precedent written once for each named beneficiary (its file name holds
// "[per-beneficiary]" in any letter case). Pure.
class PerBeneficiaryContexts final
{
public:
    static constexpr int kSlots = 5;

    // Whether the file name of `templatePath` (not a folder above it) carries the marker.
    static bool isPerBeneficiary(const QString &templatePath);

    // One context per slot 1 to kSlots whose "beneficiary<n>.full_name" is text that is not blank,
    // in slot order: a copy of `context` with the slot's own keys also under "beneficiary.<field>",
    // "beneficiary.index" set to the slot number n, and "_output_filename" set to the precedent's
    // name less the marker, " - ", the sanitised full name and the extension.
    static QList<QJsonObject> contexts(const QJsonObject &context, const QString &templatePath);

    PerBeneficiaryContexts() = delete;
};
