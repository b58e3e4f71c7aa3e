#include "ui/estate/model/IntestacySpouseEditor.h"

#include "estatelib/DeFactoEvidence.h"
#include "estatelib/SpouseEntry.h"
#include "estatelib/TakerStatus.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"
#include "ui/estate/model/IntestacyNameText.h"

#include <QList>

using namespace Qt::StringLiterals;

std::optional<PersonID> IntestacySpouseEditor::addSpouse(const QString &name)
{
    const QString trimmed = IntestacyNameText::trimmed(name);
    if (trimmed.isEmpty())
        return std::nullopt;
    const Person person = m_model.addPerson(trimmed);
    QList<SpouseEntry> spouses = m_model.spouses();
    spouses.append(SpouseEntry{person.id, SpouseKind::married, std::nullopt, TakerStatus{true, false}});
    m_model.setSpouses(spouses);
    m_model.recompute();
    return person.id;
}

void IntestacySpouseEditor::removeSpouse(const PersonID &id)
{
    QList<SpouseEntry> spouses = m_model.spouses();
    spouses.removeIf([&id](const SpouseEntry &entry) { return entry.id == id; });
    m_model.setSpouses(spouses);
    m_model.recompute();
}

template <typename Change>
void IntestacySpouseEditor::change(qsizetype index, Change change)
{
    QList<SpouseEntry> spouses = m_model.spouses();
    if (index < 0 || index >= spouses.size())
        return;
    change(spouses[index]);
    m_model.setSpouses(spouses);
    m_model.recompute();
}

void IntestacySpouseEditor::setKind(qsizetype index, SpouseKind kind)
{
    change(index, [kind](SpouseEntry &entry) {
        entry.kind = kind;
        if (kind == SpouseKind::deFacto && !entry.deFactoCircumstances)
            entry.deFactoCircumstances = DeFactoEvidence{};
    });
}

void IntestacySpouseEditor::setSurvivedThirtyDays(qsizetype index, bool survived)
{
    change(index, [survived](SpouseEntry &entry) { entry.status.survivedThirtyDays = survived; });
}

void IntestacySpouseEditor::setDisclaimed(qsizetype index, bool disclaimed)
{
    change(index, [disclaimed](SpouseEntry &entry) { entry.status.disclaimed = disclaimed; });
}

void IntestacySpouseEditor::setLivedTogether(qsizetype index, bool lived)
{
    change(index, [lived](SpouseEntry &entry) {
        entry.deFactoCircumstances = entry.deFactoCircumstances.value_or(DeFactoEvidence{});
        entry.deFactoCircumstances->liveTogetherAsCouple = lived;
    });
}

void IntestacySpouseEditor::setTwoYearsOrSharedChild(qsizetype index, bool met)
{
    change(index, [met](SpouseEntry &entry) {
        entry.deFactoCircumstances = entry.deFactoCircumstances.value_or(DeFactoEvidence{});
        entry.deFactoCircumstances->twoYearsOrChildShortcutMet = met;
    });
}

void IntestacySpouseEditor::setCircumstances(qsizetype index, const QString &notes)
{
    change(index, [&notes](SpouseEntry &entry) {
        entry.deFactoCircumstances = entry.deFactoCircumstances.value_or(DeFactoEvidence{});
        entry.deFactoCircumstances->circumstancesNotes = notes.isEmpty() ? std::nullopt : std::optional(notes);
    });
}

void IntestacySpouseEditor::setMultipleSpousePreconditionsMet(bool met)
{
    m_model.setMultipleSpousePreconditionsMet(met);
    m_model.recompute();
}

QString IntestacySpouseEditor::displayName(const PersonID &id) const
{
    const auto person = m_model.person(id);
    return person ? person->displayName : u"Spouse"_s;
}

QString IntestacySpouseEditor::kindLabel(SpouseKind kind)
{
    switch (kind) {
    case SpouseKind::married:
        return u"Married"_s;
    case SpouseKind::deFacto:
        return u"De facto"_s;
    case SpouseKind::registered:
        return u"Registered"_s;
    case SpouseKind::interstateRegistered:
        break;
    }
    return u"Interstate registered"_s;
}
