/*
 * Shows one of three stacked pages, for progress, success or failure, above a footer whose buttons
 * change with the page. The constructor builds the pages once and keeps pointers to the widgets
 * that change; after that the model's state change signal runs a single refresh that copies the
 * model's state into those widgets. Button clicks go straight to the model, and their effect comes
 * back through that same signal. The model is first told to begin when the sheet is first shown,
 * not when it is built.
 */
#include "ui/onboarding/EngineSetupSheet.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/StyledLabels.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/onboarding/model/EngineSetupModel.h"
#include "ui/screen/ScreenContext.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {
// How far the failure's message stands in from the column on each side.
constexpr int kFailureInset = 60;
// One turn of the progress symbol every two seconds, in steps of this many degrees.
constexpr int kTurnStep = 12;
// The multiplication comes first because this is integer arithmetic: 2000 * 12 / 360 gives 66 ms,
// while 12 / 360 on its own would be 0. A turn is 30 steps of 66 ms, so it takes 1980 ms.
constexpr std::chrono::milliseconds kTurnInterval{2000 * kTurnStep / 360};

// A rounded box on the control background holding `rows`.
QWidget *box(QWidget *parent, QVBoxLayout *&rows)
{
    // The panel belongs to `parent` and the layout to the panel, so the caller deletes neither.
    // `rows` is only an output: whatever it pointed to before is overwritten.
    auto *panel = new RoundedPanel(RoundedPanel::Look::materialCard(), parent);
    rows = new QVBoxLayout(panel);
    rows->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    rows->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    return panel;
}
} // namespace

