#pragma once

#include "ui/design/DesignTokens.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QFont;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// A row that is one button over its whole rectangle, its content laid out inside: faintly tinted
// under the pointer, or filled with a colour of its own (a highlighted row, a chip).
class DashboardRowButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardRowButton)

public:
    explicit DashboardRowButton(QWidget *parent = nullptr);

    // The fill and its corner radius; none: the hover tint only.
    void setFill(std::optional<QColor> fill, qreal radius);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Wrapped text inside takes the height it needs at the row's width.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_fill;
    qreal m_radius;
};

// A row that is one button over its whole rectangle and paints nothing itself (its owner marks the
// selected one): the pointer moving into it calls `hovered`, which usually selects it. A row that
// comes to lie under a pointer at rest (shown, or scrolled there by the keys) calls nothing until the
// pointer moves. Takes no focus, so that the keys stay in the search field above it.
class HoverRowButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HoverRowButton)

public:
    HoverRowButton(std::function<void()> hovered, QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_hovered;
    // Entered and not yet moved over since: the first move calls `hovered`.
    bool m_awaitingMove = false;
};

// Small parts the dashboard's banners and cards share.
namespace DashboardParts {

// The font of a type step in the monospaced family: matter numbers, key hints.
QFont monospacedFont(TypeToken type, const QFont &base);

// A colour token at an opacity: text drawn in it takes the token's colour in the appearance of the
// moment, again whenever the appearance changes.
struct Ink
{
    ColorToken token;
    double opacity = 1.0;

    Ink faded(double factor) const { return {token, opacity * factor}; }
    // The colour in the appearance of the moment, for what is drawn again on each change anyway.
    QColor color() const { return DesignTokens::withOpacity(DesignTokens::color(token), opacity); }
};

// Plain text in a font and colour.
QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent);
// Plain text in a font and ink that follows the appearance.
QLabel *label(const QString &text, const QFont &font, Ink ink, QWidget *parent);
// A symbol drawn at the height of `parent`'s text, in a colour.
QLabel *symbol(const QString &name, ColorToken color, QWidget *parent);
// The round "x" that puts a notice away.
QToolButton *dismissButton(const QString &toolTip, const QString &accessibleName, QWidget *parent);

// Paints `widget`'s rectangle as a dashboard card: the control background in a rounded rectangle
// with a faint outline.
void paintCard(QWidget &widget);

} // namespace DashboardParts
