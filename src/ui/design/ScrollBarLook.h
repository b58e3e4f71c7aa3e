#pragma once

#include <QObject>
#include <QProxyStyle>

// Scroll bars whose handle reads as the part that moves: in the light scheme the style's own handle is
// lighter than its groove, so a darker rounded handle is drawn over it (the dark scheme's handle is
// already the lighter part on a dark groove). Installed once on the application, it gives every
// scroll bar its style as the scroll bar is polished.
class ScrollBarLook final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScrollBarLook)

public:
    explicit ScrollBarLook(QObject *parent = nullptr);
    ~ScrollBarLook() override;

    QStyle *style() const { return m_style; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStyle *m_style; // owned by the application
};

// The style of ScrollBarLook: the application's style with the handle of a light scroll bar drawn over.
class ScrollBarStyle final : public QProxyStyle
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScrollBarStyle)

public:
    ScrollBarStyle();
    ~ScrollBarStyle() override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};
