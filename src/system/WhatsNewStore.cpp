/*
 * Reads release notes from a JSON feed, formats them for display and tells whether the running
 * version is newer than the one last seen. The store is built with a finished list of entries,
 * such as loadEntries() returns, and keeps the seen version both in memory and in the user
 * defaults. Unread state depends on the two versions alone, not on the entries.
 */
#include "system/WhatsNewStore.h"

#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "system/VersionCompare.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

QList<WhatsNewNotes::Run> WhatsNewEntry::styledNotes() const
{
    return WhatsNewNotes::styledRuns(WhatsNewNotes::markdownFromHTML(notesHTML));
}

QString WhatsNewEntry::displayDate() const
{
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return date;
    // A fixed locale keeps the month names English whatever the system language is.
    static const QLocale australian(QLocale::English, QLocale::Australia);
    return australian.toString(day, QStringLiteral("d MMMM yyyy"));
}

namespace WhatsNewLibrary {

QList<WhatsNewEntry> loadEntries(const QString &feedFile)
{
    QFile file(feedFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonValue list = document.object().value(QStringLiteral("entries"));
    // Also covers text that is not JSON: the document is then null and its object empty.
    if (!document.isObject() || !list.isArray())
        return {};
    QList<WhatsNewEntry> entries;
    for (const QJsonValue &value : list.toArray()) {
        const QJsonObject entry = value.toObject();
        const QJsonValue version = entry.value(QStringLiteral("version"));
        const QJsonValue date = entry.value(QStringLiteral("date"));
        const QJsonValue notes = entry.value(QStringLiteral("notes_html"));
        // One bad entry discards the whole list, including those already read. A missing key gives
        // an undefined value, which is no string.
        if (!value.isObject() || !version.isString() || !date.isString() || !notes.isString())
            return {};
        entries.append(WhatsNewEntry{version.toString(), date.toString(), notes.toString()});
    }
    return entries;
}

QString feedFileIn(const QString &resourcesDirectory)
{
    return QDir(resourcesDirectory).filePath(QStringLiteral("whatsnew.json"));
}

} // namespace WhatsNewLibrary

WhatsNewStore::WhatsNewStore(UserDefaults &defaults, QList<WhatsNewEntry> entries, const QString &currentVersion,
                             QObject *parent)
    : QObject(parent), m_defaults(defaults), m_entries(std::move(entries)),
      m_currentVersion(currentVersion.isEmpty() ? QStringLiteral("0.0.0") : currentVersion)
{
    const QString key = UserDefaultKeys::lastSeenWhatsNewVersion.key();
    m_seenVersion = m_defaults.stringValue(key);
    if (!m_seenVersion) {
        m_seenVersion = m_currentVersion;
        m_defaults.setString(key, m_currentVersion);
    }
}

WhatsNewStore::~WhatsNewStore() = default;

QList<WhatsNewEntry> WhatsNewStore::visibleEntries() const
{
    // mid() stops at the end of the list, so a shorter feed gives what it has.
    return m_entries.mid(0, kVisibleEntryCount);
}

bool WhatsNewStore::hasUnread() const
{
    // Seen "1.9" and running "1.10" is unread; after a downgrade the result is negative and
    // nothing is unread.
    return m_seenVersion && compareVersions(m_currentVersion, *m_seenVersion) > 0;
}

void WhatsNewStore::markSeen()
{
    // Written even when the value is unchanged. The signal goes out only on a change, after the
    // member is updated, so listeners read the new version.
    m_defaults.setString(UserDefaultKeys::lastSeenWhatsNewVersion.key(), m_currentVersion);
    if (m_seenVersion == m_currentVersion)
        return;
    m_seenVersion = m_currentVersion;
    emit seenVersionChanged();
}

QString WhatsNewStore::runningVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0.0.0") : version;
}
