#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>

class CopyConfirmation;
class MotionPreference;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The small copy button beside a value of the overview: a document symbol in a faint square, at
// full strength while the pointer is over the value's row, and a green check mark for 1.5 s after a
// copy. The tab's CopyConfirmation holds both states, so every button showing the same text follows
// them together. The change of strength eases out over 0.15 s, at once under reduced motion.
class CopyButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CopyButton)

public:
    static constexpr int kBox = 22;
    static constexpr int kHitArea = 28;
    static constexpr double kFaintOpacity = 0.25;

    CopyButton(CopyConfirmation &copies, const MotionPreference &motion, QString text, QString help,
               QWidget *parent = nullptr);
    ~CopyButton() override;

    const QString &copyText() const { return m_text; }
    bool showsCopied() const;
    bool isHighlighted() const;
    // The strength the button is drawn at, or easing towards.
    double targetOpacity() const;

    // Makes `row` report the pointer entering and leaving it as hovering over `text`.
    static void trackHover(QWidget *row, CopyConfirmation &copies, const QString &text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    CopyConfirmation &m_copies;
    const MotionPreference &m_motion;
    QString m_text;
    QString m_help;
    QGraphicsOpacityEffect *m_opacity;
    QPointer<QPropertyAnimation> m_fade;
};
