#include "ui/shell/SettingsWindow.h"

#include "ui/design/WindowFit.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/model/SettingsWindowModel.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <utility>

SettingsWindow::SettingsWindow(SettingsWindowModel *model, SetupPackInstaller &installer,
                               std::unique_ptr<WindowScreenContext> screens,
                               LicenceNoticesModel::VersionQuery pythonVersions, QWidget *parent)
    : QWidget(parent, Qt::Window), m_model(model), m_screens(std::move(screens))
{
    m_model->setParent(this);
    m_screens->attach(this);
    setObjectName(QStringLiteral("vellox.settings"));
    setWindowTitle(QStringLiteral("Settings"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_view = new SettingsView({*m_model, installer, std::move(pythonVersions)}, m_screens->context(), this);
    column->addWidget(m_view);
    // Room for the sidebar and a pane's rows without clipping.
    setMinimumSize(fontMetrics().averageCharWidth() * 116, fontMetrics().height() * 37);
    WindowFit::resizeWithinScreen(*this, {fontMetrics().averageCharWidth() * 130, fontMetrics().height() * 44});
}

SettingsWindow::~SettingsWindow()
{
    // The view goes first: its panes use the model and the screens.
    delete m_view;
}

void SettingsWindow::showSection(PreferenceSection section)
{
    m_model->select(section);
    show();
    raise();
    activateWindow();
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->takeRequestedSection();
}

void SettingsWindow::closeEvent(QCloseEvent *event)
{
    m_model->windowClosing();
    QWidget::closeEvent(event);
}
