#pragma once

#include "platform/UrlOpener.h"

#include <QUrl>

// Opens nothing and reports every URL as opened.
class AcceptingUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &) override { return true; }
};
