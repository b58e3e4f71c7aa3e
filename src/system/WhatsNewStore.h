#pragma once

#include "system/WhatsNewNotes.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class UserDefaults;

// One version's release notes as the feed gives them.
struct WhatsNewEntry
{
    QString version;   // also the entry's identity
    QString date;      // "yyyy-MM-dd" as written
    QString notesHTML; // an HTML fragment

    bool operator==(const WhatsNewEntry &) const = default;

    // The notes as runs of plain and bold text.
    QList<WhatsNewNotes::Run> styledNotes() const;
    // The day as "7 March 2025"; the date as written when it is not "yyyy-MM-dd".
    QString displayDate() const;
};

// The release-notes feed "whatsnew.json" among the shipped resources:
// {"entries": [{"version": "...", "date": "...", "notes_html": "..."}, ...]}, read in file order.
namespace WhatsNewLibrary {
// The entries of the feed file; empty when the file is missing, unreadable or any entry lacks one
// of its three texts.
QList<WhatsNewEntry> loadEntries(const QString &feedFile);
// <resources>/whatsnew.json.
QString feedFileIn(const QString &resourcesDirectory);
} // namespace WhatsNewLibrary

// The release notes and which version's notes the user last opened, kept under the per-user
// default "lastSeenWhatsNewVersion". A newer running version than the one seen counts as unread.
// Made once by the composition root; the what's-new button and the update badge share it. Main thread.
class WhatsNewStore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WhatsNewStore)

public:
    // Reads the seen version; when none is stored the running version counts as seen and is stored
    // at once, so a fresh installation starts with nothing unread.
    WhatsNewStore(UserDefaults &defaults, QList<WhatsNewEntry> entries, const QString &currentVersion,
                  QObject *parent = nullptr);
    ~WhatsNewStore() override;

    static constexpr int kVisibleEntryCount = 2;

    const QList<WhatsNewEntry> &entries() const { return m_entries; }
    // The first two entries.
    QList<WhatsNewEntry> visibleEntries() const;
    std::optional<QString> seenVersion() const { return m_seenVersion; }
    QString currentVersion() const { return m_currentVersion; }
    // The running version is newer than the seen one.
    bool hasUnread() const;
    // The running version becomes the seen one, here and in the per-user defaults.
    void markSeen();

    // The running version as the application reports it; "0.0.0" when it has none.
    static QString runningVersion();

signals:
    void seenVersionChanged();

private:
    UserDefaults &m_defaults;
    QList<WhatsNewEntry> m_entries;
    QString m_currentVersion;
    std::optional<QString> m_seenVersion;
};
