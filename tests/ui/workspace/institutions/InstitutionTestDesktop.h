#pragma once

#include "platform/Clipboard.h"
#include "platform/UrlOpener.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// What the Institutions tab copied and opened, recorded for its tests.
class RecordingClipboard final : public Clipboard
{
public:
    void setText(const QString &text) override { copied.append(text); }
    QStringList copied;
};

class RecordingOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};
