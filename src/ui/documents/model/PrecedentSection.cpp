#include "ui/documents/model/PrecedentSection.h"

#include <QFileInfo>

#include <memory>

namespace {

struct Flattened
{
    bool included = false;
    QList<FlatPrecedentRow> rows;
    int matchCount = 0;
};

Flattened flattenedRows(const PrecedentNodePtr &node, int indentLevel, bool searching, const QString &query)
{
    Flattened result;
    if (!node->isFolder()) {
        if (searching && !node->name().toLower().contains(query))
            return result;
        result.included = true;
        result.rows.append({node, indentLevel});
        result.matchCount = searching ? 1 : 0;
        return result;
    }
    QList<FlatPrecedentRow> childRows;
    bool anyChildIncluded = false;
    for (const PrecedentNodePtr &child : node->children()) {
        Flattened flattened = flattenedRows(child, indentLevel + 1, searching, query);
        if (!flattened.included)
            continue;
        anyChildIncluded = true;
        childRows.append(flattened.rows);
        result.matchCount += flattened.matchCount;
    }
    if (searching && !anyChildIncluded)
        return Flattened{};
    result.included = true;
    result.rows.append({node, indentLevel});
    if (searching || node->isExpanded())
        result.rows.append(childRows);
    return result;
}

} // namespace

QList<PrecedentSection> PrecedentSection::sections(const QList<PrecedentNodePtr> &hierarchy, const QString &searchText)
{
    const QString query = searchText.trimmed().toLower();
    const bool searching = !query.isEmpty();

    QList<PrecedentSection> sections;
    QList<FlatPrecedentRow> otherRows;
    for (const PrecedentNodePtr &node : hierarchy) {
        if (!node->isFolder()) {
            if (!searching || node->name().toLower().contains(query))
                otherRows.append({node, 0});
            continue;
        }
        PrecedentSection section{node, {}, 0};
        bool anyChildIncluded = false;
        for (const PrecedentNodePtr &child : node->children()) {
            Flattened flattened = flattenedRows(child, 0, searching, query);
            if (!flattened.included)
                continue;
            anyChildIncluded = true;
            section.rows.append(flattened.rows);
            section.matchCount += flattened.matchCount;
        }
        if (searching && !anyChildIncluded)
            continue;
        sections.append(std::move(section));
    }

    if (!otherRows.isEmpty()) {
        // Made afresh on every call: its id changes from call to call.
        const QString parent =
            hierarchy.isEmpty() ? QStringLiteral("/") : QFileInfo(hierarchy.first()->url()).absolutePath();
        auto other =
            std::make_shared<PrecedentNode>(QStringLiteral("Other"), parent, true, QList<PrecedentNodePtr>{}, true);
        const int matchCount = searching ? int(otherRows.size()) : 0;
        sections.append(PrecedentSection{std::move(other), std::move(otherRows), matchCount});
    }
    return sections;
}
