#pragma once

#include "platform/Clipboard.h"

// The desktop's clipboard (QClipboard's clipboard mode).
class DesktopClipboard final : public Clipboard
{
public:
    void setText(const QString &text) override;
};
