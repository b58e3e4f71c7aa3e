#pragma once

#include "foundation/errors/ErrorInfo.h"
#include "ui/design/BannerSeverity.h"

#include <QList>
#include <QString>

#include <optional>

// What the two error banners show of an error record, decided without widgets. The full banner
// (the matter window's error card) shows the first suggestion at once and the rest, numbered from
// 2, behind its expander; the compact strip (the wizards') keeps every suggestion, numbered from
// 1, behind its expander.
namespace ErrorBannerPlan {

enum class Style {
    full,
    compact
};

struct NumberedSuggestion
{
    QString number; // "2."
    QString text;
    bool operator==(const NumberedSuggestion &) const = default;
};

BannerSeverity bannerSeverity(ErrorInfo::Severity severity);

// The suggestion beside the light bulb under the message (full banner only).
std::optional<QString> lightbulbSuggestion(Style style, const ErrorInfo &error);
bool hasExpandToggle(Style style, const ErrorInfo &error);
// The heading of the expanded list, empty when the expanded part has no list.
QString listHeading(Style style, const ErrorInfo &error);
QList<NumberedSuggestion> listedSuggestions(Style style, const ErrorInfo &error);
// A retry button needs both a retry action and an error that can be retried.
bool hasRetryButton(const ErrorInfo &error, bool hasRetryAction);
bool hasNotionSettingsButton(const ErrorInfo &error);

QString expandToggleSymbol(bool expanded);
QString expandToggleToolTip(bool expanded);
QString expandToggleAccessibleName(bool expanded);

} // namespace ErrorBannerPlan