// `model` must not be null, since it is used at once, and `screen` is kept by reference, so it has
// to outlive the sheet. A button's text treats a single & as a shortcut mark, which is why the
// retry title goes through TextStyles::asWritten while its accessible name further down is the
// plain text.
EngineSetupSheet::EngineSetupSheet(EngineSetupModel *model, const ScreenContext &screen, QWidget *parent)
    : StartupSheet(parent), m_model(model), m_screen(screen), m_views(new QStackedWidget(this)),
      m_retry(new QPushButton(TextStyles::asWritten(QStringLiteral("Reset & Retry")), this)),
      m_wait(OnboardingParts::primaryButton(QStringLiteral("Please wait..."), this)),
      m_continue(OnboardingParts::primaryButton(QStringLiteral("Continue"), this)),
      m_continueAnyway(new QPushButton(QStringLiteral("Continue Anyway"), this))
{
    // The sheet becomes the model's owner, so the model is destroyed with it and the raw pointers
    // captured in the callbacks below need no cleanup of their own.
    m_model->setParent(this);
    setObjectName(QStringLiteral("engine_setup.sheet"));
    setWindowTitle(QStringLiteral("Setting Up Vellox Devoz"));
    setFixedSize(DesignTokens::sheetSize(SheetSizeToken::engineSetup));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    addHeader(column, QStringLiteral("gearshape.2"), QStringLiteral("Setting Up Vellox Devoz"),
              QStringLiteral("One-time setup for document generation"));
    column->addWidget(horizontalDivider(this));
    // The order of these three calls is a contract with EngineSetupModel::View: refresh() casts
    // the view to an int and uses it as the page index. Here progress is page 0, ready page 1 and
    // failed page 2, so a reordering in either place needs the same one in the other.
    m_views->addWidget(buildProgress());
    m_views->addWidget(buildReady());
    m_views->addWidget(buildFailed());
    // The sheet has a fixed size, so a page that needs more height, such as a long failure
    // message, scrolls instead of being squeezed. Making the widget resizable lets a short page
    // fill the area, and the stretches at its top and bottom then centre it.
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_views);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Without its own fill the viewport lets the canvas colour painted by StartupSheet show
    // through.
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    column->addWidget(horizontalDivider(this));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(DesignTokens::margins(SpaceToken::space300, SpaceToken::space200));
    footer->addWidget(m_retry);
    footer->addStretch();
    footer->addWidget(m_continueAnyway);
    footer->addWidget(m_wait);
    footer->addWidget(m_continue);
    column->addLayout(footer);
    // This button is a status text in the shape of a button: it has no click handler and stays
    // disabled. primaryButton() makes what it returns the default button, so that is taken back
    // here.
    m_wait->setEnabled(false);
    m_wait->setDefault(false);
    // Push buttons in a dialog are auto-default unless told otherwise. Turning that off keeps
    // these two from becoming the default button merely by taking the focus.
    m_retry->setAutoDefault(false);
    m_continueAnyway->setAutoDefault(false);

    connect(m_retry, &QPushButton::clicked, m_model, &EngineSetupModel::resetAndRetry);
    connect(m_continue, &QPushButton::clicked, m_model, &EngineSetupModel::continueStartup);
    connect(m_continueAnyway, &QPushButton::clicked, m_model, &EngineSetupModel::continueStartup);
    // The registered actions call the same model methods as the clicks connected above, so a
    // change to what a button does has to be made in both places.
    TestRegisteredModifier::attach(
        m_continue, QStringLiteral("engine_setup.continue"), TestControlKind::button,
        [model] { model->continueStartup(); }, &screen.controls);
    TestRegisteredModifier::attach(
        m_retry, QStringLiteral("engine_setup.retry"), TestControlKind::button, [model] { model->resetAndRetry(); },
        &screen.controls);
    TestRegisteredModifier::attach(
        m_continueAnyway, QStringLiteral("engine_setup.continue_anyway"), TestControlKind::button,
        [model] { model->continueStartup(); }, &screen.controls);
    m_continue->setAccessibleName(QStringLiteral("Continue"));
    m_retry->setAccessibleName(QStringLiteral("Reset & Retry"));
    m_continueAnyway->setAccessibleName(QStringLiteral("Continue Anyway"));

    // The timer is created stopped. It has to exist before the first refresh(), which checks
    // whether it is active and decides when it runs.
    m_turn = new QTimer(this);
    m_turn->setInterval(kTurnInterval);
    connect(m_turn, &QTimer::timeout, this, [this] {
        // The angle stays in 0 to 348: from 348 the next step gives 360, which wraps to 0.
        m_angle = (m_angle + kTurnStep) % 360;
        // Each step turns a fresh upright picture by the full angle. Turning the previous picture
        // by another 12 degrees would blur it a little more every time. The colour and pixel ratio
        // are also read anew, so a change in either shows at the next step.
        const QPixmap still =
            SymbolIcons::tintedPixmap(QStringLiteral("arrow.triangle.2.circlepath"), m_turning->width(),
                                      DesignTokens::color(ColorToken::accent), devicePixelRatioF());
        m_turning->setPixmap(still.transformed(QTransform().rotate(m_angle), Qt::SmoothTransformation));
    });
    connect(m_model, &EngineSetupModel::stateChanged, this, &EngineSetupSheet::refresh);
    // The first refresh comes last because it writes to widgets from all the pages and to the
    // timer. It fills in the texts that were created empty and hides the footer buttons that do
    // not fit the current view.
    refresh();
}

EngineSetupSheet::~EngineSetupSheet() = default;

