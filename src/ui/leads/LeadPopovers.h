#pragma once

#include "records/LeadEnumerations.h"

#include <QFrame>

class QButtonGroup;
class QPushButton;
class TestControlRegistry;

// The small popups of the lead inspector's action bar, shown under their button. Return confirms,
// Escape (or a click elsewhere) cancels; either answer is given once per showing.
class LeadPopover : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LeadPopover)

public:
    // Shows the popup under `button`, its arrow edge on top.
    void showUnder(QWidget *button);
    // Closes it without an answer.
    void dismiss();

signals:
    void cancelled();

protected:
    explicit LeadPopover(QWidget *parent);
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    virtual void confirm() = 0;
    // Ends the showing with an answer; false when it already has one.
    bool answer();
    void cancel();

private:
    bool m_answered = true;
};

// "Decline reason": every reason, each word capitalised, the last one picked selected.
class DeclineReasonPopover final : public LeadPopover
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeclineReasonPopover)

public:
    DeclineReasonPopover(TestControlRegistry &controls, QWidget *parent);

    LeadDeclineReason selection() const;
    void setSelection(LeadDeclineReason reason);
    QPushButton *confirmButton() const { return m_confirm; }

signals:
    void selectionChanged(LeadDeclineReason reason);
    void confirmed(LeadDeclineReason reason);

protected:
    void confirm() override;

private:
    QButtonGroup *m_reasons;
    QPushButton *m_confirm;
};

// "Abandon conversion?", with what abandoning leaves and what it clears.
class AbandonConversionPopover final : public LeadPopover
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbandonConversionPopover)

public:
    AbandonConversionPopover(TestControlRegistry &controls, QWidget *parent);

    QPushButton *confirmButton() const { return m_confirm; }

signals:
    void confirmed();

protected:
    void confirm() override;

private:
    QPushButton *m_confirm;
};
