#include "ui/settings/GeneralPane.h"

#include "ui/design/StatusBadge.h"
#include "ui/settings/RemindersSection.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/model/GeneralPaneModel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel *plain(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

GeneralPane::GeneralPane(GeneralPaneModel *model, const ScreenContext &screen, RemindersSectionModel *reminders,
                         QWidget *parent)
    : QWidget(parent), m_model(model), m_paths(new StatusBadge({StatusBadge::Kind::warning, {}}, this)),
      m_notion(new StatusBadge({StatusBadge::Kind::neutral, {}}, this))
{
    model->setParent(this);
    setObjectName(QStringLiteral("prefs.general"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *form = new SettingsForm(screen, this);
    column->addWidget(form);

    form->addTitle(QStringLiteral("Vellox Devoz"), QStringLiteral("Documents without the grind."));
    form->addSection(QStringLiteral("Configuration Status"));
    form->addValueRow(QStringLiteral("Paths"), m_paths);
    form->addValueRow(QStringLiteral("Notion"), m_notion);
    form->addSection(QStringLiteral("Profile"));
    form->addRow(model->displayName());
    form->addSection(QStringLiteral("Weather"));
    form->addRow(model->weatherCity());
    form->addSection(QStringLiteral("Shared Matters"));
    form->addRow(model->syncWait());
    if (reminders) {
        m_remindersHeader = form->addSection(QStringLiteral("Reminders"));
        new RemindersSection(reminders, *form, screen);
    }
    form->addSection(QStringLiteral("About"));
    form->addValueRow(QStringLiteral("Version"), plain(GeneralPaneModel::appVersionString(), this));
    form->addValueRow(QStringLiteral("Build"), plain(GeneralPaneModel::appBuildString(), this));
    form->finish();

    connect(model, &GeneralPaneModel::statusChanged, this, &GeneralPane::showStatus);
    showStatus();
}

GeneralPane::~GeneralPane() = default;

void GeneralPane::showStatus()
{
    m_paths->setStatus(m_model->pathsConfigured()
                           ? StatusBadge::Status{StatusBadge::Kind::success, QStringLiteral("Configured")}
                           : StatusBadge::Status{StatusBadge::Kind::warning, QStringLiteral("Not configured")});
    m_notion->setStatus(m_model->notionConnected()
                            ? StatusBadge::Status{StatusBadge::Kind::success, QStringLiteral("Connected")}
                            : StatusBadge::Status{StatusBadge::Kind::neutral, QStringLiteral("Not connected")});
}
