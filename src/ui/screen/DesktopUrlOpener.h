#pragma once

#include "platform/UrlOpener.h"

// Opens URLs with the desktop's default application (QDesktopServices; xdg-open on a platform
// without desktop services). The desktop's answer means only that the launcher started, so a link
// with a fallback asks xdg-mime, off the main thread's way, whether any application handles its
// scheme before choosing.
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override;
    void openPreferring(const QUrl &preferred, const QUrl &fallback) override;
};
