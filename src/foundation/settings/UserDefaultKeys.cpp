#include "foundation/settings/UserDefaultKeys.h"

#include <array>

namespace UserDefaultKeys {

std::span<const UserDefaultKey> all()
{
    static constexpr std::array table{
        hasAcceptedTerms,
        termsAcceptedDate,
        termsAcceptedVersion,
        hasCompletedOnboarding,
        skippedOnboardingOnce,
        userDisplayName,
        matterNumberSequential,
        matterNumbersByYear,
        recentMatters,
        pinnedMatters,
        mainWindowFrame,
        requestedSettingsSection,
        quickEntryOnly,
        notificationAuthorization,
        corroLastNotifiedRunId,
        estateDataLastRefresh,
        desktopSearchIndexedNumbers,
        lastSeenWhatsNewVersion,
        updaterLastLaunchedVersion,
        updaterAcknowledgedVersion,
        updaterAttemptedInstallVersion,
        updaterLastError,
        updaterConsecutiveFailures,
        updaterLastCheckAttempt,
        updaterLastSuccessfulCheck,
        updaterIncludeBetaUpdates,
        updaterSnoozedVersion,
        updaterSnoozedUntil,
        updaterAutomaticallyChecks,
        updaterAutomaticallyUpdate,
        updaterLastScheduledCheck,
        securityScopedBookmarks,
        recentMatterBookmarks,
        pinnedMatterBookmarks,
        earlierMatterNumbers,
        splitViews,
        windowFrames,
        matterCriticalDatesInspectorVisible,
        intakeHintDismissed,
        dashboardProcessingTimesExpanded,
        dashboardLeadsHintDismissed,
    };
    return table;
}

QString matterNumbersByYearKey(int year)
{
    return matterNumbersByYear.key(QString::number(year));
}

} // namespace UserDefaultKeys
