/*
 * Turns an error record and a banner style into plain values, keeping no state, so each answer
 * depends on its arguments alone. One index divides the suggestions: the full style gives the
 * first to the light bulb and lists the rest, while the compact style lists them from the start.
 * The toggle, the list and its heading rely on that same split, so a change to one must be carried
 * through the others.
 */
#include "ui/design/ErrorBannerPlan.h"

namespace ErrorBannerPlan {

BannerSeverity bannerSeverity(ErrorInfo::Severity severity)
{
    switch (severity) {
    case ErrorInfo::Severity::info:
        return BannerSeverity::info;
    case ErrorInfo::Severity::warning:
        return BannerSeverity::warning;
    case ErrorInfo::Severity::error:
        return BannerSeverity::error;
    // Critical shares the final return with any value outside the enumerators, so an unknown
    // severity is shown as the gravest one.
    case ErrorInfo::Severity::critical:
        break;
    }
    return BannerSeverity::critical;
}

std::optional<QString> lightbulbSuggestion(Style style, const ErrorInfo &error)
{
    if (style != Style::full || error.recoverySuggestions.isEmpty())
        return std::nullopt;
    return error.recoverySuggestions.first();
}

bool hasExpandToggle(Style style, const ErrorInfo &error)
{
    // In the full style one suggestion without details gives no toggle, since the light bulb
    // already shows it; two give one. Details alone are enough in either style.
    const int needed = style == Style::full ? 2 : 1;
    return error.recoverySuggestions.size() >= needed || error.technicalDetails.has_value();
}

QList<NumberedSuggestion> listedSuggestions(Style style, const ErrorInfo &error)
{
    const int first = style == Style::full ? 1 : 0;
    if (error.recoverySuggestions.size() <= first)
        return {};
    QList<NumberedSuggestion> rows;
    for (int i = first; i < error.recoverySuggestions.size(); ++i)
        rows.append({QString::number(i + 1) + QLatin1Char('.'), error.recoverySuggestions.at(i)});
    return rows;
}

QString listHeading(Style style, const ErrorInfo &error)
{
    // Asking the list itself keeps a heading from ever standing over no rows.
    if (listedSuggestions(style, error).isEmpty())
        return QString();
    return style == Style::full ? QStringLiteral("More you can try:") : QStringLiteral("What you can do:");
}

bool hasRetryButton(const ErrorInfo &error, bool hasRetryAction)
{
    return hasRetryAction && error.canRetry;
}

bool hasNotionSettingsButton(const ErrorInfo &error)
{
    return error.recoveryAction == ErrorInfo::RecoveryAction::openNotionSettings;
}

QString expandToggleSymbol(bool expanded)
{
    return expanded ? QStringLiteral("chevron.up.circle.fill") : QStringLiteral("info.circle.fill");
}

QString expandToggleToolTip(bool expanded)
{
    return expanded ? QStringLiteral("Hide details") : QStringLiteral("Show details");
}

QString expandToggleAccessibleName(bool expanded)
{
    return expanded ? QStringLiteral("Hide error details") : QStringLiteral("Show error details");
}

} // namespace ErrorBannerPlan
