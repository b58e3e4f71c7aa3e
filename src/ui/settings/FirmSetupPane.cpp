/*
 * Builds a settings form for exporting and importing a setup pack, re-running onboarding and
 * resetting the settings, and mirrors its model's state in it. Buttons call the model directly;
 * the model answers with stateChanged, which runs refresh(), or with passphraseRequested, which
 * opens a passphrase sheet. What the user enters there goes back to the model through callbacks.
 * The widgets that report an outcome exist from construction on and are only shown, hidden or
 * refilled.
 */
#include "ui/settings/FirmSetupPane.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"
#include "ui/settings/PassphraseSheet.h"
#include "ui/settings/SettingsErrorText.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/model/FirmSetupPaneModel.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The icon is drawn once, at the height of the button's font, in its text colour and for the
// current device pixel ratio; a later change of palette does not repaint it. An empty symbol
// leaves the button with text only.
QPushButton *button(const QString &text, const QString &symbol, const QString &tooltip, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    if (!symbol.isEmpty())
        result->setIcon(QIcon(SymbolIcons::tintedPixmap(symbol, result->fontMetrics().height(),
                                                        result->palette().color(QPalette::ButtonText),
                                                        result->devicePixelRatioF())));
    result->setToolTip(tooltip);
    result->setAutoDefault(false);
    return result;
}

// The visible text is read before attach() and set as the accessible name after it, so that
// assistive technology reads the button's text whatever attach() does to the name. Keep this
// order.
void registerButton(QPushButton *target, const QString &id, std::function<void()> invoke, TestControlRegistry &controls)
{
    const QString name = target->text();
    TestRegisteredModifier::attach(target, id, TestControlKind::button, std::move(invoke), &controls);
    target->setAccessibleName(name);
}

// Places the widgets from left to right in the order given and packs them there with a stretch at
// the end. Each is reparented to the new box, so hiding or deleting the box takes its widgets
// along, whatever parent they were made with.
QWidget *row(QWidget *parent, SpaceToken spacing, std::initializer_list<QWidget *> widgets)
{
    auto *box = new QWidget(parent);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(DesignTokens::spacing(spacing));
    for (QWidget *widget : widgets) {
        widget->setParent(box);
        line->addWidget(widget);
    }
    line->addStretch();
    return box;
}
} // namespace

