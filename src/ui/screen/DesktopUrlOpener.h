#pragma once

#include "platform/UrlOpener.h"

// Opens URLs with the desktop's default application (QDesktopServices; xdg-open on a platform
// without desktop services).
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override;
};
