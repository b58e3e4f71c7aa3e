#include "matters/FolderRevealer.h"

#include "foundation/logging/Logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>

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
    const QUrl item = QUrl::fromLocalFile(folder);
    // Without the file manager's answer a file is shown by opening the folder that holds it.
    const QFileInfo info(folder);
    const QUrl url = info.exists() && !info.isDir() ? QUrl::fromLocalFile(info.absolutePath()) : item;
    m_showItems({item.toString(QUrl::FullyEncoded)}, this, [this, url](bool shown) {
        if (shown)
            return;
        if (!m_opener || !m_opener(url))
            Logger::shared().warning(QStringLiteral("Could not open the folder ") + url.toLocalFile());
    });
}
