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
};
