#include "ui/settings/UpdatesPane.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SymbolText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *valueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A date in the primary colour, a placeholder in the secondary one.
void showWhen(QLabel *label, const UpdatesPaneModel::When &when)
{
    label->setText(when.text);
    TextStyles::setForeground(label,
                              DesignTokens::color(when.placeholder ? ColorToken::secondary : ColorToken::primary));
}

ColorToken toneColor(UpdatesPaneModel::Status::Tone tone)
{
    switch (tone) {
    case UpdatesPaneModel::Status::Tone::success:
        return ColorToken::systemGreen;
    case UpdatesPaneModel::Status::Tone::accent:
        return ColorToken::accentText;
    case UpdatesPaneModel::Status::Tone::warning:
        return ColorToken::systemOrange;
    case UpdatesPaneModel::Status::Tone::secondary:
        break;
    }
    return ColorToken::secondary;
}

QPushButton *actionButton(const QString &text, const QString &symbol, QWidget *parent)
{
    auto *button = new QPushButton(SymbolIcons::icon(symbol), text, parent);
    button->setAutoDefault(false);
    button->setAccessibleName(text);
    return button;
}
} // namespace

UpdatesPane::UpdatesPane(UpdatesPaneModel *model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    model->setParent(this);
    setObjectName(QStringLiteral("prefs.pane.updates"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *form = new SettingsForm(screen, this);
    column->addWidget(form);

    form->addTitle(QStringLiteral("Updates"),
                   QStringLiteral("Keep Vellox Devoz current without interrupting matter work"));

    form->addSection(QStringLiteral("Current Version"));
    QLabel *version = valueLabel(form);
    version->setText(model->version());
    version->setObjectName(QStringLiteral("prefs.updates.version"));
    form->addValueRow(QStringLiteral("Version"), version);
    QLabel *build = valueLabel(form);
    build->setText(model->build());
    build->setObjectName(QStringLiteral("prefs.updates.build"));
    form->addValueRow(QStringLiteral("Build"), build);
    m_status = new SymbolText(TypeToken::body, form);
    // At the row's end, as the other values are.
    m_status->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    TestRegisteredModifier::attach(m_status->text(), QStringLiteral("prefs.updates.status"), TestControlKind::action,
                                   {}, &screen.controls);
    form->addValueRow(QStringLiteral("Status"), m_status);

    form->addSection(QStringLiteral("Automatic Updates"));
    m_checks = addSwitch(*form, QStringLiteral("Check for updates automatically"), kAutomaticChecksId,
                         &UpdatesPaneModel::setAutomaticChecks, screen);
    m_downloads = addSwitch(*form, QStringLiteral("Download updates automatically"), kAutomaticDownloadsId,
                            &UpdatesPaneModel::setAutomaticDownloads, screen);
    m_beta =
        addSwitch(*form, QStringLiteral("Include beta updates"), kBetaId, &UpdatesPaneModel::setIncludeBeta, screen);
    QLabel *note = form->addCaption(model->isPackageManaged()
                                        ? QLatin1String(UpdatesPaneModel::kPackageManagedNote)
                                        : QStringLiteral("Downloaded updates wait for an explicit restart. Vellox "
                                                         "Devoz saves every open matter before installing."));
    note->setObjectName(QStringLiteral("prefs.updates.note"));

    form->addSection(QStringLiteral("Schedule"));
    m_lastSuccess = valueLabel(form);
    form->addValueRow(QStringLiteral("Last successful check"), m_lastSuccess);
    m_lastAttempt = valueLabel(form);
    form->addValueRow(QStringLiteral("Last attempt"), m_lastAttempt);
    m_next = valueLabel(form);
    m_nextRow = form->addValueRow(QStringLiteral("Next scheduled check"), m_next);

    form->addSection({});
    auto *buttons = new QWidget(form);
    auto *buttonLine = SettingsForm::line(SpaceToken::space100);
    buttons->setLayout(buttonLine);
    m_checkNow = actionButton(QStringLiteral("Check Now"), QStringLiteral("arrow.triangle.2.circlepath"), buttons);
    m_restart = actionButton(QStringLiteral("Restart to Update"), QStringLiteral("arrow.clockwise"), buttons);
    m_retry = actionButton(QStringLiteral("Retry"), QStringLiteral("arrow.clockwise"), buttons);
    for (QPushButton *prominent : {m_restart, m_retry})
        prominent->setDefault(true);
    buttonLine->addWidget(m_checkNow, 0, Qt::AlignVCenter);
    buttonLine->addStretch();
    buttonLine->addWidget(m_restart, 0, Qt::AlignVCenter);
    buttonLine->addWidget(m_retry, 0, Qt::AlignVCenter);
    form->addWidget(buttons);
    TestRegisteredModifier::attach(
        m_checkNow, QLatin1String(kCheckNowId), TestControlKind::button, [model] { model->checkNow(); },
        &screen.controls);
    TestRegisteredModifier::attach(
        m_restart, QLatin1String(kRestartId), TestControlKind::button, [model] { model->runAction(); },
        &screen.controls);
    TestRegisteredModifier::attach(
        m_retry, QLatin1String(kRetryId), TestControlKind::button, [model] { model->runAction(); }, &screen.controls);
    connect(m_checkNow, &QPushButton::clicked, model, &UpdatesPaneModel::checkNow);
    connect(m_restart, &QPushButton::clicked, model, &UpdatesPaneModel::runAction);
    connect(m_retry, &QPushButton::clicked, model, &UpdatesPaneModel::runAction);

    m_snooze = new SymbolText(TypeToken::callout, form);
    m_snooze->setObjectName(QStringLiteral("prefs.updates.snoozed"));
    form->addWidget(m_snooze);
    m_error = new SymbolText(TypeToken::body, form);
    m_error->setObjectName(QStringLiteral("prefs.updates.error"));
    m_error->text()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addWidget(m_error);
    form->finish();

    connect(model, &UpdatesPaneModel::changed, this, &UpdatesPane::showState);
    showState();
}

UpdatesPane::~UpdatesPane() = default;

QCheckBox *UpdatesPane::addSwitch(SettingsForm &form, const QString &label, const char *id,
                                  void (UpdatesPaneModel::*apply)(bool), const ScreenContext &screen)
{
    auto *box = new QCheckBox(&form);
    box->setAccessibleName(label);
    const QPointer<QCheckBox> guarded(box);
    // The switch shows what the updater publishes after the call, not what was clicked.
    const auto flip = [this, guarded, apply](bool on) {
        (m_model->*apply)(on);
        if (guarded)
            showState();
    };
    connect(box, &QCheckBox::clicked, this, flip);
    TestRegisteredModifier::attach(
        box, QLatin1String(id), TestControlKind::button,
        [guarded, flip] {
            if (guarded && guarded->isEnabled())
                flip(!guarded->isChecked());
        },
        &screen.controls);
    form.addValueRow(label, box);
    return box;
}

void UpdatesPane::showState()
{
    const UpdatesPaneModel &model = *m_model;
    const UpdatesPaneModel::Status status = model.status();
    m_status->setContent(status.symbol, status.text, toneColor(status.tone));

    for (const auto &[box, on] :
         {std::pair{m_checks, model.automaticChecks()}, std::pair{m_downloads, model.automaticDownloads()},
          std::pair{m_beta, model.includeBeta()}}) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    m_downloads->setEnabled(model.canChangeAutomaticDownloads());

    showWhen(m_lastSuccess, model.lastSuccessfulCheck());
    showWhen(m_lastAttempt, model.lastAttempt());
    m_nextRow->setVisible(model.showsNextCheck());
    showWhen(m_next, model.nextCheck());

    m_checkNow->setEnabled(model.canCheck());
    m_restart->setVisible(model.action() == UpdatesPaneModel::Action::restart);
    m_retry->setVisible(model.action() == UpdatesPaneModel::Action::retry);

    const QString snooze = model.snoozeNote();
    m_snooze->setContent(QStringLiteral("clock"), snooze, ColorToken::secondary);
    m_snooze->setVisible(!snooze.isEmpty());
    const QString error = model.errorText();
    m_error->setContent(QStringLiteral("exclamationmark.triangle.fill"), error, ColorToken::systemOrange);
    m_error->setVisible(!error.isEmpty());
}