// The outcome widgets are made here with the pane as parent and find their place in the form
// further down. The containers m_reading, m_imported and m_resetDone are made in the body, so
// refresh() must not run before the layout is complete.
FirmSetupPane::FirmSetupPane(FirmSetupPaneModel *model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_screen(screen),
      m_exported(new StatusBadge({StatusBadge::Kind::success, QLatin1String(FirmSetupPaneModel::kExported)}, this)),
      m_importSummary(SettingsForm::caption({}, this)), m_importError(new SettingsErrorText(this)),
      m_resetError(new SettingsErrorText(this)),
      m_resetMessage(new StatusBadge({StatusBadge::Kind::success, {}}, this)),
      m_quit(button(QStringLiteral("Quit Vellox Devoz"), {}, {}, this))
{
    // The pane takes ownership of the model, which therefore lives no longer than the pane.
    // askForPassphrase() guards its callbacks for that reason.
    model->setParent(this);
    setObjectName(QStringLiteral("prefs.firm_setup"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *form = new SettingsForm(screen, this);
    column->addWidget(form);
    TestControlRegistry &controls = screen.controls;

    form->addTitle(QStringLiteral("Firm Setup"),
                   QStringLiteral("Share configuration across the firm, and reset this computer."));

    form->addSection(QStringLiteral("Setup Pack"));
    form->addCaption(QStringLiteral(
        "Export writes one encrypted Setup Pack with the folder paths and the Notion connection. Save it anywhere "
        "in the firm's Dropbox (at the top level or one folder down) and a fresh installation offers it by itself. "
        "Share the passphrase separately."));
    QPushButton *exportButton = button(QStringLiteral("Export Setup Pack\u2026"), QStringLiteral("square.and.arrow.up"),
                                       QStringLiteral("Save an encrypted setup file to share with colleagues"), this);
    QPushButton *importButton = button(QStringLiteral("Import\u2026"), QStringLiteral("square.and.arrow.down"),
                                       QStringLiteral("Load a Setup Pack or a legacy settings JSON"), this);
    form->addWidget(row(this, SpaceToken::space150, {exportButton, importButton}));
    auto *spinner = new BusySpinner(fontMetrics().height(), this);
    QLabel *reading = SettingsForm::caption(QStringLiteral("Reading\u2026"), this);
    // The spinner and its caption share one row, so refresh() switches both through m_reading.
    m_reading = row(this, SpaceToken::space075, {spinner, reading});
    form->addWidget(m_reading);
    form->addWidget(m_exported);
    // The badge and the summary are children of one container, so they appear and vanish together.
    // The summary is moved under it, having been made as a child of the pane, and its text can be
    // selected for copying.
    m_imported = new QWidget(this);
    auto *importedColumn = new QVBoxLayout(m_imported);
    importedColumn->setContentsMargins(0, 0, 0, 0);
    importedColumn->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    importedColumn->addWidget(new StatusBadge({StatusBadge::Kind::success, QStringLiteral("Imported")}, m_imported));
    m_importSummary->setParent(m_imported);
    m_importSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    importedColumn->addWidget(m_importSummary);
    form->addWidget(m_imported);
    form->addWidget(m_importError);

    form->addSection(QStringLiteral("Onboarding"));
    auto *onboarding = new QWidget(this);
    auto *onboardingLine = new QHBoxLayout(onboarding);
    onboardingLine->setContentsMargins(0, 0, 0, 0);
    auto *onboardingText = new QVBoxLayout;
    onboardingText->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *onboardingTitle = new QLabel(QStringLiteral("Show Onboarding"), onboarding);
    onboardingText->addWidget(onboardingTitle);
    onboardingText->addWidget(
        SettingsForm::caption(QStringLiteral("Re-run the setup wizard on next launch"), onboarding));
    onboardingLine->addLayout(onboardingText, 1);
    QPushButton *resetOnboarding =
        button(QStringLiteral("Reset"), {},
               QStringLiteral("Show the first-run onboarding flow next time you launch the app"), onboarding);
    onboardingLine->addWidget(resetOnboarding);
    form->addWidget(onboarding);

    form->addSection(QStringLiteral("Danger Zone"), true);
    // A click only asks the model for the reset; nothing is cleared here, and no confirmation is
    // shown by the pane itself.
    QPushButton *resetAll = button(QStringLiteral("Reset All Settings"), {}, {}, this);
    resetAll->setAccessibleDescription(QStringLiteral("Permanently clears every setting on this computer"));
    {
        // A copy of the palette is changed and set back on this one button, so only its text turns
        // red and other buttons keep their colours.
        QPalette red = resetAll->palette();
        red.setColor(QPalette::ButtonText, DesignTokens::color(ColorToken::systemRed));
        resetAll->setPalette(red);
    }
    form->addWidget(row(this, SpaceToken::space100, {resetAll}));
    form->addCaption(QStringLiteral("Clears the terms acceptance, the Python environment, the folder paths and all "
                                    "preferences."));
    form->addWidget(m_resetError);
    // The quit button sits in the same row as the reset message, so hiding the row hides it too,
    // whatever its own visibility.
    m_resetDone = row(this, SpaceToken::space150, {m_resetMessage, m_quit});
    form->addWidget(m_resetDone);
    form->finish();

    // Each button is wired twice, here for the user's clicks and below for the test control
    // registry, with both leading to the same model method. Change the two together, or automated
    // runs will do something other than the click does.
    connect(exportButton, &QPushButton::clicked, model, &FirmSetupPaneModel::exportSetupPack);
    connect(importButton, &QPushButton::clicked, model, &FirmSetupPaneModel::importFile);
    connect(resetOnboarding, &QPushButton::clicked, model, &FirmSetupPaneModel::resetOnboarding);
    connect(resetAll, &QPushButton::clicked, model, &FirmSetupPaneModel::requestFactoryReset);
    connect(m_quit, &QPushButton::clicked, model, &FirmSetupPaneModel::quit);
    registerButton(
        exportButton, QStringLiteral("prefs.setup_pack.export"), [model] { model->exportSetupPack(); }, controls);
    registerButton(
        importButton, QStringLiteral("prefs.setup_pack.import"), [model] { model->importFile(); }, controls);
    registerButton(
        resetOnboarding, QStringLiteral("prefs.onboarding.reset"), [model] { model->resetOnboarding(); }, controls);
    registerButton(
        resetAll, QStringLiteral("prefs.reset_all"), [model] { model->requestFactoryReset(); }, controls);
    registerButton(
        m_quit, QStringLiteral("prefs.quit_after_reset"), [model] { model->quit(); }, controls);
    // These are texts to be read, so they are registered with an empty action. The label inside
    // each badge is registered rather than the badge, and for the error its headline.
    TestRegisteredModifier::attach(m_exported->textLabel(), QStringLiteral("prefs.setup_pack.exported"),
                                   TestControlKind::action, {}, &controls);
    TestRegisteredModifier::attach(m_importSummary, QStringLiteral("prefs.setup_pack.import_result"),
                                   TestControlKind::action, {}, &controls);
    TestRegisteredModifier::attach(m_importError->headline(), QStringLiteral("prefs.setup_pack.error"),
                                   TestControlKind::action, {}, &controls);
    TestRegisteredModifier::attach(m_resetMessage->textLabel(), QStringLiteral("prefs.reset_message"),
                                   TestControlKind::action, {}, &controls);

    // Later changes arrive through the signal, while the call to refresh() shows the state the
    // model already has. Without it, the outcome widgets would appear empty until the first
    // change.
    connect(model, &FirmSetupPaneModel::stateChanged, this, &FirmSetupPane::refresh);
    connect(model, &FirmSetupPaneModel::passphraseRequested, this, &FirmSetupPane::askForPassphrase);
    refresh();
}

FirmSetupPane::~FirmSetupPane() = default;

// Copies the model's whole state into the widgets, so it can run at any time and as often as
// needed, and does not depend on what changed.
void FirmSetupPane::refresh()
{
    const FirmSetupPaneModel &model = *m_model;
    m_reading->setVisible(model.isImporting());
    m_exported->setVisible(model.showingExportSuccess());
    m_imported->setVisible(model.importResult().has_value());
    // The text is set even when there is no result, so an earlier summary is cleared and not
    // merely hidden with its container.
    m_importSummary->setText(model.importResult().value_or(QString()));
    m_importError->setError(model.importError());
    m_resetError->setError(model.resetError());
    m_resetDone->setVisible(model.resetSuccessMessage().has_value());
    m_resetMessage->setStatus({StatusBadge::Kind::success, model.resetSuccessMessage().value_or(QString())});
    // This sets the button's own visibility within the reset row: it is on screen only when the
    // model both has a success message and asks for the button.
    m_quit->setVisible(model.showQuitAfterReset());
}

void FirmSetupPane::askForPassphrase(PassphraseSheetModel::Mode mode)
{
    // One passphrase sheet at a time: a request that arrives while m_sheet is set is dropped, and
    // the open sheet keeps its mode.
    if (m_sheet)
        return;
    // The sheet's parent is the window, not the pane, so it can outlive the pane and the model the
    // pane owns. The callbacks hold a QPointer, which turns null when the model is destroyed, and
    // then do nothing.
    const QPointer<FirmSetupPaneModel> model(m_model);
    const bool exporting = mode == PassphraseSheetModel::Mode::exportPack;
    m_sheet = new PassphraseSheet(
        mode,
        [model, exporting](const QString &passphrase) {
            if (!model)
                return;
            // The mode is fixed when the sheet is made, so the passphrase goes to the operation
            // that asked for it even if the model's state has changed since.
            if (exporting)
                model->submitExportPassphrase(passphrase);
            else
                model->submitImportPassphrase(passphrase);
        },
        [model, exporting] {
            // Only an import is told that it was cancelled; backing out of an export calls nothing
            // on the model.
            if (model && !exporting)
                model->cancelImportPassphrase();
        },
        &m_screen.controls, window());
    // The sheet host leaves the lifetime of a sheet opened through open() to its maker, so the
    // sheet is set to delete itself when it closes. Otherwise each request would leave a closed
    // sheet behind until the window went.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_screen.sheets.open(m_sheet);
}
