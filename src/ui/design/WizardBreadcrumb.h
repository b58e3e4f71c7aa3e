#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The one-line trail of a multi-step screen: module, flow and current step. The module can be a
// link back and the trail can end in an "Exit" control; what either does is up to the owner.
class WizardBreadcrumb final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WizardBreadcrumb)

public:
    WizardBreadcrumb(const QString &module, const QString &flow, const QString &step,
                     std::function<void()> onModuleTap = {}, std::function<void()> onExitTap = {},
                     QWidget *parent = nullptr);

    // "Navigation: <module>, <flow>, <step>".
    static QString accessibleLabelFor(const QString &module, const QString &flow, const QString &step);

    // The module crumb: a button with a module action, a label without.
    QWidget *moduleCrumb() const { return m_moduleCrumb; }
    QLabel *flowLabel() const { return m_flow; }
    QLabel *stepLabel() const { return m_step; }
    // Present only with an exit action.
    QPushButton *exitButton() const { return m_exit; }

private:
    QWidget *m_moduleCrumb;
    QLabel *m_flow;
    QLabel *m_step;
    QPushButton *m_exit = nullptr;
};
