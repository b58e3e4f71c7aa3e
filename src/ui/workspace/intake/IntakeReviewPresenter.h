#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

class IntakeReviewSheet;
class MatterIntake;
class QWidget;
struct ScreenContext;

// Shows the review sheet over a matter's window whenever its intake holds a review, a new sheet for
// each review (a document read again as another kind is a new review), and hands the user's answer
// back to the intake: apply (on the next turn of the event loop, not waiting for it), skip, stop
// reviewing or read again as another kind. A sheet whose review has gone is closed unanswered; a
// review once answered is not shown again.
//
//   new IntakeReviewPresenter(intake, screen, matterView, matterView);
class IntakeReviewPresenter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntakeReviewPresenter)

public:
    // `intake`, `screen` and `window` (the sheet's parent) outlive the presenter.
    IntakeReviewPresenter(MatterIntake &intake, const ScreenContext &screen, QWidget *window,
                          QObject *parent = nullptr);
    ~IntakeReviewPresenter() override;

    // The sheet on screen; null when there is none.
    IntakeReviewSheet *sheet() const;

private:
    void refresh();
    void close();

    QPointer<MatterIntake> m_intake;
    const ScreenContext &m_screen;
    QWidget *m_window;
    QPointer<IntakeReviewSheet> m_sheet;
    QUuid m_shown;
    QUuid m_answered;
};
