#pragma once

#include "platform/DialogService.h"

#include <QPointer>
#include <QWidget>

class TestControlRegistry;

// The desktop's dialogs: window-modal message boxes and file dialogs, opened with open() and deleted
// when they close. Each is shown over the window of the caller's context when that is a widget (a
// sheet asking for a folder gets the panel over itself), else over the window this service serves.
// An alert's body begins with its title (an attached alert has no title bar on this desktop), in
// bold, with the message and the informative text under it; Return chooses Cancel in an alert with a
// destructive button, else the default action. While an alert shows, its buttons are registered as
// "alert.accept" (the default action, else the only plain one), "alert.destructive" and
// "alert.cancel", and its texts as "alert.title" and "alert.message" (the text under the title), so
// that automated runs can read and answer it.
class WidgetDialogService final : public DialogService
{
public:
    explicit WidgetDialogService(QWidget *window = nullptr);
    ~WidgetDialogService() override;

    QWidget *window() const { return m_window; }
    void setWindow(QWidget *window) { m_window = window; }
    // Where alert buttons register; none: they do not.
    void setControls(TestControlRegistry *controls) { m_controls = controls; }

protected:
    void presentAlert(const AlertRequest &request, QObject *context, AlertAnswer done) override;
    void presentFilePanel(const FilePanelRequest &request, QObject *context, PathsAnswer done) override;

private:
    QWidget *windowFor(QObject *context) const;

    QPointer<QWidget> m_window;
    TestControlRegistry *m_controls = nullptr;
};
