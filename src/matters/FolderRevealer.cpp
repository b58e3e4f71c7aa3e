#include "matters/FolderRevealer.h"

#include "foundation/logging/Logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QList>

FolderRevealer::FolderRevealer(UrlOpener opener, ShowItems showItems, QObject *parent)
    : QObject(parent), m_opener(std::move(opener)), m_showItems(showItems ? std::move(showItems) : &showItemsOverDBus)
{ }

FolderRevealer::~FolderRevealer() = default;

void FolderRevealer::showItemsOverDBus(const QStringList &uris, QObject *context, std::function<void(bool)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(!watcher->isError());
    });
}

void FolderRevealer::reveal(const QString &folder)
{
    revealItems({folder});
}

void FolderRevealer::revealItems(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    QStringList uris;
    // Without the file manager's answer a file is shown by opening the folder that holds it.
    QList<QUrl> folders;
    for (const QString &path : paths) {
        uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        const QFileInfo info(path);
        const QUrl folder = QUrl::fromLocalFile(info.exists() && !info.isDir() ? info.absolutePath() : path);
        if (!folders.contains(folder))
            folders.append(folder);
    }
    m_showItems(uris, this, [this, folders](bool shown) {
        if (shown)
            return;
        for (const QUrl &url : folders) {
            if (!m_opener || !m_opener(url))
                Logger::shared().warning(QStringLiteral("Could not open the folder ") + url.toLocalFile());
        }
    });
}
