#pragma once

#include <QUrl>

// Opens a URL (a file: URL opens the file) with the desktop's default application for it. The
// application implements it with QDesktopServices::openUrl; tests record the requests.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // True when the desktop accepted the request.
    virtual bool openUrl(const QUrl &url) = 0;
};
