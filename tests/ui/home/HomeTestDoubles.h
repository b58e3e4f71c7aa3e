#pragma once

#include "platform/Clipboard.h"
#include "platform/UrlOpener.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// Opens nothing.
class NoUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &) override { return false; }
};

// Records every text put on it.
class RecordingClipboard final : public Clipboard
{
public:
    void setText(const QString &text) override { copied.append(text); }
    QStringList copied;
};
