/*
 * Runs the first-start steps in one dialog, with a header, step indicator and footer that stay
 * while the page in the scroll area is replaced. Footer buttons call the model; a step change
 * rebuilds the page, and any other state change only updates what surrounds it. The welcome step's
 * model lives as long as the sheet, because it also drives the passphrase dialog and tells the
 * main model when a pack has been applied.
 */
#include "ui/onboarding/OnboardingSheet.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/OnboardingStepIndicator.h"
#include "ui/design/StyledLabels.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/onboarding/OnboardingSteps.h"
#include "ui/onboarding/model/CompleteStepModel.h"
#include "ui/onboarding/model/OnboardingModel.h"
#include "ui/onboarding/model/PathsSetupModel.h"
#include "ui/onboarding/model/WelcomeStepModel.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"
#include "ui/settings/PassphraseSheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Secondary buttons give up auto-default, so taking the focus does not make one of them the
// default in place of the step's primary button.
QPushButton *footerButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setAutoDefault(false);
    button->setAccessibleName(title);
    return button;
}
} // namespace

// Members are initialised in the order the class declares them, so m_saveError must be declared
// before m_saveErrorText, which takes it as its parent.
OnboardingSheet::OnboardingSheet(OnboardingModel *model, WelcomeStepModel *welcome, ConfigurationService &configuration,
                                 const ScreenContext &screen, QWidget *parent)
    : StartupSheet(parent), m_model(model), m_welcome(welcome), m_configuration(configuration), m_screen(screen),
      m_subtitle(nullptr), m_indicator(new OnboardingStepIndicator(0, OnboardingModel::kStepCount, this)),
      m_scroll(new QScrollArea(this)), m_saveError(new QWidget(this)),
      m_saveErrorText(styledLabel({}, TypeToken::caption, m_saveError, QFont::Normal, ColorToken::systemRed)),
      m_skipForNow(footerButton(QStringLiteral("Skip for Now"), this)),
      m_back(footerButton(QStringLiteral("Back"), this)), m_skip(footerButton(QStringLiteral("Skip"), this)),
      m_continue(OnboardingParts::primaryButton(QStringLiteral("Continue"), this)),
      m_startSetup(OnboardingParts::primaryButton(QStringLiteral("Start Setup"), this)),
      m_getStarted(OnboardingParts::primaryButton(QStringLiteral("Get Started"), this))
{
    // The sheet takes ownership of both models. `configuration` and `screen` are only referenced,
    // so they must outlive it.
    m_model->setParent(this);
    m_welcome->setParent(this);
    setObjectName(QStringLiteral("onboarding.sheet"));
    setWindowTitle(QStringLiteral("Welcome to Vellox Devoz"));
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::onboarding));
    resize(DesignTokens::sheetSize(SheetSizeToken::onboardingOpening));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The subtitle depends on the step, so it starts empty and refresh() fills it through the
    // label returned here.
    m_subtitle = addHeader(column, QStringLiteral("star.fill"), QStringLiteral("Vellox Devoz"), {});
    column->addWidget(horizontalDivider(this));
    auto *indicator = new QHBoxLayout;
    indicator->setContentsMargins(DesignTokens::margins(SpaceToken::space300, SpaceToken::space150));
    indicator->addWidget(m_indicator);
    column->addLayout(indicator);
    column->addWidget(horizontalDivider(this));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    column->addWidget(horizontalDivider(this));

    auto *footer = new QVBoxLayout;
    footer->setContentsMargins(DesignTokens::margins(SpaceToken::space300, SpaceToken::space200));
    footer->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *error = new QHBoxLayout(m_saveError);
    error->setContentsMargins(0, 0, 0, 0);
    error->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    error->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), TypeToken::caption,
                                     ColorToken::systemRed, m_saveError),
                     0, Qt::AlignTop);
    m_saveErrorText->setObjectName(QStringLiteral("onboarding.save_error"));
    error->addWidget(m_saveErrorText, 1);
    footer->addWidget(m_saveError);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_skipForNow);
    buttons->addWidget(m_back);
    buttons->addStretch();
    buttons->addWidget(m_skip);
    buttons->addWidget(m_continue);
    buttons->addWidget(m_startSetup);
    buttons->addWidget(m_getStarted);
    footer->addLayout(buttons);
    column->addLayout(footer);

    m_skipForNow->setToolTip(QString::fromUtf8(OnboardingModel::kSkipForNowHelp));
    m_skipForNow->setAccessibleDescription(
        QStringLiteral("Skips setup; it will be offered once more on the next launch"));
    m_back->setAccessibleDescription(QStringLiteral("Returns to the previous step"));

    // One row ties a button to its test id and its model method, so clicks and test control cannot
    // drift apart. Skip and Continue differ here: Skip calls nextStep() directly, while Continue
    // goes through continueStep().
    const struct
    {
        QPushButton *button;
        const char *id;
        void (OnboardingModel::*action)();
    } actions[] = {
        {m_skipForNow, "onboarding.skip_for_now", &OnboardingModel::skipForNow},
        {m_back, "onboarding.back", &OnboardingModel::previousStep},
        {m_skip, "onboarding.skip_step", &OnboardingModel::nextStep},
        {m_continue, "onboarding.continue", &OnboardingModel::continueStep},
        {m_startSetup, "onboarding.start_setup", &OnboardingModel::startSetup},
        {m_getStarted, "onboarding.get_started", &OnboardingModel::complete},
    };
    for (const auto &action : actions) {
        const auto run = action.action;
        connect(action.button, &QPushButton::clicked, model, run);
        const QString title = action.button->text();
        // Test control clicks the real button and so takes the same path as a user. The check
        // matters because all six buttons exist at every step: "onboarding.get_started" does
        // nothing while the welcome step hides its button.
        TestRegisteredModifier::attach(
            action.button, QLatin1String(action.id), TestControlKind::button,
            [button = action.button] {
                if (button->isEnabled() && button->isVisible())
                    button->click();
            },
            &screen.controls);
        action.button->setAccessibleName(title);
    }

    // The two signals are kept apart on purpose: showStep() replaces the page and would discard
    // what it holds, so a plain state change goes to refresh(), which leaves the page alone.
    connect(model, &OnboardingModel::stepChanged, this, &OnboardingSheet::showStep);
    connect(model, &OnboardingModel::stateChanged, this, &OnboardingSheet::refresh);
    connect(welcome, &WelcomeStepModel::passphraseRequested, this, &OnboardingSheet::askPassphrase);
    // What a pack applied is what completing writes back.
    connect(welcome, &WelcomeStepModel::packApplied, model, &OnboardingModel::reloadNumbering);
    // No signal announces the step the model is already on, so the first page is built by hand,
    // once the scroll area and footer exist.
    showStep();
}

