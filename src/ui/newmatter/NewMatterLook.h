#pragma once

#include "ui/design/DesignTokens.h"

#include <QFrame>
#include <QString>

class QLabel;
class QWidget;

// What the new-matter wizard's steps draw alike: labels in a type style and colour, and the card
// every section sits on (the regular material with a faint outline).
namespace NewMatterLook {

// A plain-text label of `text` in `type` and `colour`, wrapping when `wraps`.
QLabel *label(const QString &text, TypeToken type, ColorToken colour, QWidget *parent, bool wraps = false);
// A headline-weight label.
QLabel *heading(const QString &text, TypeToken type, QWidget *parent);
// A symbol drawn `extent` pixels square in `colour`.
QLabel *symbol(const QString &name, int extent, const QColor &colour, QWidget *parent);

// Takes a widget off the screen now and deletes it once control is back in the event loop (it may
// be the sender of the signal being handled); sets the pointer to null.
template <typename W>
void discard(W *&widget)
{
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
    widget = nullptr;
}

} // namespace NewMatterLook

// A section card: the canvas colour in a rounded rectangle outlined in the primary colour at 6 %.
class NewMatterCard final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewMatterCard)

public:
    explicit NewMatterCard(QWidget *parent = nullptr, RadiusToken radius = RadiusToken::medium);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RadiusToken m_radius;
};
