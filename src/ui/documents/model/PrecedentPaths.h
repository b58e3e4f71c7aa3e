#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Precedents named by path: the relative paths a preset keeps, and the precedent a regenerate
// request names.
class PrecedentPaths final
{
public:
    // The paths of `selected` relative to `precedentsFolder`, in code-point order. A path outside
    // the folder (kept from another pack, say) has no relative path: it is left out with a WARNING.
    static QStringList relativePaths(const QSet<QString> &selected, const QString &precedentsFolder);

    // The precedent of `available` (in its order) that `name` designates: the first whose path ends
    // with "/" + name (a file name or a path below the precedents folder, with its extension), else
    // the first with the same file name, else the first with the same file name less its extension.
    // Exact text comparisons.
    static std::optional<QString> preselection(const QStringList &available, const QString &name);

    // `paths` sorted by code point (not by UTF-16 unit, nor by locale).
    static QStringList sortedByCodePoint(QStringList paths);

    PrecedentPaths() = delete;
};
