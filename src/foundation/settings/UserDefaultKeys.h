#pragma once

#include <QLatin1StringView>
#include <QString>

#include <span>

// One per-user default as the defaults table (UserDefaultKeys) describes it: its key, or for a
// family of keys the beginning they share; the type it is stored as; and whether a full reset
// clears it. Every user of a per-user default takes its key from the table.
//
//   defaults.boolValue(UserDefaultKeys::hasAcceptedTerms.key())
struct UserDefaultKey
{
    enum class Type {
        Bool,
        Integer,
        String,
        Data, // JSON and other bytes
        DateTime,
        Unknown, // left by earlier versions: only ever cleared
    };
    enum class Reset {
        Cleared, // a full reset removes it
        Kept,
    };

    const char *name = nullptr;
    Type type = Type::Unknown;
    Reset reset = Reset::Cleared;
    // `name` is the beginning of a family of keys ("matterNumbersByYear_2025", ...).
    bool isPrefix = false;

    QString key() const { return QLatin1StringView(name); }
    // The key of one member of a family: the name followed by `suffix`.
    QString key(const QString &suffix) const { return QLatin1StringView(name) + suffix; }
    // Whether `stored` is this key, or a member of its family.
    bool matches(const QString &stored) const
    {
        return isPrefix ? stored.startsWith(QLatin1StringView(name)) : stored == QLatin1StringView(name);
    }
};

