#pragma once

#include "platform/UrlOpener.h"

// Opens URLs with the desktop's default application (QDesktopServices).
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override;
};
