#pragma once

#include "ui/design/DesignTokens.h"

#include <QWidget>

// A strip behind a line of the settings (a preview, a scan's result): its tint at a tenth of its
// strength, in a rounded rectangle. Its content goes in the strip's layout.
class TintedStrip final : public QWidget
{
public:
    explicit TintedStrip(ColorToken tint, QWidget *parent = nullptr);

    void setTint(ColorToken tint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColorToken m_tint;
};
