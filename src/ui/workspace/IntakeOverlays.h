#pragma once

#include <QFrame>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class MotionPreference;
class QLabel;
class QPushButton;
class TestControlRegistry;

// The card intake shows over the whole matter window while it reads a document: the window washed
// with its text colour, and in its middle a card with a turning ring (a still one when motion is
// reduced) and the busy message, entered in the test controls as "matter.intake.busy.message" while
// it is shown. It keeps to its parent's size.
class IntakeBusyOverlay final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntakeBusyOverlay)

public:
    IntakeBusyOverlay(const MotionPreference &motion, TestControlRegistry *controls, QWidget *parent);

    // Shows `message` over the window; none hides the card.
    void setMessage(const std::optional<QString> &message);

    // `palette` as it shows under the wash: its window, field and button colours dimmed toward its
    // text colour, the grounds words left readable under the card must read on.
    static QPalette washed(const QPalette &palette);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QFrame *m_card;
    QLabel *m_message;
};

// Intake's status line at the top of the matter window: the text, and while the last apply can be
// undone an "Undo" button that reverts the fields it changed.
class IntakeStatusLine final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntakeStatusLine)

public:
    IntakeStatusLine(std::function<void()> undo, TestControlRegistry *controls, QWidget *parent);

    // Shows `text` (none hides the line), with the Undo button when `undoOffered`; centred across the
    // parent with its top edge at `top`.
    void show(const std::optional<QString> &text, bool undoOffered, int top);

private:
    QLabel *m_text;
    QPushButton *m_undo;
};
