#include "ui/screen/DesktopUrlOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>

bool DesktopUrlOpener::openUrl(const QUrl &url)
{
    // The offscreen and minimal platforms have no desktop services of their own; xdg-open is what
    // the desktop's would run.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return QProcess::startDetached(QStringLiteral("xdg-open"),
                                       {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    return QDesktopServices::openUrl(url);
}
