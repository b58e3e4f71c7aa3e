/*
 * Maps a settlement phase and a free-text matter type to fixed lists of template files, then keeps
 * those present on disk. resolveTemplates takes its candidates from relativePaths and joins each
 * to the caller's folder, so a template the pack lacks drops out silently and the result may be
 * shorter than the list. Neither function keeps state, and the disk is checked afresh on each
 * call.
 */
#include "estate/SettlementTemplateResolver.h"

#include <QDir>
#include <QFileInfo>

QStringList SettlementTemplateResolver::relativePaths(SettlementSet phase, const QString &matterType)
{
    // Lower-casing makes the match ignore case, and contains lets other words surround the phrase:
    // "Sale of Land - Strata" still gets the sale lists.
    const QString type = matterType.toLower();
    const bool pre = phase == SettlementSet::preSettlement;
    if (type.contains(QLatin1String("sale of land"))) {
        if (pre)
            return {
                QStringLiteral(
                    "090 Preparing for Settlement/10 Letter to Client Sending Final Account Before Settlement.docx"),
                QStringLiteral("090 Preparing for Settlement/11 Final Invoice.xlsx"),
                QStringLiteral("090 Preparing for Settlement/30 Settlement Figures - Sale.xlsx")};
        return {QStringLiteral("110 Finalising the Matter/50 Letter to Client.docx"),
                QStringLiteral("110 Finalising the Matter/90 Final Statement.xlsx")};
    }
    if (type.contains(QLatin1String("purchase of land"))) {
        if (pre)
            return {QStringLiteral("060 Pre-Settlement/10 Letter to Client attaching final invoice.docx"),
                    QStringLiteral("060 Pre-Settlement/11 Final Invoice.xlsx"),
                    QStringLiteral("060 Pre-Settlement/30 Settlement Figures.xlsx")};
        return {QStringLiteral("090 Finalising the Matter/70 Final Letter to Client.docx"),
                QStringLiteral("090 Finalising the Matter/90 Final Statement.xlsx")};
    }
    return {};
}

QStringList SettlementTemplateResolver::resolveTemplates(SettlementSet phase, const QString &matterType,
                                                         const std::optional<QString> &precedentsFolder)
{
    // This must come before the QDir is built, because a QDir made from an empty string stands for
    // the current directory.
    if (!precedentsFolder || precedentsFolder->isEmpty())
        return {};
    const QDir folder(*precedentsFolder);
    QStringList found;
    for (const QString &relative : relativePaths(phase, matterType)) {
        const QString path = folder.filePath(relative);
        if (QFileInfo::exists(path))
            found.append(path);
    }
    return found;
}
