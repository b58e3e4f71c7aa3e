#pragma once

#include "records/templates/PrecedentFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Picks the will precedent of a template pack for the mirror-wills batch.
class WillPrecedentLocator final
{
public:
    WillPrecedentLocator() = delete;

    // The sixteen words that rule a file out as a will ("power of attorney", "poa", ..., "attendance").
    static const QStringList &excludedWords();

    // Whether a precedent's name (its path below the precedents folder) has a last component that,
    // lower-cased, contains "will" and none of the excluded words. Plain substring tests: "Willow"
    // is a candidate, "Will cover letter" is not.
    static bool isWillCandidate(const QString &name);

    // The candidate whose name sorts first (case-sensitive), preferring those inside a folder
    // whose path contains "will"; none when no precedent is a candidate.
    static std::optional<PrecedentFile> locateWill(const QList<PrecedentFile> &precedents);
};
