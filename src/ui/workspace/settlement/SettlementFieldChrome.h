#pragma once

#include <QColor>
#include <QFrame>

class FocusGlowModifier;
class QLineEdit;

// The dress of every one-line text field of the Settlement tab: the field without its own frame,
// inset 8 by 4 over a soft rounded background (opaque when transparency is reduced), a faint
// outline (stronger with increased contrast) and the focus ring while the field has the focus.
// The field's font, width and binding are the caller's.
class SettlementFieldChrome final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettlementFieldChrome)

public:
    explicit SettlementFieldChrome(QLineEdit *field, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    // Takes `width` where its row has room for it, less (down to what the field needs) where it has not.
    void setWidest(int width);
    QSize sizeHint() const override;
    bool isFocused() const;
    // The colours it draws with under the current display settings.
    QColor background() const;
    QColor outline() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_field;
    FocusGlowModifier *m_glow;
    int m_widest = 0;
};