// The per-user defaults of every area, in one table.
namespace UserDefaultKeys {
using Type = UserDefaultKey::Type;
using Reset = UserDefaultKey::Reset;

// Terms and onboarding.
inline constexpr UserDefaultKey hasAcceptedTerms{"hasAcceptedTerms", Type::Bool};
inline constexpr UserDefaultKey termsAcceptedDate{"termsAcceptedDate", Type::DateTime};
inline constexpr UserDefaultKey termsAcceptedVersion{"termsAcceptedVersion", Type::String};
inline constexpr UserDefaultKey hasCompletedOnboarding{"hasCompletedOnboarding", Type::Bool};
// The first "Skip for Now" of the onboarding; a full reset leaves it.
inline constexpr UserDefaultKey skippedOnboardingOnce{"skippedOnboardingOnce", Type::Bool, Reset::Kept};
// The name the home page greets the user with; empty or absent: none.
inline constexpr UserDefaultKey userDisplayName{"userDisplayName", Type::String};
// Local matter numbering: the running number, and the numbers issued per year.
inline constexpr UserDefaultKey matterNumberSequential{"matterNumberSequential", Type::Integer};
inline constexpr UserDefaultKey matterNumbersByYear{"matterNumbersByYear_", Type::Integer, Reset::Cleared, true};
// The recent and pinned matters (JSON arrays).
inline constexpr UserDefaultKey recentMatters{"recentMatters", Type::Data};
inline constexpr UserDefaultKey pinnedMatters{"pinnedMatters", Type::Data};
// Window state and what the settings window opens on.
inline constexpr UserDefaultKey mainWindowFrame{"MainWindowFrame", Type::String, Reset::Kept};
inline constexpr UserDefaultKey requestedSettingsSection{"Preferences.requestedSection", Type::String, Reset::Kept};
// The home window's dashboard: the processing-times card expanded, the leads hint dismissed for good.
inline constexpr UserDefaultKey dashboardProcessingTimesExpanded{"dashboardProcessingTimesExpanded", Type::Bool};
inline constexpr UserDefaultKey dashboardLeadsHintDismissed{"dashboardLeadsHintDismissed", Type::Bool};
// The matter form's quick-entry filter, per template: "quickEntryOnly." followed by the template id.
inline constexpr UserDefaultKey quickEntryOnly{"quickEntryOnly.", Type::Bool, Reset::Cleared, true};
// Whether matter windows show the critical-dates inspector; missing means shown.
inline constexpr UserDefaultKey matterCriticalDatesInspectorVisible{"matterCriticalDatesInspectorVisible", Type::Bool};
// The matter overview's document-intake hint, dismissed once for every matter.
inline constexpr UserDefaultKey intakeHintDismissed{"intakeHintDismissed", Type::Bool};
// The desktop notifications' authorisation, as last asked.
inline constexpr UserDefaultKey notificationAuthorization{"notificationAuthorizationStatus", Type::Integer,
                                                          Reset::Kept};
// The filing run whose correspondence was last announced.
inline constexpr UserDefaultKey corroLastNotifiedRunId{"corroLastNotifiedRunId", Type::String, Reset::Kept};
// When the estate library's reference data was last refreshed.
inline constexpr UserDefaultKey estateDataLastRefresh{"net.brenquist.Tallyworth.dataLastRefreshAt", Type::DateTime,
                                                      Reset::Kept};
// The matter numbers the desktop search holds items of (a JSON array of texts). A reset keeps it:
// without it the next refresh could not delete those items.
inline constexpr UserDefaultKey desktopSearchIndexedNumbers{"spotlightIndexedMatterNumbers", Type::Data, Reset::Kept};
// The version whose release notes the user last opened.
inline constexpr UserDefaultKey lastSeenWhatsNewVersion{"lastSeenWhatsNewVersion", Type::String, Reset::Kept};
// The software updater: the versions it has seen launch, the install it attempted, its failure
// count and last error, its check dates, the beta channel, a deferred update's reminder, and the
// update engine's own switches.
inline constexpr UserDefaultKey updaterLastLaunchedVersion{"VelloxUpdater.lastLaunchedVersion", Type::String,
                                                           Reset::Kept};
inline constexpr UserDefaultKey updaterAcknowledgedVersion{"VelloxUpdater.acknowledgedVersion", Type::String,
                                                           Reset::Kept};
inline constexpr UserDefaultKey updaterAttemptedInstallVersion{"VelloxUpdater.attemptedInstallVersion", Type::String,
                                                               Reset::Kept};
inline constexpr UserDefaultKey updaterLastError{"VelloxUpdater.lastError", Type::String};
inline constexpr UserDefaultKey updaterConsecutiveFailures{"VelloxUpdater.consecutiveFailures", Type::Integer};
inline constexpr UserDefaultKey updaterLastCheckAttempt{"VelloxUpdater.lastCheckAttempt", Type::DateTime};
inline constexpr UserDefaultKey updaterLastSuccessfulCheck{"VelloxUpdater.lastSuccessfulCheck", Type::DateTime};
inline constexpr UserDefaultKey updaterIncludeBetaUpdates{"VelloxUpdater.includeBetaUpdates", Type::Bool};
inline constexpr UserDefaultKey updaterSnoozedVersion{"VelloxUpdater.snoozedVersion", Type::String};
inline constexpr UserDefaultKey updaterSnoozedUntil{"VelloxUpdater.snoozedUntil", Type::DateTime};
inline constexpr UserDefaultKey updaterAutomaticallyChecks{"VelloxUpdater.automaticallyChecks", Type::Bool};
inline constexpr UserDefaultKey updaterAutomaticallyUpdate{"VelloxUpdater.automaticallyUpdate", Type::Bool};
inline constexpr UserDefaultKey updaterLastScheduledCheck{"VelloxUpdater.lastScheduledCheck", Type::DateTime};
// Left by earlier versions; a reset clears them.
inline constexpr UserDefaultKey securityScopedBookmarks{"SecurityScopedBookmarks", Type::Unknown};
inline constexpr UserDefaultKey recentMatterBookmarks{"recentMatterBookmarks", Type::Unknown};
inline constexpr UserDefaultKey pinnedMatterBookmarks{"pinnedMatterBookmarks", Type::Unknown};
inline constexpr UserDefaultKey earlierMatterNumbers{"matterNumbers", Type::Unknown, Reset::Cleared, true};
inline constexpr UserDefaultKey splitViews{"NSSplitView", Type::Unknown, Reset::Cleared, true};
inline constexpr UserDefaultKey windowFrames{"NSWindow Frame", Type::Unknown, Reset::Cleared, true};

// Every row above.
std::span<const UserDefaultKey> all();

// "matterNumbersByYear_" followed by the year, e.g. "matterNumbersByYear_2025".
QString matterNumbersByYearKey(int year);
} // namespace UserDefaultKeys
