/*
 * Adds the reminder switches to a settings form and, below them, a block showing the notification
 * permission and two counts. The constructor builds the widgets empty and showStatus() fills them
 * from the model, at once and again on each statusChanged. Showing the section asks the model to
 * refresh, so new state arrives by way of that signal. The form must outlive construction, because
 * this widget becomes part of it.
 */
#include "ui/settings/RemindersSection.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/TintedStrip.h"
#include "ui/settings/model/RemindersSectionModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Translates the model's tone into the badge's own type. Neutral leaves the switch and shares the
// final return with any value outside the enumeration, so an unknown tone shows as neutral.
StatusBadge::Kind badgeKind(RemindersSectionModel::Permission::Tone tone)
{
    switch (tone) {
    case RemindersSectionModel::Permission::Tone::warning:
        return StatusBadge::Kind::warning;
    case RemindersSectionModel::Permission::Tone::success:
        return StatusBadge::Kind::success;
    case RemindersSectionModel::Permission::Tone::neutral:
        break;
    }
    return StatusBadge::Kind::neutral;
}

// A count on a faint capsule: its symbol, then its text, in the secondary colour.
QLabel *pill(const QString &symbol, const QString &name, QWidget *parent, QHBoxLayout *into)
{
    // Carries the object name for the whole pill and owns the symbol and the text, so hiding the
    // strip hides both.
    auto *strip = new TintedStrip(ColorToken::secondary, parent);
    strip->setObjectName(name);
    auto *line = SettingsForm::line(SpaceToken::space050);
    strip->setLayout(line);
    // SettingsForm::line() returns a layout with no margins; this replaces them so the content
    // stands clear of the capsule's edge.
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space025));
    auto *icon = new SymbolLabel(symbol, TypeToken::caption, ColorToken::secondary, strip);
    const QFont small = DesignTokens::font(TypeToken::caption, strip->font());
    auto *text = new QLabel(strip);
    text->setTextFormat(Qt::PlainText);
    text->setFont(small);
    TextStyles::setForeground(text, DesignTokens::color(ColorToken::secondary));
    line->addWidget(icon);
    line->addWidget(text);
    into->addWidget(strip);
    // Hands back the text label, the part that changes, rather than the strip. The strip is its
    // parent widget, which showStatus() relies on to hide a whole pill.
    return text;
}
} // namespace

// The switch rows are added to the form before the section itself, which puts them above the
// permission block. They belong to the form's layout and not to this widget, so hiding the section
// wouldn't hide them.
RemindersSection::RemindersSection(RemindersSectionModel *model, SettingsForm &form, const ScreenContext &screen)
    : QWidget(&form), m_model(model), m_permission(nullptr), m_explanation(nullptr), m_openSettings(nullptr),
      m_scheduled(nullptr), m_muted(nullptr)
{
    // With the section as its parent, the model lives as long as the handlers below that capture a
    // plain pointer to it.
    model->setParent(this);
    setObjectName(QStringLiteral("prefs.reminders"));
    form.addRow(model->matterReminders());
    form.addWidget(horizontalDivider(&form));
    form.addRow(model->institutionReminders());
    form.addWidget(horizontalDivider(&form));
    form.addWidget(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *permissionLine = SettingsForm::line(SpaceToken::space150);
    auto *permissionName = new QLabel(QStringLiteral("System permission"), this);
    permissionName->setTextFormat(Qt::PlainText);
    permissionLine->addWidget(permissionName);
    permissionLine->addStretch();
    // The neutral kind and empty label are just a starting state; showStatus() sets the real ones
    // before the constructor ends.
    m_permission = new StatusBadge({StatusBadge::Kind::neutral, {}}, this);
    m_permission->setObjectName(QStringLiteral("prefs.reminders.permission"));
    m_permission->textLabel()->setFont(DesignTokens::font(TypeToken::caption, font()));
    permissionLine->addWidget(m_permission);
    column->addLayout(permissionLine);

    m_explanation = SettingsForm::caption({}, this);
    column->addWidget(m_explanation);
    m_openSettings = new QPushButton(QStringLiteral("Open system settings"), this);
    m_openSettings->setAutoDefault(false);
    m_openSettings->setAccessibleName(m_openSettings->text());
    // Automation calls the model directly, as the click connection does, so both lead to the same
    // method.
    TestRegisteredModifier::attach(
        m_openSettings, QLatin1String(kOpenSettingsId), TestControlKind::button,
        [model] { model->openNotificationSettings(); }, &screen.controls);
    connect(m_openSettings, &QPushButton::clicked, model, &RemindersSectionModel::openNotificationSettings);
    auto *buttonLine = SettingsForm::line(SpaceToken::space100);
    buttonLine->addWidget(m_openSettings);
    // Takes up the rest of the line, so the button stays at the left at its natural width instead
    // of stretching across.
    buttonLine->addStretch();
    column->addLayout(buttonLine);

    column->addWidget(horizontalDivider(this));
    auto *counts = SettingsForm::line(SpaceToken::space200);
    m_scheduled =
        pill(QStringLiteral("calendar.badge.clock"), QStringLiteral("prefs.reminders.scheduled"), this, counts);
    m_muted = pill(QStringLiteral("bell.slash"), QStringLiteral("prefs.reminders.muted"), this, counts);
    counts->addStretch();
    column->addLayout(counts);

    connect(model, &RemindersSectionModel::statusChanged, this, &RemindersSection::showStatus);
    // Must come after both pills exist, since showStatus() uses every label without a null check.
    showStatus();
}

RemindersSection::~RemindersSection() = default;

// Reads the authorization once, so that the badge, the explanation and the button all describe the
// same status even though each is derived separately.
void RemindersSection::showStatus()
{
    const NotificationAuthorizationStatus status = m_model->authorization();
    const RemindersSectionModel::Permission permission = RemindersSectionModel::permission(status);
    m_permission->setStatus({badgeKind(permission.tone), permission.label});
    const QString explanation = RemindersSectionModel::explanation(status);
    m_explanation->setText(explanation);
    // Some statuses may have nothing to explain; hiding the empty label closes the gap it would
    // leave.
    m_explanation->setVisible(!explanation.isEmpty());
    // Two conditions have to hold: permission was denied, and the model reports that it can open
    // the settings. A denied status without that ability shows the badge and explanation but no
    // button.
    m_openSettings->setVisible(status == NotificationAuthorizationStatus::denied
                               && m_model->canOpenNotificationSettings());
    m_scheduled->setText(m_model->scheduledText());
    m_muted->setText(m_model->mutedText());
    // Hides the strip around the label, symbol included. A count of 0 removes the muted pill and 1
    // or more shows it, whereas the scheduled pill stays visible whatever its count.
    m_muted->parentWidget()->setVisible(m_model->mutedCount() > 0);
}

// Runs the base handling first, then refreshes, since the permission can be changed in the
// desktop's settings while the section is hidden. The widgets follow through statusChanged.
void RemindersSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->refresh();
}
