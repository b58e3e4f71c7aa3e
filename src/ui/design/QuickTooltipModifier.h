#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>

class Clock;
class QuickTooltipModel;
class QWidget;

// Opens a small popover with `text` below a widget shortly after the pointer enters it (the
// screens pass 0.3 s), and closes it when the pointer leaves. Owned by the widget.
class QuickTooltipModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickTooltipModifier)

public:
    static QuickTooltipModifier *attach(QWidget *target, const QString &text, double delaySeconds, Clock &clock);
    ~QuickTooltipModifier() override;

    QuickTooltipModel *model() const { return m_model; }
    // The popover, while it is open.
    QLabel *popover() const { return m_popover; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QuickTooltipModifier(QWidget *target, const QString &text, double delaySeconds, Clock &clock);
    void showPopover(bool show);

    QWidget *m_target;
    QString m_text;
    QuickTooltipModel *m_model;
    QPointer<QLabel> m_popover;
};