OnboardingSheet::~OnboardingSheet() = default;

// Null until a passphrase has been asked for, and again once the closed dialog has been deleted.
PassphraseSheet *OnboardingSheet::passphraseSheet() const
{
    return m_passphrase.data();
}

void OnboardingSheet::showStep()
{
    // takeWidget() hands ownership back to the caller, so the old page has to be deleted here.
    // Deletion is deferred because the step may be changing from within code of that page still on
    // the call stack.
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    // Each case must set m_stepView. A new Step needs its own case here, or the pointer would
    // still name the page just scheduled for deletion.
    switch (m_model->step()) {
    case OnboardingModel::Step::welcome:
        m_stepView = new WelcomeStepView(*m_welcome, m_screen);
        m_welcome->appear();
        break;
    case OnboardingModel::Step::pathsSetup:
        // A new model is made on every visit, so coming back to this step starts from the
        // configuration and not from the earlier page's state. The numbering page instead works on
        // the sheet's own model, which outlasts the page.
        m_stepView = new PathsStepView(
            new PathsSetupModel({.configuration = m_configuration, .dialogs = m_screen.dialogs}), m_screen);
        break;
    case OnboardingModel::Step::matterNumbering:
        m_stepView = new NumberingStepView(*m_model, m_screen);
        break;
    case OnboardingModel::Step::complete:
        m_stepView = new CompleteStepView(new CompleteStepModel(m_configuration));
        break;
    }
    m_stepView->setAutoFillBackground(false);
    // The scroll area takes ownership of the page. The refresh that follows brings the header and
    // footer into line with the new step.
    m_scroll->setWidget(m_stepView);
    refresh();
}

// Derives the header, error row and footer from the model without touching the page, so it can run
// on every state change.
void OnboardingSheet::refresh()
{
    using Step = OnboardingModel::Step;
    const Step step = m_model->step();
    m_subtitle->setText(m_model->subtitle());
    m_indicator->setSteps(m_model->stepIndex(), OnboardingModel::kStepCount);
    // The whole row is hidden when there is no error, including its warning symbol; the empty
    // fallback text is then never seen.
    m_saveError->setVisible(m_model->saveError().has_value());
    m_saveErrorText->setText(m_model->saveError().value_or(QString()));
    m_skipForNow->setVisible(step == Step::welcome);
    m_startSetup->setVisible(step == Step::welcome);
    // The two steps between welcome and complete share the same three buttons. Welcome has Skip
    // for Now and Start Setup, and the last step has only Get Started.
    const bool middle = step == Step::pathsSetup || step == Step::matterNumbering;
    m_back->setVisible(middle);
    m_skip->setVisible(middle);
    m_continue->setVisible(middle);
    m_continue->setEnabled(m_model->canProceed());
    m_continue->setToolTip(m_model->continueHelp());
    m_getStarted->setVisible(step == Step::complete);
    // All three primary buttons were created as default, so the choice is made again for each
    // step; Enter then goes to the one that is visible.
    m_startSetup->setDefault(step == Step::welcome);
    m_continue->setDefault(middle);
    m_getStarted->setDefault(step == Step::complete);
}

void OnboardingSheet::askPassphrase()
{
    // A second request while the dialog is open is ignored, so there is one passphrase dialog at a
    // time.
    if (m_passphrase)
        return;
    WelcomeStepModel *welcome = m_welcome;
    // The dialog reports back through one callback for a submitted passphrase and one for
    // cancelling. Both go to the welcome model, which asked for it.
    m_passphrase = new PassphraseSheet(
        PassphraseSheetModel::Mode::importPack,
        [welcome](const QString &passphrase) { welcome->submitPassphrase(passphrase); },
        [welcome] { welcome->cancelPassphrase(); }, &m_screen.controls, this);
    // Closing deletes the dialog, which clears m_passphrase and lets the next request open a new
    // one.
    m_passphrase->setAttribute(Qt::WA_DeleteOnClose);
    m_screen.sheets.open(m_passphrase);
}