// Creates the page and stores the widgets that refresh() updates later. The message and percentage
// start empty, because only the model knows their text. Must run once only, as the row lists are
// appended to and not cleared.
QWidget *EngineSetupSheet::buildProgress()
{
    auto *view = new QWidget(m_views);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space400));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    column->addStretch();
    m_turning =
        new SymbolLabel(QStringLiteral("arrow.triangle.2.circlepath"), TypeToken::largeTitle, ColorToken::accent, view);
    column->addWidget(m_turning, 0, Qt::AlignHCenter);
    m_message = styledLabel({}, TypeToken::headline, view);
    m_message->setAlignment(Qt::AlignCenter);
    column->addWidget(m_message);
    m_bar = new QProgressBar(view);
    // A range of 1000 lets the bar move in tenths of a percent; refresh() scales the model's
    // fraction to it.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setMaximumWidth(DesignTokens::size(SizeToken::setupProgress));
    m_bar->setAccessibleName(QStringLiteral("Setup progress"));
    column->addWidget(m_bar, 0, Qt::AlignHCenter);
    m_percent = styledLabel({}, TypeToken::caption, view, QFont::Normal, ColorToken::secondary);
    m_percent->setObjectName(QStringLiteral("engine_setup.percent"));
    m_percent->setAlignment(Qt::AlignCenter);
    column->addWidget(m_percent);
    QVBoxLayout *rows = nullptr;
    QWidget *panel = box(view, rows);
    for (const QString &text : EngineSetupModel::progressRows()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        auto *symbol =
            new SymbolLabel(QStringLiteral("checkmark.circle.fill"), TypeToken::body, ColorToken::systemGreen, panel);
        QLabel *label = styledLabel(text, TypeToken::body, panel);
        line->addWidget(symbol);
        line->addWidget(label, 1);
        rows->addLayout(line);
        // Both lists grow together, so the same index finds a row's symbol and its text. refresh()
        // relies on this, and on the model reporting its active flags in the order of
        // progressRows().
        m_rowSymbols.append(symbol);
        m_rowTexts.append(label);
    }
    column->addWidget(panel);
    column->addStretch();
    return view;
}

// Nothing on this page is kept in a member, since its content is fixed once built; refresh() only
// decides whether the page is shown.
QWidget *EngineSetupSheet::buildReady()
{
    auto *view = new QWidget(m_views);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space400));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    column->addStretch();
    column->addWidget(
        new SymbolLabel(QStringLiteral("checkmark.circle.fill"), TypeToken::display, ColorToken::systemGreen, view), 0,
        Qt::AlignHCenter);
    QLabel *title = styledLabel(QStringLiteral("Document Engine Ready"), TypeToken::title1, view, QFont::DemiBold);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *subtitle = styledLabel(QStringLiteral("Python environment configured successfully"), TypeToken::subheadline,
                                   view, QFont::Normal, ColorToken::secondary);
    subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(subtitle);
    QVBoxLayout *rows = nullptr;
    QWidget *panel = box(view, rows);
    for (const QString &text : EngineSetupModel::readyRows()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        auto *symbol = new SymbolLabel(QStringLiteral("checkmark.circle.fill"), TypeToken::body,
                                       ColorToken::systemGreen, panel, 0.8);
        line->addWidget(symbol);
        line->addWidget(styledLabel(text, TypeToken::body, panel, QFont::Medium), 1);
        auto *tick = new SymbolLabel(QStringLiteral("checkmark"), TypeToken::body, ColorToken::systemGreen, panel, 0.6);
        line->addWidget(tick);
        rows->addLayout(line);
    }
    column->addWidget(panel);
    column->addStretch();
    return view;
}

