#include "ui/screen/DesktopUrlOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>

namespace {

bool openOnDesktop(const QUrl &url)
{
    // The offscreen and minimal platforms have no desktop services of their own; xdg-open is what
    // the desktop's would run.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return QProcess::startDetached(QStringLiteral("xdg-open"),
                                       {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    return QDesktopServices::openUrl(url);
}

} // namespace

bool DesktopUrlOpener::openUrl(const QUrl &url)
{
    return openOnDesktop(url);
}

void DesktopUrlOpener::openPreferring(const QUrl &preferred, const QUrl &fallback)
{
    auto *query = new QProcess;
    query->setProgram(QStringLiteral("xdg-mime"));
    query->setArguments(
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + preferred.scheme()});
    query->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(query, &QProcess::finished, query, [query, preferred, fallback](int exitCode) {
        const bool handled = exitCode == 0 && !query->readAllStandardOutput().trimmed().isEmpty();
        openOnDesktop(handled ? preferred : fallback);
        query->deleteLater();
    });
    QObject::connect(query, &QProcess::errorOccurred, query, [query, fallback](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or time-out ends in finished()
        openOnDesktop(fallback);
        query->deleteLater();
    });
    query->start();
}
