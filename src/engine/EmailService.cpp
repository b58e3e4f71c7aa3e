#include "engine/EmailService.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "records/ConveyancingSide.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <atomic>

namespace {

QString subjectTemplate(std::optional<ConveyancingSide> side)
{
    if (side == ConveyancingSide::sale)
        return QStringLiteral("{matter.matter_number} - Your sale of {property.address}");
    if (side == ConveyancingSide::purchase)
        return QStringLiteral("{matter.matter_number} - Your purchase of {property.address}");
    return QStringLiteral("{matter.matter_number} - {matter.name}");
}

// The text when `bytes` are valid UTF-8, otherwise nothing.
QString strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

// Every line break as CR LF, as a mailto: body carries them.
QString withCrLf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

bool isPresent(const std::optional<QString> &text)
{
    return text.has_value() && !text->isEmpty();
}

} // namespace

EmailService::EmailService(UrlOpener openUrl, ProcessRunner &runner, Logger *logger, QString mailProgram,
                           QObject *parent)
    : QObject(parent), m_openUrl(std::move(openUrl)), m_runner(runner), m_logger(logger ? *logger : Logger::shared()),
      m_mailProgram(std::move(mailProgram))
{ }

EmailService::~EmailService() = default;

ProcessRunner &EmailService::runner() const
{
    return m_runner;
}

QFuture<EmailService::Result> EmailService::composeMatterEmail(const QString &matterType,
                                                               const QHash<QString, QString> &fieldValues,
                                                               const CancellationToken &cancellation)
{
    std::optional<QString> recipient;
    if (const auto it = fieldValues.constFind(QStringLiteral("client1.email")); it != fieldValues.cend())
        recipient = it.value();
    else if (const auto fallback = fieldValues.constFind(QStringLiteral("client.email"));
             fallback != fieldValues.cend())
        recipient = fallback.value();
    return composeEmail(recipient, matterEmailSubject(matterType, fieldValues), std::nullopt, {}, cancellation);
}

QFuture<EmailService::Result> EmailService::composeEmail(const std::optional<QString> &to, const QString &subject,
                                                         const std::optional<QString> &body,
                                                         const QList<QUrl> &attachments,
                                                         const CancellationToken &cancellation)
{
    if (!isOutlookInstalled())
        return QtFuture::makeReadyFuture(composeWithMailtoRevealing(to, subject, body, attachments));

    return continueOnContext(this, composeWithOutlook(to, subject, body, attachments, cancellation),
                             [this, to, subject, body, attachments, cancellation](const Result &outlook) -> Result {
                                 if (outlook || cancellation.isCancelled())
                                     return outlook;
                                 m_logger.warning(QStringLiteral("Outlook compose failed, falling back to mailto:"));
                                 return composeWithMailtoRevealing(to, subject, body, attachments);
                             });
}

EmailService::Result EmailService::composeWithMailtoRevealing(const std::optional<QString> &to, const QString &subject,
                                                              const std::optional<QString> &body,
                                                              const QList<QUrl> &attachments)
{
    Result opened = composeWithMailto(to, subject, body);
    if (!attachments.isEmpty() && m_revealFiles)
        m_revealFiles(attachments);
    return opened;
}

QFuture<EmailService::Result> EmailService::composeWithOutlook(const std::optional<QString> &to, const QString &subject,
                                                               const std::optional<QString> &body,
                                                               const QList<QUrl> &attachments,
                                                               const CancellationToken &cancellation)
{
    ProcessSpec request;
    request.executable = m_mailProgram;
    request.arguments = mailProgramArguments(to, subject, body, attachments);
    // Not captured: the mail client that xdg-email starts inherits its output streams, and a run
    // that waited for them to close would last as long as the mail client, that is, to the time-out.
    // The program's own messages go to the application's standard error instead.
    request.captureOutput = false;
    request.timeout = kMailProgramTimeout;

    m_logger.debug(QStringLiteral("Executing Outlook AppleScript"));
    return continueOnContext(this, runner().run(request, cancellation),
                             [this](const ProcessRunResult &run) { return outlookResult(run); });
}

