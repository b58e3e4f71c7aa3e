#pragma once

#include <QString>

// The desktop's clipboard. The window implements it over QClipboard; tests record what was copied.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // Replaces whatever the clipboard holds with `text` as plain text.
    virtual void setText(const QString &text) = 0;
};
