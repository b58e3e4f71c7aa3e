#include "ui/workspace/model/SaveStatusDisplay.h"

SaveStatusDisplay SaveStatusDisplay::of(const AutoSaveStatus &status, const QDateTime &lastSaved, const QLocale &locale)
{
    switch (status.kind) {
    case AutoSaveStatus::Kind::idle:
        if (!lastSaved.isValid())
            return {};
        return {Indicator::savedCheck,
                QStringLiteral("Saved at ") + locale.toString(lastSaved.toLocalTime().time(), QLocale::ShortFormat),
                Tone::secondary};
    case AutoSaveStatus::Kind::pendingChanges:
        return {Indicator::editingDot, QStringLiteral("Editing..."), Tone::secondary};
    case AutoSaveStatus::Kind::saving:
        return {Indicator::savingArrows, QStringLiteral("Saving..."), Tone::secondary};
    case AutoSaveStatus::Kind::saved:
        return {Indicator::savedBounce, QStringLiteral("Saved"), Tone::success};
    case AutoSaveStatus::Kind::failed:
        return {Indicator::failedMark, status.message, Tone::failure};
    }
    return {};
}

QString SaveStatusDisplay::symbol(Indicator indicator)
{
    switch (indicator) {
    case Indicator::savedCheck:
    case Indicator::savedBounce:
        return QStringLiteral("checkmark.circle.fill");
    case Indicator::savingArrows:
        return QStringLiteral("arrow.triangle.2.circlepath");
    case Indicator::failedMark:
        return QStringLiteral("exclamationmark.circle.fill");
    case Indicator::none:
    case Indicator::editingDot:
        break;
    }
    return {};
}
