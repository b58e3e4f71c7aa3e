#pragma once

#include "estatelib/IndigenousDistributionStatus.h"
#include "estatelib/ParentSurvival.h"
#include "estatelib/Person.h"

#include <QList>
#include <QString>

#include <optional>

class IntestacyDistributionViewModel;

// The operations of the fallback relatives' and the indigenous distribution's editors on the
// calculator: parents and grandparents switched on and off and edited, aunts and uncles with the first
// cousins who take for a predeceased one, and the indigenous distribution status. Each change writes
// the model and recomputes once; an index that no longer exists changes nothing. Main thread only.
class IntestacyFallbackEditor final
{
public:
    enum class Relative {
        mother,
        father,
        paternalGrandfather,
        paternalGrandmother,
        maternalGrandfather,
        maternalGrandmother,
    };
    static constexpr Relative kParents[] = {Relative::mother, Relative::father};
    static constexpr Relative kGrandparents[] = {Relative::paternalGrandfather, Relative::paternalGrandmother,
                                                 Relative::maternalGrandfather, Relative::maternalGrandmother};

    explicit IntestacyFallbackEditor(IntestacyDistributionViewModel &model) : m_model(model) { }

    // "Mother", "Paternal grandfather"...
    static QString label(Relative relative);
    std::optional<ParentSurvival> relative(Relative relative) const;
    // On: a new entry (fresh id, the label as its name, survived, not disclaimed); off: none.
    void setRecorded(Relative relative, bool recorded);
    void setName(Relative relative, const QString &name);
    void setSurvivedThirtyDays(Relative relative, bool survived);
    void setDisclaimed(Relative relative, bool disclaimed);

    // A living or predeceased aunt or uncle without a name or cousins.
    void addAuntUncle(bool alive);
    // Removes every line of that line's person, cousins included.
    void removeAuntUncle(qsizetype index);
    void setAuntUncleName(qsizetype index, const QString &name);
    // A new unnamed person in the registry, added as a cousin of the line.
    void addNewCousin(qsizetype lineIndex);
    // A copy of a registry person, added as a cousin of the line.
    void addCousin(const Person &person, qsizetype lineIndex);
    void removeCousin(qsizetype lineIndex, qsizetype cousinIndex);
    // Renames the cousin and the registry person with the cousin's id.
    void setCousinName(qsizetype lineIndex, qsizetype cousinIndex, const QString &name);

    // Recomputes only on a real change.
    void setIndigenousDistribution(IndigenousDistributionStatus status);
    static QString indigenousLabel(IndigenousDistributionStatus status);

private:
    template <typename Change>
    void changeRelative(Relative relative, Change change);
    template <typename Change>
    void changeLines(Change change);

    IntestacyDistributionViewModel &m_model;
};
