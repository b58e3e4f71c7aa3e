#include "ui/estate/model/IntestacyFallbackEditor.h"

#include "estatelib/AuntUncleLine.h"
#include "estatelib/CousinTaker.h"
#include "estatelib/GrandparentSet.h"
#include "estatelib/ParentSet.h"
#include "estatelib/TakerStatus.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"

using namespace Qt::StringLiterals;

namespace {

struct FallbackSets
{
    ParentSet parents;
    GrandparentSet grandparents;
};

using Relative = IntestacyFallbackEditor::Relative;

constexpr TakerStatus kStandard{true, false};

bool inRange(qsizetype index, qsizetype size)
{
    return index >= 0 && index < size;
}

std::optional<ParentSurvival> *slot(Relative relative, FallbackSets &sets)
{
    switch (relative) {
    case Relative::mother:
        return &sets.parents.mother;
    case Relative::father:
        return &sets.parents.father;
    case Relative::paternalGrandfather:
        return &sets.grandparents.paternalGrandfather;
    case Relative::paternalGrandmother:
        return &sets.grandparents.paternalGrandmother;
    case Relative::maternalGrandfather:
        return &sets.grandparents.maternalGrandfather;
    case Relative::maternalGrandmother:
        break;
    }
    return &sets.grandparents.maternalGrandmother;
}

} // namespace

QString IntestacyFallbackEditor::label(Relative relative)
{
    switch (relative) {
    case Relative::mother:
        return u"Mother"_s;
    case Relative::father:
        return u"Father"_s;
    case Relative::paternalGrandfather:
        return u"Paternal grandfather"_s;
    case Relative::paternalGrandmother:
        return u"Paternal grandmother"_s;
    case Relative::maternalGrandfather:
        return u"Maternal grandfather"_s;
    case Relative::maternalGrandmother:
        break;
    }
    return u"Maternal grandmother"_s;
}

std::optional<ParentSurvival> IntestacyFallbackEditor::relative(Relative relative) const
{
    FallbackSets sets{m_model.parents(), m_model.grandparents()};
    return *slot(relative, sets);
}

template <typename Change>
void IntestacyFallbackEditor::changeRelative(Relative relative, Change change)
{
    FallbackSets sets{m_model.parents(), m_model.grandparents()};
    if (!change(*slot(relative, sets)))
        return;
    m_model.setParents(sets.parents);
    m_model.setGrandparents(sets.grandparents);
    m_model.recompute();
}

void IntestacyFallbackEditor::setRecorded(Relative relative, bool recorded)
{
    changeRelative(relative, [&](std::optional<ParentSurvival> &entry) {
        if (recorded)
            entry = ParentSurvival{Person{PersonID(), label(relative), std::nullopt}, kStandard};
        else
            entry.reset();
        return true;
    });
}

void IntestacyFallbackEditor::setName(Relative relative, const QString &name)
{
    changeRelative(relative, [&name](std::optional<ParentSurvival> &entry) {
        if (entry)
            entry->person.displayName = name;
        return entry.has_value();
    });
}

void IntestacyFallbackEditor::setSurvivedThirtyDays(Relative relative, bool survived)
{
    changeRelative(relative, [survived](std::optional<ParentSurvival> &entry) {
        if (entry)
            entry->status.survivedThirtyDays = survived;
        return entry.has_value();
    });
}

void IntestacyFallbackEditor::setDisclaimed(Relative relative, bool disclaimed)
{
    changeRelative(relative, [disclaimed](std::optional<ParentSurvival> &entry) {
        if (entry)
            entry->status.disclaimed = disclaimed;
        return entry.has_value();
    });
}

template <typename Change>
void IntestacyFallbackEditor::changeLines(Change change)
{
    QList<AuntUncleLine> lines = m_model.auntsUncles();
    if (!change(lines))
        return;
    m_model.setAuntsUncles(lines);
    m_model.recompute();
}

void IntestacyFallbackEditor::addAuntUncle(bool alive)
{
    changeLines([alive](QList<AuntUncleLine> &lines) {
        lines.append(AuntUncleLine{Person{PersonID(), QString(), std::nullopt}, alive, kStandard, {}});
        return true;
    });
}

void IntestacyFallbackEditor::removeAuntUncle(qsizetype index)
{
    changeLines([index](QList<AuntUncleLine> &lines) {
        if (!inRange(index, lines.size()))
            return false;
        const PersonID id = lines.at(index).person.id;
        lines.removeIf([&id](const AuntUncleLine &line) { return line.person.id == id; });
        return true;
    });
}

void IntestacyFallbackEditor::setAuntUncleName(qsizetype index, const QString &name)
{
    changeLines([index, &name](QList<AuntUncleLine> &lines) {
        if (!inRange(index, lines.size()))
            return false;
        lines[index].person.displayName = name;
        return true;
    });
}

void IntestacyFallbackEditor::addNewCousin(qsizetype lineIndex)
{
    if (!inRange(lineIndex, m_model.auntsUncles().size()))
        return;
    addCousin(m_model.addPerson(QString()), lineIndex);
}

void IntestacyFallbackEditor::addCousin(const Person &person, qsizetype lineIndex)
{
    changeLines([&person, lineIndex](QList<AuntUncleLine> &lines) {
        if (!inRange(lineIndex, lines.size()))
            return false;
        lines[lineIndex].firstCousins.append(CousinTaker{person, kStandard});
        return true;
    });
}

void IntestacyFallbackEditor::removeCousin(qsizetype lineIndex, qsizetype cousinIndex)
{
    changeLines([lineIndex, cousinIndex](QList<AuntUncleLine> &lines) {
        if (!inRange(lineIndex, lines.size()) || !inRange(cousinIndex, lines.at(lineIndex).firstCousins.size()))
            return false;
        lines[lineIndex].firstCousins.removeAt(cousinIndex);
        return true;
    });
}

void IntestacyFallbackEditor::setCousinName(qsizetype lineIndex, qsizetype cousinIndex, const QString &name)
{
    QList<AuntUncleLine> lines = m_model.auntsUncles();
    if (!inRange(lineIndex, lines.size()) || !inRange(cousinIndex, lines.at(lineIndex).firstCousins.size()))
        return;
    Person &person = lines[lineIndex].firstCousins[cousinIndex].person;
    person.displayName = name;
    m_model.setAuntsUncles(lines);
    m_model.renamePerson(person.id, name);
    m_model.recompute();
}

void IntestacyFallbackEditor::setIndigenousDistribution(IndigenousDistributionStatus status)
{
    if (status == m_model.indigenousDistribution())
        return;
    m_model.setIndigenousDistribution(status);
    m_model.recompute();
}

QString IntestacyFallbackEditor::indigenousLabel(IndigenousDistributionStatus status)
{
    switch (status) {
    case IndigenousDistributionStatus::none:
        return u"None"_s;
    case IndigenousDistributionStatus::applicationOrNoticePending:
        return u"Application pending (s 133(4))"_s;
    case IndigenousDistributionStatus::orderInForce:
        break;
    }
    return u"Order in force (s 135)"_s;
}
