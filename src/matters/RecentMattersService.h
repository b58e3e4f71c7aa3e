#pragma once

#include "foundation/settings/UserDefaultKeys.h"
#include "matters/RecentMatter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

class Clock;
class NotificationHub;
class UserDefaults;

// The per-user lists of recently opened matters (at most 10, latest first) and pinned matters (at
// most 4, in pinning order), kept as JSON in the per-user defaults (UserDefaultKeys::recentMatters and
// pinnedMatters). Saves of a matter (the matter-saved notification) and folder renames keep the
// entries current. Bound to the main thread; every change goes into the defaults at once and to
// their file on a worker (locking and flushing the file may take long on a busy disk, and the list
// changes as a matter opens).
struct MatterMetadata;

class RecentMattersService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentMattersService)
    Q_PROPERTY(QList<RecentMatter> recentMatters READ recentMatters WRITE setRecentMatters NOTIFY recentMattersChanged)
    Q_PROPERTY(QList<RecentMatter> pinnedMatters READ pinnedMatters WRITE setPinnedMatters NOTIFY pinnedMattersChanged)

public:
    static constexpr int maxRecent = 10;
    static constexpr int maxPinned = 4;

    // What an entry takes from an open matter.
    struct MatterSummary
    {
        QString matterNumber;
        QString matterTitle;
        QString matterType;
        QString clientName; // full name of the first client; empty without clients
        std::optional<QString> currentStage;

        // What an open matter's metadata record gives.
        static MatterSummary from(const MatterMetadata &metadata);
    };

    // The matter's current workflow stage: its "matter.current_stage" value trimmed, absent when
    // missing or blank.
    static std::optional<QString> currentStage(const MatterMetadata &metadata);

    // The matter-saved notification's keys for `written`, just saved in `folder`: what every
    // writer of a matter's metadata posts on the hub.
    static QVariantMap savedNotice(const MatterMetadata &written, const QString &folder);

    // Loads both lists, then observes the matter-saved notification of `hub`.
    RecentMattersService(UserDefaults &defaults, NotificationHub &hub, Clock &clock,
                         const QString &storageKey = UserDefaultKeys::recentMatters.key(),
                         const QString &pinnedStorageKey = UserDefaultKeys::pinnedMatters.key(),
                         QObject *parent = nullptr);
    ~RecentMattersService() override;

    QList<RecentMatter> recentMatters() const { return m_recentMatters; }
    QList<RecentMatter> pinnedMatters() const { return m_pinnedMatters; }
    // Assigning an equal list notifies nobody. The caller saves.
    void setRecentMatters(const QList<RecentMatter> &matters);
    void setPinnedMatters(const QList<RecentMatter> &matters);

    QString storageKey() const { return m_storageKey; }
    QString pinnedStorageKey() const { return m_pinnedStorageKey; }

    // Moves the opened matter to the front of the recent list (keeping an earlier entry's id and
    // last-edited date) and refreshes its pinned copy in place.
    void recordOpened(const QString &folderPath, const MatterSummary &matter);
    // A save of the matter with this number: its entries take the given values; the recent one
    // moves to the front. Absent values leave fields alone; a blank stage clears the stage.
    void applySavedMatter(const QString &matterNumber, const std::optional<QString> &folderPath,
                          const std::optional<QString> &matterTitle, const std::optional<QString> &matterType,
                          const std::optional<QString> &clientName, const std::optional<QString> &currentStage);
    // The first entry of each list at `from` takes the new path and title; matterFolderRenamed()
    // tells the other lists of matters.
    void folderRenamed(const QString &from, const QString &to, const QString &title);

    void pin(const RecentMatter &entry);
    void pin(const QString &folderPath, const MatterSummary &matter);
    void unpin(const RecentMatter &entry);
    void unpin(const QString &folderPath);
    bool isPinned(const RecentMatter &entry) const;
    bool isPinned(const QString &folderPath) const;

    // The recent list without the matters that are pinned.
    QList<RecentMatter> unpinnedRecentMatters() const;
    // Drops pinned entries whose folders are gone, duplicates and any beyond the cap.
    void normalizePinned();

    void load();
    void save();
    void loadPinned();
    void savePinned();
    // Returns once the defaults have written the lists saved so far behind (tests).
    void waitForWrites();

    // The first entry of each identity key, order kept.
    static QList<RecentMatter> deduplicated(const QList<RecentMatter> &entries);
    // Trimmed of white space and line breaks; none when nothing is left.
    static std::optional<QString> nonEmptyTrimmed(const QString &text);

signals:
    void recentMattersChanged();
    void pinnedMattersChanged();
    // A matter folder this application renamed (after a save), whether or not a list named it.
    void matterFolderRenamed(const QString &from, const QString &to, const QString &title);

private:
    QDateTime now() const;
    RecentMatter entryFor(const QString &folderPath, const MatterSummary &matter) const;
    void onMatterSaved(const QVariantMap &userInfo);
    // Sets `list` to the stored entries whose folders exist, de-duplicated and capped; true when
    // that differs from what is stored (which is then to be rewritten).
    bool loadList(const QString &key, const QString &failureText, int cap, QList<RecentMatter> &list);
    void saveList(const QString &key, const QList<RecentMatter> &entries);

    UserDefaults &m_defaults;
    QString m_storageKey;
    QString m_pinnedStorageKey;
    Clock &m_clock;
    QList<RecentMatter> m_recentMatters;
    QList<RecentMatter> m_pinnedMatters;
};
