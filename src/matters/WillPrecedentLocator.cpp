#include "matters/WillPrecedentLocator.h"

#include <algorithm>

namespace {

const QString kWill = QStringLiteral("will");

// The folder part and the last component of a "/"-separated name.
QString folderPart(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : name.left(slash);
}

QString lastComponent(const QString &name)
{
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

const QStringList &WillPrecedentLocator::excludedWords()
{
    static const QStringList words{
        QStringLiteral("power of attorney"),
        QStringLiteral("poa"),
        QStringLiteral("enduring guardian"),
        QStringLiteral("guardianship"),
        QStringLiteral("guardian"),
        QStringLiteral("checklist"),
        QStringLiteral("instruction"),
        QStringLiteral("sheet"),
        QStringLiteral("questionnaire"),
        QStringLiteral("memo"),
        QStringLiteral("costs"),
        QStringLiteral("disclosure"),
        QStringLiteral("retainer"),
        QStringLiteral("engagement"),
        QStringLiteral("letter"),
        QStringLiteral("attendance"),
    };
    return words;
}

bool WillPrecedentLocator::isWillCandidate(const QString &name)
{
    const QString fileName = lastComponent(name).toLower();
    if (!fileName.contains(kWill))
        return false;
    return std::none_of(excludedWords().begin(), excludedWords().end(),
                        [&](const QString &word) { return fileName.contains(word); });
}

std::optional<PrecedentFile> WillPrecedentLocator::locateWill(const QList<PrecedentFile> &precedents)
{
    QList<PrecedentFile> candidates;
    QList<PrecedentFile> preferred;
    for (const PrecedentFile &file : precedents) {
        if (!isWillCandidate(file.name))
            continue;
        candidates.append(file);
        if (folderPart(file.name).toLower().contains(kWill))
            preferred.append(file);
    }
    const QList<PrecedentFile> &pool = preferred.isEmpty() ? candidates : preferred;
    const auto first = std::min_element(pool.begin(), pool.end(),
                                        [](const PrecedentFile &a, const PrecedentFile &b) { return a.name < b.name; });
    if (first == pool.end())
        return std::nullopt;
    return *first;
}
