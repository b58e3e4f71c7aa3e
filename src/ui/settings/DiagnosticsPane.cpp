/*
 * Builds a form once and then keeps it in step with its model. The constructor lays out the
 * widgets, hands button clicks to the model and connects the model's changed signal to
 * showState(), which copies the whole state into the widgets without creating or deleting any.
 * Showing the pane asks the model to refresh. Actions flow from the buttons to the model, and
 * results come back only through that signal.
 */
#include "ui/settings/DiagnosticsPane.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/settings/SettingsErrorText.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SymbolText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The hint is both tooltip and accessible description, so a screen reader gets what the mouse user
// sees. Auto-default is off because a push button in a dialog could otherwise be triggered by
// Return pressed in another control.
QPushButton *actionButton(const QString &text, const QString &symbol, const QString &hint, QWidget *parent)
{
    auto *button = new QPushButton(SymbolIcons::icon(symbol), text, parent);
    button->setAutoDefault(false);
    button->setAccessibleName(text);
    button->setAccessibleDescription(hint);
    button->setToolTip(hint);
    return button;
}
} // namespace

DiagnosticsPane::DiagnosticsPane(DiagnosticsPaneModel *model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_export(nullptr), m_spinner(nullptr), m_success(nullptr), m_error(nullptr),
      m_errorText(nullptr)
{
    // The model becomes a child of the pane and is destroyed with it, so callers must not delete
    // it or share it with a longer-lived owner.
    model->setParent(this);
    setObjectName(QStringLiteral("prefs.pane.diagnostics"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *form = new SettingsForm(screen, this);
    column->addWidget(form);

    form->addTitle(QStringLiteral("Diagnostics"), QStringLiteral("Local logs and system reports"));

    form->addSection(QStringLiteral("Status"));
    // A row is made for each label the model can report, whether or not it has a value now. The
    // map keeps the row and its value label, so showState() only has to hide, show and fill them.
    for (const QString &label : DiagnosticsPaneModel::statusLabels()) {
        auto *value = new QLabel(this);
        // The values come from the model at run time, so they are shown as written and never
        // parsed as rich text.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        TextStyles::setForeground(value, DesignTokens::color(ColorToken::secondary));
        m_status.insert(label, {form->addValueRow(label, value), value});
    }

    form->addSection(QStringLiteral("Support Bundle"));
    auto *buttons = new QWidget(form);
    auto *buttonLine = SettingsForm::line(SpaceToken::space100);
    buttons->setLayout(buttonLine);
    m_export = actionButton(QStringLiteral("Export Diagnostics"), QStringLiteral("square.and.arrow.up"),
                            QStringLiteral("Creates a local ZIP containing logs and retained system reports"), buttons);
    QPushButton *openLogs = actionButton(QStringLiteral("Open Logs Folder"), QStringLiteral("folder"),
                                         QStringLiteral("Opens the local diagnostics log folder in Files"), buttons);
    m_spinner = new BusySpinner(fontMetrics().height(), buttons);
    m_spinner->setObjectName(QStringLiteral("prefs.diagnostics.exporting"));
    m_spinner->setAccessibleName(QStringLiteral("Exporting diagnostics"));
    buttonLine->addWidget(m_export, 0, Qt::AlignVCenter);
    buttonLine->addWidget(openLogs, 0, Qt::AlignVCenter);
    buttonLine->addWidget(m_spinner, 0, Qt::AlignVCenter);
    buttonLine->addStretch();
    form->addWidget(buttons);
    // The registered action and the clicked signal connected below both end in the same model
    // method, so a change to what a button does belongs in the model.
    TestRegisteredModifier::attach(
        m_export, QLatin1String(kExportId), TestControlKind::button, [model] { model->exportDiagnostics(); },
        &screen.controls);
    TestRegisteredModifier::attach(
        openLogs, QLatin1String(kOpenLogsId), TestControlKind::button, [model] { model->openLogsFolder(); },
        &screen.controls);
    connect(m_export, &QPushButton::clicked, model, &DiagnosticsPaneModel::exportDiagnostics);
    connect(openLogs, &QPushButton::clicked, model, &DiagnosticsPaneModel::openLogsFolder);

    auto *notice = new SymbolText(TypeToken::callout, form);
    notice->setContent(QStringLiteral("lock.fill"),
                       QStringLiteral("Logs stay on this computer unless you export them. An exported bundle may "
                                      "contain client names, matter numbers, document names, and file paths."),
                       ColorToken::systemOrange);
    TextStyles::setForeground(notice->text(), DesignTokens::color(ColorToken::primary));
    form->addWidget(notice);

    m_success = new SymbolText(TypeToken::body, form);
    // The inner text label is registered, not the whole widget with its symbol, so the control
    // stands for the message itself. The error headline below is handled the same way.
    TestRegisteredModifier::attach(m_success->text(), QStringLiteral("prefs.diagnostics.success"),
                                   TestControlKind::action, {}, &screen.controls);
    form->addWidget(m_success);

    // The icon and the error text share one container, so a single setVisible() in showState()
    // hides them together.
    m_error = new QWidget(form);
    auto *errorLine = SettingsForm::line(SpaceToken::space050);
    m_error->setLayout(errorLine);
    auto *errorIcon = new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), TypeToken::body,
                                      ColorToken::systemRed, m_error);
    errorLine->addWidget(errorIcon, 0, Qt::AlignTop);
    m_errorText = new SettingsErrorText(m_error);
    errorLine->addWidget(m_errorText, 1);
    TestRegisteredModifier::attach(m_errorText->headline(), QStringLiteral("prefs.diagnostics.error"),
                                   TestControlKind::action, {}, &screen.controls);
    form->addWidget(m_error);

    form->addSection(QStringLiteral("Retention"));
    form->addCaption(QStringLiteral("Application and Python logs rotate at 10 MB with five archives. Vellox Devoz "
                                    "keeps the latest 30 crash and hang reports and 14 daily metric reports."));
    form->finish();

    // The signal reports only later changes, so the first state is shown by a direct call. It
    // comes last because showState() uses the widgets made above.
    connect(model, &DiagnosticsPaneModel::changed, this, &DiagnosticsPane::showState);
    showState();
}

DiagnosticsPane::~DiagnosticsPane() = default;

QLabel *DiagnosticsPane::statusValue(const QString &label) const
{
    // An unknown label yields a default StatusLine with a null row, hence the first check.
    // isHidden() tells whether the row itself was hidden, whereas isVisible() would also be false
    // for each row while the pane is not on screen.
    const StatusLine line = m_status.value(label);
    return line.row && !line.row->isHidden() ? line.value : nullptr;
}

void DiagnosticsPane::showState()
{
    // The loop runs over the rows built, not over those reported, so that a row the model no
    // longer reports is hidden. If three labels were built and the model reports only the second,
    // the first and third are hidden and the second gets its value.
    const QList<DiagnosticsPaneModel::StatusRow> rows = m_model->statusRows();
    for (auto line = m_status.cbegin(); line != m_status.cend(); ++line) {
        const auto shown =
            std::find_if(rows.cbegin(), rows.cend(),
                         [&line](const DiagnosticsPaneModel::StatusRow &row) { return row.label == line.key(); });
        line->row->setHidden(shown == rows.cend());
        if (shown != rows.cend())
            line->value->setText(shown->value);
    }
    const bool exporting = m_model->isExporting();
    // Export is disabled while one is running, which keeps a second click from starting another;
    // the spinner shows for exactly that time.
    m_export->setEnabled(!exporting);
    m_spinner->setVisible(exporting);
    const std::optional<QString> &success = m_model->successMessage();
    // An absent message becomes an empty text, so no old outcome stays in the widget while it is
    // hidden.
    m_success->setContent(QStringLiteral("checkmark.circle.fill"), success.value_or(QString()),
                          ColorToken::systemGreen);
    m_success->setVisible(success.has_value());
    m_errorText->setError(m_model->errorMessage());
    m_error->setVisible(m_model->errorMessage().has_value());
}

void DiagnosticsPane::showEvent(QShowEvent *event)
{
    // The base class handles the event before the model is asked to refresh. The labels are not
    // touched here: they are updated when the model emits changed().
    QWidget::showEvent(event);
    m_model->refresh();
}
