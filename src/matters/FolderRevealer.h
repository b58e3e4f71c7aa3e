#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Shows folders or files in the desktop's file manager: through org.freedesktop.FileManager1.ShowItems
// on the session bus, and when that is not answered, by opening each folder's URL (a file's own
// folder) with the injected opener (the application passes QDesktopServices::openUrl; this area has
// no GUI).
class FolderRevealer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderRevealer)

public:
    using UrlOpener = std::function<bool(const QUrl &url)>;
    // Asks the file manager to show the items; calls `done(true)` when it answered without error.
    using ShowItems = std::function<void(const QStringList &uris, QObject *context, std::function<void(bool)> done)>;

    // `showItems` null means the session bus's file manager.
    explicit FolderRevealer(UrlOpener opener = {}, ShowItems showItems = {}, QObject *parent = nullptr);
    ~FolderRevealer() override;

    void setUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }

    // Returns at once; the fallback, when needed, runs once the bus has answered.
    void reveal(const QString &folder);
    // Shows every item in one request, so that the file manager selects them together; without an
    // answer, opens each distinct folder that holds them (a folder item opens itself). Nothing
    // happens for an empty list.
    void revealItems(const QStringList &paths);

    // The real ShowItems over D-Bus.
    static void showItemsOverDBus(const QStringList &uris, QObject *context, std::function<void(bool)> done);

private:
    UrlOpener m_opener;
    ShowItems m_showItems;
};