EmailService::Result EmailService::outlookResult(const ProcessRunResult &run)
{
    if (run) {
        if (run->exitStatus == 0) {
            m_logger.info(QStringLiteral("Email compose window opened in Outlook"));
            return {};
        }
        const QString message = strictUtf8(run->stderrData).trimmed();
        m_logger.error(QStringLiteral("AppleScript error: ") + message);
        return tl::make_unexpected(EmailError::outlookScriptFailed(
            message.isEmpty() ? QStringLiteral("Exit ") + QString::number(run->exitStatus) : message));
    }

    const ProcessRunnerError &failure = run.error();
    switch (failure.kind()) {
    case ProcessRunnerError::Kind::TimedOut:
        m_logger.warning(QStringLiteral("Outlook AppleScript timed out after 10 seconds"));
        return tl::make_unexpected(
            EmailError::outlookScriptFailed(QStringLiteral("it did not respond within 10 seconds")));
    case ProcessRunnerError::Kind::Cancelled:
        return tl::make_unexpected(EmailError::cancelled());
    case ProcessRunnerError::Kind::LaunchFailed:
        break;
    }
    m_logger.error(QStringLiteral("Failed to launch Outlook AppleScript: ") + failure.description());
    return tl::make_unexpected(EmailError::outlookScriptFailed(failure.description()));
}

EmailService::Result EmailService::composeWithMailto(const std::optional<QString> &to, const QString &subject,
                                                     const std::optional<QString> &body)
{
    const std::optional<QUrl> url = mailtoURL(to, subject, body);
    if (!url) {
        m_logger.error(QStringLiteral("Failed to create mailto URL"));
        return tl::make_unexpected(EmailError::invalidURL());
    }
    m_logger.debug(QStringLiteral("Opening mailto URL: ") + QString::fromLatin1(url->toEncoded()));
    if (m_openUrl && m_openUrl(*url)) {
        m_logger.info(QStringLiteral("Email compose window opened via mailto:"));
        return {};
    }
    m_logger.error(QStringLiteral("Failed to open mailto URL"));
    return tl::make_unexpected(EmailError::failedToOpenMailClient());
}

bool EmailService::isOutlookInstalled() const
{
    const QFileInfo program(m_mailProgram);
    return program.isAbsolute() && program.isFile() && program.isExecutable();
}

QString EmailService::fillPlaceholders(const QString &text, const QHash<QString, QString> &context)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{([^}]+)\\}"));

    QList<QRegularExpressionMatch> matches;
    for (QRegularExpressionMatchIterator it = placeholder.globalMatch(text); it.hasNext();)
        matches.append(it.next());

    // Last to first, so that a replacement never moves a match still to be treated.
    QString filled = text;
    for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
        const QString key = match->captured(1);
        QString value = context.value(key);
        if (value.isEmpty()) {
            const QStringList pieces = key.split(QLatin1Char('.'), Qt::SkipEmptyParts);
            if (!pieces.isEmpty())
                value = context.value(pieces.last());
        }
        if (!value.isEmpty())
            filled.replace(match->capturedStart(0), match->capturedLength(0), value);
    }
    return filled;
}

QString EmailService::matterEmailSubject(const QString &matterType, const QHash<QString, QString> &fieldValues)
{
    const QString nameKey = QStringLiteral("matter.name");
    QHash<QString, QString> values = fieldValues;
    if (values.value(nameKey).isEmpty()) {
        std::optional<QString> taken;
        if (const auto it = values.constFind(QStringLiteral("matter.re_line")); it != values.cend())
            taken = it.value();
        else if (const auto fallback = values.constFind(QStringLiteral("matter.title")); fallback != values.cend())
            taken = fallback.value();
        if (isPresent(taken))
            values.insert(nameKey, *taken);
    }
    return fillPlaceholders(subjectTemplate(conveyancingSide(matterType)), values);
}

QStringList EmailService::mailProgramArguments(const std::optional<QString> &to, const QString &subject,
                                               const std::optional<QString> &body, const QList<QUrl> &attachments)
{
    // "--utf8": the texts are UTF-8 whatever the locale. The recipient goes through "--to", which the
    // program encodes like every other value (a bare address argument could be read as an option or
    // as a whole mailto: URI). The program refuses empty values, so those are left out.
    QStringList arguments{QStringLiteral("--utf8")};
    if (!subject.isEmpty())
        arguments << QStringLiteral("--subject") << subject;
    if (isPresent(to))
        arguments << QStringLiteral("--to") << *to;
    if (isPresent(body))
        arguments << QStringLiteral("--body") << *body;
    for (const QUrl &attachment : attachments)
        arguments << QStringLiteral("--attach") << attachment.toLocalFile();
    return arguments;
}

std::optional<QUrl> EmailService::mailtoURL(const std::optional<QString> &to, const QString &subject,
                                            const std::optional<QString> &body)
{
    // Everything but the unreserved characters is percent-encoded (UTF-8), so that no value can end
    // a field early or add one; "@" stays readable in the address.
    QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(to.value_or(QString()), "@");
    encoded += "?subject=" + QUrl::toPercentEncoding(subject);
    if (isPresent(body))
        encoded += "&body=" + QUrl::toPercentEncoding(withCrLf(*body));

    QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}
