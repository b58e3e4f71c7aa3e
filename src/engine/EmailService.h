#pragma once

#include "engine/EmailError.h"
#include "foundation/concurrency/CancellationToken.h"
#include "foundation/process/ProcessRunner.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <tl/expected.hpp>

#include <chrono>
#include <functional>
#include <optional>

class Logger;

// Opens a new e-mail for the user to finish and send; it never sends mail itself.
//
// The desktop's mail program (xdg-email) is preferred: it is run through the process runner with an
// argument list, under a 10-second limit, and receives the attachments. When it is missing or
// fails, a mailto: URL (without attachments) is handed to the URL opener instead, which the
// composition root sets to the desktop's URL handler; the files that could not be attached are then
// shown in the file manager, so that the user can drag them into the message.
//
// A main-thread object; every compose operation returns at once and finishes on the main thread
// with success or one EmailError.
//
//   continueOnContext(this, emailService.composeEmail(std::nullopt, subject, std::nullopt, files),
//                     [](const EmailService::Result &result) { ... });
class EmailService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmailService)

public:
    using Result = tl::expected<void, EmailError>;
    // Opens a URL with the desktop's handler for its scheme; true when the handler took it.
    using UrlOpener = std::function<bool(const QUrl &url)>;
    // Shows files selected in the desktop's file manager.
    using FileRevealer = std::function<void(const QList<QUrl> &files)>;

    static constexpr auto kDefaultMailProgram = "/usr/bin/xdg-email";
    static constexpr std::chrono::seconds kMailProgramTimeout{10};

    // `logger` defaults to the process logger; `mailProgram` is the absolute path of xdg-email or
    // of a program with its command line.
    EmailService(UrlOpener openUrl, ProcessRunner &runner, Logger *logger = nullptr,
                 QString mailProgram = QString::fromLatin1(kDefaultMailProgram), QObject *parent = nullptr);
    ~EmailService() override;

    // The matter's e-mail to its client: the subject from the template of the matter type's
    // conveyancing side, the recipient from "client1.email" or "client.email"; no body, no attachments.
    QFuture<Result> composeMatterEmail(const QString &matterType, const QHash<QString, QString> &fieldValues,
                                       const CancellationToken &cancellation = {});

    // The common step: the mail program when it is installed, falling back to mailto: (dropping
    // the attachments, which are then shown in the file manager) when it fails, unless
    // `cancellation` was cancelled by then.
    QFuture<Result> composeEmail(const std::optional<QString> &to, const QString &subject,
                                 const std::optional<QString> &body, const QList<QUrl> &attachments = {},
                                 const CancellationToken &cancellation = {});

    // Runs the mail program once, with the attachments. Its exit status decides; its output is not
    // collected (it goes to the application's standard error), so a failure reads "Exit <status>".
    QFuture<Result> composeWithOutlook(const std::optional<QString> &to, const QString &subject,
                                       const std::optional<QString> &body, const QList<QUrl> &attachments = {},
                                       const CancellationToken &cancellation = {});

    // Opens the mailto: URL of the message.
    Result composeWithMailto(const std::optional<QString> &to, const QString &subject,
                             const std::optional<QString> &body);

    // True when the mail program is an executable file.
    bool isOutlookInstalled() const;

    QString mailProgram() const { return m_mailProgram; }
    // Where the files of a message sent as mailto: are shown; none shows nothing.
    void setFileRevealer(FileRevealer reveal) { m_revealFiles = std::move(reveal); }

    // Replaces each "{key}" with the context's non-empty value for the key, or else for the key's
    // last dotted piece; a placeholder with neither stays as written.
    static QString fillPlaceholders(const QString &text, const QHash<QString, QString> &context);

    // The subject of the matter e-mail (steps of composeMatterEmail, without sending).
    static QString matterEmailSubject(const QString &matterType, const QHash<QString, QString> &fieldValues);

    // The mail program's argument list for one message.
    static QStringList mailProgramArguments(const std::optional<QString> &to, const QString &subject,
                                            const std::optional<QString> &body, const QList<QUrl> &attachments);

    // The message as a mailto: URL: the recipient as the path, then "subject" and (when not empty)
    // "body", each percent-encoded so that the mail program reads it back unchanged; line breaks
    // in the body are sent as CR LF. Absent when no valid URL results.
    static std::optional<QUrl> mailtoURL(const std::optional<QString> &to, const QString &subject,
                                         const std::optional<QString> &body);

private:
    Result outlookResult(const ProcessRunResult &run);
    // composeWithMailto(), then the attachments shown for the user to attach by hand.
    Result composeWithMailtoRevealing(const std::optional<QString> &to, const QString &subject,
                                      const std::optional<QString> &body, const QList<QUrl> &attachments);

    ProcessRunner &runner() const;

    UrlOpener m_openUrl;
    FileRevealer m_revealFiles;
    ProcessRunner &m_runner;
    Logger &m_logger;
    QString m_mailProgram;
};
