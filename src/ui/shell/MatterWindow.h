#pragma once

#include "ui/shell/MatterViewFactory.h"
#include "ui/workspace/MatterView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class DropFilingFeedback;
class MatterCloseGuard;
class MatterWindowModel;
class WindowScreenContext;
class QStackedLayout;
class QLabel;

// A matter's own window (800 by 900, at least 700 by 500): a progress indicator while the first
// index build runs, the matter's view once its folder is known (made once: it follows a rename of
// the folder itself), or the reason it cannot be shown. The view is made once the window is on
// screen, in steps on turns of the event loop of their own, the progress indicator showing until it
// is whole. Titled by the model. Its screens are given
// its own screen context, whose sheets and dialogs it hosts. The matter view's Back closes it;
// every other close (its close button, the window manager, a quit, the control socket) goes through
// the matter's session first, as Back does. Deletes itself when closed.
class MatterWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterWindow)

public:
    // Takes ownership of `model` and `screens`. Without `makeView` the matter's frame stays empty.
    MatterWindow(MatterWindowModel *model, std::unique_ptr<WindowScreenContext> screens,
                 MatterViewFactory makeView = {}, QWidget *parent = nullptr);
    ~MatterWindow() override;

    MatterWindowModel &model() const { return *m_model; }
    WindowScreenContext &screens() const { return *m_screens; }
    // The matter's view once it is made (matterViewMade()); none before.
    MatterView *matterView() const { return m_view; }
    // Whether the window shows what it is to show: false only while its matter's view is being made.
    bool isReady() const;

signals:
    void closed();
    // The matter's view has been made; it shows once laid out.
    void matterViewMade();
    // The matter's view has taken the progress indicator's place.
    void ready();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showContent();
    // What making the matter's view does on its next turn.
    enum class ViewStep {
        make,
        layout,
        show,
    };
    void stepViewLater(ViewStep step);
    void makeView();
    void showView();

    MatterWindowModel *m_model;
    std::unique_ptr<WindowScreenContext> m_screens;
    MatterViewFactory m_makeView;
    QPointer<MatterView> m_view;
    bool m_viewStepPending = false;
    // Files dropped on the matter that intake does not take are filed, with this window's toast.
    DropFilingFeedback *m_dropFeedback = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_matter = nullptr;
    QWidget *m_unavailable = nullptr;
    QLabel *m_message = nullptr;
    MatterCloseGuard *m_closeGuard;
};
