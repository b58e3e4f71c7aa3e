#pragma once

#include "estatelib/IssueLine.h"
#include "estatelib/OtherParentRef.h"
#include "estatelib/PersonID.h"
#include "estatelib/SpouseEntry.h"

#include <QList>
#include <QString>

#include <optional>

class IntestacyDistributionViewModel;

// One list of issue lines in the calculator: the deceased's issue or siblings, or the descendants of a
// predeceased line reached from there through the predeceased lines' ids, at any depth.
struct IssueListAddress final
{
    enum class Root {
        issue,
        siblings
    };

    Root root = Root::issue;
    QList<PersonID> path; // predeceased lines, outermost first

    // The descendants of the predeceased line `id` in this list.
    IssueListAddress below(const PersonID &id) const;
    bool operator==(const IssueListAddress &) const = default;
};

// The issue editor's operations on the calculator: each rewrites the whole tree of the addressed list's
// root and recomputes once. A line is found by its person id (a stillborn line by none); an action on a
// line or list that no longer exists changes nothing and does not recompute. Main thread only.
class IntestacyIssueTreeEditor final
{
public:
    enum class AddKind {
        alive,
        predeceased
    };

    explicit IntestacyIssueTreeEditor(IntestacyDistributionViewModel &model) : m_model(model) { }

    // The lines at `address`; empty when it leads nowhere.
    QList<IssueLine> lines(const IssueListAddress &address) const;

    // Registers a person under `name` (spaces and tabs trimmed) and appends an alive child who survived
    // and did not disclaim, or a predeceased line without descendants; the other parent is the only
    // choice when there is exactly one, otherwise another person. None when the name is blank or the
    // address leads nowhere.
    std::optional<PersonID> addLine(const IssueListAddress &address, AddKind kind, const QString &name,
                                    const QList<SpouseEntry> &otherParentChoices);
    // Removes every line of `id` in the list, a predeceased line with all its descendants.
    void removeLine(const IssueListAddress &address, const PersonID &id);
    void setOtherParent(const IssueListAddress &address, const PersonID &id, const OtherParentRef &otherParent);
    // Only an alive line's survival is set here.
    void setSurvivedThirtyDays(const IssueListAddress &address, const PersonID &id, bool survived);

    static OtherParentRef defaultOtherParent(const QList<SpouseEntry> &otherParentChoices);
    // The registered name of the line's person, or the kind's own name when it has none.
    QString displayName(const IssueLine &line) const;
    // The registered name of the spouse, or "surviving spouse".
    QString spouseName(const SpouseEntry &spouse) const;

private:
    // Applies `change` to the addressed list inside a copy of the root's tree; writes the tree back and
    // recomputes only when `change` says it changed something.
    template <typename Change>
    bool edit(const IssueListAddress &address, Change change);

    IntestacyDistributionViewModel &m_model;
};
