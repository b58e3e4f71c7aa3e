#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

struct TemplateBlock;

// `text` without its trailing run of numeric characters ("executor2" gives "executor"; "12" gives "").
QString stripTrailingDigits(const QString &text);

// The people of will, power-of-attorney and guardianship blocks: which role prefix ("executor1",
// "attorney", ...) a block's person picker fills, and the values a chosen client of the matter
// writes under that prefix. Pure; the block look-up reads template records of the main thread.
class RolePersonMapper final
{
public:
    using FieldPair = std::pair<QString, QString>;

    RolePersonMapper() = delete;

    // The eight role stems: executor, substitute_executor, beneficiary, attorney,
    // substitute_attorney, company_attorney, guardian and alternative_guardian.
    static const QSet<QString> &knownRoles();

    // The keys (below "<prefix>.") a block must hold for a role before it gets a picker; none for
    // a stem that is not a role.
    static QStringList requiredKeys(const QString &role);

    // The role prefix (the text before the first "." of the keys, digits kept) whose keys the
    // block's picker fills: among the role prefixes with all their required keys, the one with
    // the most fields, the first met on a tie. None when the picker is switched off or no prefix
    // qualifies.
    static std::optional<QString> personOptions(const TemplateBlock &block);

    // The (key, value) pairs that put client `personIndex` (1-based) of `fields` into the role
    // `role` under `rolePrefix`, in a fixed order; pairs with a blank value are left out.
    // "relationship" ("my husband", "my wife" or "spouse") is added to executors and
    // beneficiaries when asked for.
    static QList<FieldPair> applyPerson(int personIndex, const QString &role, const QString &rolePrefix,
                                        const QHash<QString, QString> &fields, bool includeRelationship);

    // "<prefix>.<key>" of `fields`, spaces and tabs trimmed; empty when the key is missing.
    static QString personValue(const QString &key, const QHash<QString, QString> &fields, const QString &prefix);
};
