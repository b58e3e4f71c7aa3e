#include "ui/estate/model/IntestacyIssueTreeEditor.h"

#include "estatelib/TakerStatus.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"
#include "ui/estate/model/IntestacyNameText.h"

using namespace Qt::StringLiterals;

namespace {

bool matches(const IssueLine &line, const PersonID &id)
{
    return line.kind != IssueLine::Kind::stillborn && line.id == id;
}

// The list at `path` below `lines`, or null when a step finds no predeceased line.
QList<IssueLine> *descend(QList<IssueLine> &lines, const QList<PersonID> &path)
{
    QList<IssueLine> *list = &lines;
    for (const PersonID &id : path) {
        const auto found =
            std::find_if(list->begin(), list->end(), [&id](const IssueLine &line) { return matches(line, id); });
        if (found == list->end() || found->kind != IssueLine::Kind::predeceased)
            return nullptr;
        list = &found->descendants;
    }
    return list;
}

} // namespace

IssueListAddress IssueListAddress::below(const PersonID &id) const
{
    IssueListAddress address = *this;
    address.path.append(id);
    return address;
}

QList<IssueLine> IntestacyIssueTreeEditor::lines(const IssueListAddress &address) const
{
    QList<IssueLine> root = address.root == IssueListAddress::Root::issue ? m_model.issue() : m_model.siblings();
    const QList<IssueLine> *list = descend(root, address.path);
    return list ? *list : QList<IssueLine>{};
}

template <typename Change>
bool IntestacyIssueTreeEditor::edit(const IssueListAddress &address, Change change)
{
    const bool isIssue = address.root == IssueListAddress::Root::issue;
    QList<IssueLine> root = isIssue ? m_model.issue() : m_model.siblings();
    QList<IssueLine> *list = descend(root, address.path);
    if (!list || !change(*list))
        return false;
    if (isIssue)
        m_model.setIssue(root);
    else
        m_model.setSiblings(root);
    m_model.recompute();
    return true;
}

std::optional<PersonID> IntestacyIssueTreeEditor::addLine(const IssueListAddress &address, AddKind kind,
                                                          const QString &name,
                                                          const QList<SpouseEntry> &otherParentChoices)
{
    const QString trimmed = IntestacyNameText::trimmed(name);
    if (trimmed.isEmpty())
        return std::nullopt;
    std::optional<PersonID> added;
    edit(address, [&](QList<IssueLine> &list) {
        const Person person = m_model.addPerson(trimmed);
        const OtherParentRef otherParent = defaultOtherParent(otherParentChoices);
        list.append(kind == AddKind::alive ? IssueLine::alive(person.id, otherParent, TakerStatus{true, false})
                                           : IssueLine::predeceased(person.id, otherParent, {}));
        added = person.id;
        return true;
    });
    return added;
}

void IntestacyIssueTreeEditor::removeLine(const IssueListAddress &address, const PersonID &id)
{
    edit(address, [&id](QList<IssueLine> &list) {
        return list.removeIf([&id](const IssueLine &line) { return matches(line, id); }) > 0;
    });
}

void IntestacyIssueTreeEditor::setOtherParent(const IssueListAddress &address, const PersonID &id,
                                              const OtherParentRef &otherParent)
{
    edit(address, [&](QList<IssueLine> &list) {
        const auto found =
            std::find_if(list.begin(), list.end(), [&id](const IssueLine &line) { return matches(line, id); });
        if (found == list.end())
            return false;
        found->otherParent = otherParent;
        return true;
    });
}

void IntestacyIssueTreeEditor::setSurvivedThirtyDays(const IssueListAddress &address, const PersonID &id, bool survived)
{
    edit(address, [&](QList<IssueLine> &list) {
        const auto found =
            std::find_if(list.begin(), list.end(), [&id](const IssueLine &line) { return matches(line, id); });
        if (found == list.end() || found->kind != IssueLine::Kind::alive)
            return false;
        found->status.survivedThirtyDays = survived;
        return true;
    });
}

OtherParentRef IntestacyIssueTreeEditor::defaultOtherParent(const QList<SpouseEntry> &otherParentChoices)
{
    if (otherParentChoices.size() == 1)
        return OtherParentRef::survivingSpouse(otherParentChoices.first().id);
    return OtherParentRef::other();
}

QString IntestacyIssueTreeEditor::displayName(const IssueLine &line) const
{
    if (line.kind != IssueLine::Kind::stillborn) {
        if (const auto person = m_model.person(line.id); person && !person->displayName.isEmpty())
            return person->displayName;
    }
    switch (line.kind) {
    case IssueLine::Kind::alive:
        return u"Alive child"_s;
    case IssueLine::Kind::predeceased:
        return u"Predeceased line"_s;
    case IssueLine::Kind::posthumous:
        return u"Posthumous child"_s;
    case IssueLine::Kind::stillborn:
        break;
    }
    return u"Stillborn (recorded)"_s;
}

QString IntestacyIssueTreeEditor::spouseName(const SpouseEntry &spouse) const
{
    if (const auto person = m_model.person(spouse.id); person && !person->displayName.isEmpty())
        return person->displayName;
    return u"surviving spouse"_s;
}