// Only the title and the message are kept in members. The message is filled by refresh(), while
// the troubleshooting lines are fixed when the page is built.
QWidget *EngineSetupSheet::buildFailed()
{
    auto *view = new QWidget(m_views);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space400));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    column->addStretch();
    column->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), TypeToken::largeTitle,
                                      ColorToken::systemOrange, view),
                      0, Qt::AlignHCenter);
    m_failureTitle = styledLabel(QStringLiteral("Setup Failed"), TypeToken::title1, view, QFont::Bold);
    m_failureTitle->setObjectName(QStringLiteral("engine_setup.failed_title"));
    m_failureTitle->setAlignment(Qt::AlignCenter);
    column->addWidget(m_failureTitle);
    m_failure = styledLabel({}, TypeToken::subheadline, view, QFont::Normal, ColorToken::secondary);
    m_failure->setObjectName(QStringLiteral("engine_setup.failure"));
    m_failure->setAlignment(Qt::AlignCenter);
    // Selectable text lets the user copy the message, for example into a support request.
    m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The message wraps within the column, never cut short.
    m_failure->setContentsMargins(kFailureInset, 0, kFailureInset, 0);
    column->addWidget(m_failure);
    QVBoxLayout *rows = nullptr;
    QWidget *panel = box(view, rows);
    rows->addWidget(styledLabel(QStringLiteral("Troubleshooting:"), TypeToken::subheadline, panel, QFont::DemiBold));
    for (const QString &text : EngineSetupModel::troubleshootingLines()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        // Top alignment keeps the arrow beside the first line when the text next to it wraps.
        line->addWidget(
            new SymbolLabel(QStringLiteral("arrow.right"), TypeToken::caption, ColorToken::secondary, panel), 0,
            Qt::AlignTop);
        line->addWidget(styledLabel(text, TypeToken::caption, panel, QFont::Normal, ColorToken::secondary), 1);
        rows->addLayout(line);
    }
    column->addWidget(panel);
    column->addStretch();
    return view;
}

// A widget can be shown more than once, so the flag limits appear() to the first time; hiding and
// showing the sheet again does not start another check. The flag is set before the call, so a show
// event arriving during appear() cannot start it twice.
void EngineSetupSheet::showEvent(QShowEvent *event)
{
    StartupSheet::showEvent(event);
    if (!m_started) {
        m_started = true;
        m_model->appear();
    }
}

// Rewrites everything that changes from the model's current state, whatever changed, so it may be
// called at any time after construction and as often as needed.
void EngineSetupSheet::refresh()
{
    const EngineSetupModel::View view = m_model->view();
    m_views->setCurrentIndex(int(view));
    m_message->setText(m_model->message());
    // The clamp keeps an out-of-range fraction on the bar: 1.2 becomes 1000 and -0.1 becomes 0.
    // The cast drops the remainder, so 0.4567 shows as 456.
    m_bar->setValue(int(std::clamp(m_model->progress(), 0.0, 1.0) * 1000));
    m_percent->setText(m_model->percentText());
    const QList<bool> active = m_model->progressRowsActive();
    // The loop runs over the labels, so the model must supply at least one flag for each of them.
    for (qsizetype row = 0; row < m_rowTexts.size(); ++row) {
        m_rowSymbols[row]->setSymbol(QStringLiteral("checkmark.circle.fill"),
                                     active[row] ? ColorToken::systemGreen : ColorToken::secondary,
                                     active[row] ? 1.0 : 0.5);
        TextStyles::followForeground(m_rowTexts[row], active[row] ? ColorToken::primary : ColorToken::secondary);
    }
    m_failure->setText(m_model->failureMessage());
    // The footer follows the view: two buttons after a failure, the disabled waiting button during
    // progress, and Continue when ready. Continue is the default button only while it is visible.
    m_retry->setVisible(view == EngineSetupModel::View::failed);
    m_continueAnyway->setVisible(view == EngineSetupModel::View::failed);
    m_wait->setVisible(view == EngineSetupModel::View::inProgress);
    m_continue->setVisible(view == EngineSetupModel::View::ready);
    m_continue->setDefault(view == EngineSetupModel::View::ready);
    const bool turning = m_model->isInstalling() && !m_screen.motion.reduceMotion();
    // The timer is touched only when the state flips. Starting a running QTimer restarts its
    // interval, so refreshes arriving faster than every 66 ms would otherwise keep it from ever
    // firing.
    if (turning && !m_turn->isActive())
        m_turn->start();
    else if (!turning && m_turn->isActive()) {
        m_turn->stop();
        // The label still holds the last turned picture, so the symbol is set again to bring it
        // upright. The angle is not reset, and a later turn goes on from it.
        m_turning->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"), ColorToken::accent);
    }
}
