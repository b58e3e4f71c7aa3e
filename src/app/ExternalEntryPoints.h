#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class Clock;

// Requests that reach the application from outside its windows: vellox: URLs, <number>.vellox
// matter-link files, the new-matter / new-document launch verbs, clicks on reminder notifications
// and the new-document request for a matter folder. Each open request ends as one open-matter route
// in the request inbox, always placed from a separate main-thread turn, never inside the handler.
// Main thread.
class ExternalEntryPoints final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExternalEntryPoints)

public:
    struct Actions
    {
        std::function<void(const QString &matterNumber)> openMatter;        // into the request inbox
        std::function<void(const QString &parentFolder)> presentNewMatter;  // "new-matter <folder>"
        std::function<void(const QString &matterFolder)> generateDocuments; // "new-document <folder>" and the request
        std::function<void()> activate; // bring the application and its main window to the front
    };

    static constexpr auto kScheme = "vellox";
    static constexpr auto kLinkExtension = "vellox";
    static constexpr std::chrono::milliseconds kHandledNumberWindow{2000};
    static constexpr std::chrono::milliseconds kLaunchVerbDelay{500};

    ExternalEntryPoints(Actions actions, Clock &clock, QObject *parent = nullptr);
    ~ExternalEntryPoints() override;

    // URLs opened with the application (desktop file handler, launch arguments, a forwarded
    // launch): each matter-link file or vellox: URL is handled, then the application comes forward.
    void openUrls(const QList<QUrl> &urls);
    void handleVelloxURL(const QUrl &url);
    void handleVelloxFile(const QUrl &url);
    // "new-matter <folder>" or "new-document <folder>" as the first two arguments after the
    // program: carried out half a second later. Anything else is ignored.
    void handleLaunchArguments(const QStringList &arguments);
    // A later launch's arguments, handed over by the single-instance socket.
    void handleForwardedLaunch(const QStringList &arguments, const QString &workingDirectory);
    // A click on a reminder notification: the matter under "matterNumber" opens.
    void handleNotificationTap(const QVariantMap &userInfo);
    // "showNewDocumentWizard": the folder under "matterFolder" (a file URL).
    void handleNewDocumentRequest(const QVariantMap &userInfo);

    // The launch arguments that name something to open: vellox: URLs and files ending ".vellox"
    // (relative paths taken against `workingDirectory`), in order.
    static QList<QUrl> urlsInArguments(const QStringList &arguments, const QString &workingDirectory);
    // The first "matter" query item's value when it is non-empty.
    static std::optional<QString> matterNumberInUrl(const QUrl &url);

    bool isHandled(const QString &matterNumber) const { return m_handledMatterNumbers.contains(matterNumber); }

private:
    void enqueueOpenMatter(const QString &matterNumber);

    Actions m_actions;
    Clock &m_clock;
    QSet<QString> m_handledMatterNumbers;
};
