#pragma once

#include "estatelib/PersonID.h"
#include "estatelib/SpouseKind.h"

#include <QString>

#include <optional>

class IntestacyDistributionViewModel;

// The spouse editor's operations on the calculator: each writes the spouse entries (or the multiple-spouse
// confirmation) and recomputes once. An entry addressed by a position that no longer exists is left
// alone, without a recompute. Main thread only.
class IntestacySpouseEditor final
{
public:
    explicit IntestacySpouseEditor(IntestacyDistributionViewModel &model) : m_model(model) { }

    // Registers a person under `name` (spaces and tabs trimmed) and adds a married spouse who survived
    // and did not disclaim; none when the trimmed name is empty.
    std::optional<PersonID> addSpouse(const QString &name);
    void removeSpouse(const PersonID &id);
    // A de facto spouse gets evidence (both facts unproven) when it has none; evidence once recorded is
    // kept across later kinds.
    void setKind(qsizetype index, SpouseKind kind);
    void setSurvivedThirtyDays(qsizetype index, bool survived);
    void setDisclaimed(qsizetype index, bool disclaimed);
    void setLivedTogether(qsizetype index, bool lived);
    void setTwoYearsOrSharedChild(qsizetype index, bool met);
    // The notes as typed, or none when the text is empty.
    void setCircumstances(qsizetype index, const QString &notes);
    // Recomputes even when the value is unchanged.
    void setMultipleSpousePreconditionsMet(bool met);

    // The name shown for the entry with `id`: its person's, or "Spouse".
    QString displayName(const PersonID &id) const;
    static QString kindLabel(SpouseKind kind);

private:
    template <typename Change>
    void change(qsizetype index, Change change);

    IntestacyDistributionViewModel &m_model;
};
