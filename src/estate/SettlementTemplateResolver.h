#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The two precedent sets rendered together from the settlement tab.
enum class SettlementSet {
    preSettlement,
    postSettlement
};

// Which precedents make up each settlement set for a sale or a purchase of land, and which of them a
// template pack holds. Paths are relative to the pack's precedents folder, used exactly as written.
class SettlementTemplateResolver final
{
public:
    // The set's paths: the sale lists when the lower-cased matter type contains "sale of land"
    // (checked first), the purchase lists for "purchase of land", otherwise none.
    static QStringList relativePaths(SettlementSet phase, const QString &matterType);
    // The set's files that exist below `precedentsFolder`, in list order; none without a folder
    // (an empty path counts as none, never as the working folder).
    static QStringList resolveTemplates(SettlementSet phase, const QString &matterType,
                                        const std::optional<QString> &precedentsFolder);

    SettlementTemplateResolver() = delete;
};
