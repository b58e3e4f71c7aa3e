#pragma once

#include "ui/design/DesignTokens.h"

#include <QColor>
#include <QWidget>

// A plain container drawn as a rounded rectangle: a fill and an optional one-pixel outline, both
// taken from colour tokens at an opacity so that they follow the light and dark palettes. The
// badges, value displays and section cards of the matter form are drawn with it.
class RoundedPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RoundedPanel)

public:
    struct Look
    {
        ColorToken fill = ColorToken::primary;
        double fillOpacity = 0;
        ColorToken outline = ColorToken::primary;
        double outlineOpacity = 0; // no outline at 0
        RadiusToken radius = RadiusToken::small;
        bool operator==(const Look &) const = default;
    };

    explicit RoundedPanel(const Look &look, QWidget *parent = nullptr);

    const Look &look() const { return m_look; }
    void setLook(const Look &look);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};
