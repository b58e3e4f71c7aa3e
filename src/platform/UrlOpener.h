#pragma once

#include <QUrl>

// Opens a URL (a file: URL opens the file or folder) with the desktop's default application for
// it. The application implements it with QDesktopServices::openUrl; tests record the requests.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // True when the desktop accepted the request; false, for example, for a scheme no application
    // handles.
    virtual bool openUrl(const QUrl &url) = 0;

    // Opens `preferred` when an application on this desktop takes its scheme, else `fallback`. A
    // desktop that reports whether a URL was taken tries `preferred` and falls back on a refusal (as
    // here); one whose answer means only that the launcher started asks which application handles
    // the scheme first.
    virtual void openPreferring(const QUrl &preferred, const QUrl &fallback)
    {
        if (!openUrl(preferred))
            openUrl(fallback);
    }
};
