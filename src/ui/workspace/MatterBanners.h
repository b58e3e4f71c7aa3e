#pragma once

#include "matters/MatterLockManager.h"
#include "ui/design/TintedBanner.h"

#include <QDateTime>
#include <QList>
#include <QString>

class MatterSession;

// One tinted banner of the matter window, as its session's state gives it: what it says, and the
// control identifier of its action button (empty without one). The window supplies the actions.
struct MatterBanner
{
    enum class Kind {
        lockConflict,    // "Take Over"
        takeOverFailed,  // no action
        strandedEdits,   // no action
        lockReleased,    // "Reacquire now"
        lockFailure,     // no action
        remindersOff,    // "Open system settings"
        remindersPrimer, // "Turn on reminders", and a dismiss button
    };

    Kind kind;
    TintedBannerContent content;
    QString actionIdentifier;
    QString dismissIdentifier;
};

namespace MatterBanners {

// A foreign lock older than this, but not yet stale, may belong to someone who has gone.
inline constexpr qint64 kMayBeStaleSeconds = 300;

// The tinted banners, top to bottom, for the session's state at `now`.
QList<MatterBanner> tinted(const MatterSession &session, const QDateTime &now);

// "Last seen <age>", with " — may be stale" for a lock more than five minutes old and not stale yet.
QString lockDetail(const MatterLockManager::LockInfo &lock, const QDateTime &now);

} // namespace MatterBanners
