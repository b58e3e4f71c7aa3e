#pragma once

#include "estatelib/Money.h"

#include <QJsonObject>
#include <QString>

// An informational note a distribution carries. Only the offset note has a payload.
// JSON: {"<case>": {}} or {"s106_3InterjurisdictionalOffsetApplied": {"jurisdiction", "amount"}}.
struct DistributionNote final
{
    enum class Kind {
        s140NoHotchpot,
        s138MinorsVestImmediately,
        s115to121SpousePreferentialAcquisition,
        s107_2EstateWouldHavePassedToState,
        s106_3InterjurisdictionalOffsetApplied,
        s137StateWaiverAvailable,
    };

    Kind kind = Kind::s140NoHotchpot;
    QString jurisdiction; // offset note only
    Money amount;         // offset note only

    DistributionNote() = default;
    explicit DistributionNote(Kind noteKind) : kind(noteKind) { }
    static DistributionNote offsetApplied(const QString &jurisdiction, const Money &amount);

    // The case name, as in JSON.
    static QString caseName(Kind kind);

    QJsonObject toJson() const;
    static tl::expected<DistributionNote, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                    const QStringList &path = {});

    bool operator==(const DistributionNote &) const = default;
};

size_t qHash(const DistributionNote &value, size_t seed = 0);
