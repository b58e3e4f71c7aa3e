#pragma once

#include <QUuid>
#include <QWidget>

class DropFilingFeedback;
class MotionPreference;
class QLabel;
class QPushButton;
class TestControlRegistry;

// The home window's drop toast, laid over the bottom of its owner 40 pixels above the edge: the
// outcome's symbol (a green tick, a red warning, a blue "i"), its message and, while the copies can
// be taken back, "Undo". It follows the window's DropFilingFeedback; it slides up from the bottom
// edge when it comes, and appears in place while reduced motion is on. The message registers as
// "home.drop_toast" and Undo as "home.drop_toast.undo".
class DropFeedbackToast final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropFeedbackToast)

public:
    static constexpr int kBottomInset = 40;

    DropFeedbackToast(DropFilingFeedback &feedback, const MotionPreference &motion, TestControlRegistry *controls,
                      QWidget *owner);
    ~DropFeedbackToast() override;

    QLabel *text() const { return m_text; }
    QPushButton *undoButton() const { return m_undo; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void tintSymbol();
    QPoint restingPlace();
    void place();

    DropFilingFeedback &m_feedback;
    const MotionPreference &m_motion;
    QLabel *m_symbol;
    QLabel *m_text;
    QPushButton *m_undo;
    QUuid m_shownId;
};
