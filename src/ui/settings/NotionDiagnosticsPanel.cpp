/*
 * Shows the outcome of the Notion connection checks and starts a new run. The constructor builds
 * the widgets once; after that the model's changed() signal leads to refresh(), which reads the
 * model again and rewrites the rows, so no result is kept here. A click goes the other way,
 * straight to the model's run(). Labels, row ids, details and checks are separate lists tied
 * together by position alone, and m_lines has to be filled before the first refresh().
 */
#include "ui/settings/NotionDiagnosticsPanel.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/screen/ScreenContext.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SymbolText.h"
#include "ui/settings/TintedStrip.h"
#include "ui/settings/model/NotionDiagnosticsModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The running state has no symbol because refresh() shows it through setWorking() and does not
// call this function for it. The last return covers a value outside the enumerators.
QString symbolOf(DiagnosticCheck::Kind kind)
{
    switch (kind) {
    case DiagnosticCheck::Kind::notChecked:
        return QStringLiteral("minus.circle");
    case DiagnosticCheck::Kind::checking:
        return {};
    case DiagnosticCheck::Kind::success:
        return QStringLiteral("checkmark.circle.fill");
    case DiagnosticCheck::Kind::warning:
        return QStringLiteral("exclamationmark.triangle.fill");
    case DiagnosticCheck::Kind::failure:
        return QStringLiteral("xmark.circle.fill");
    }
    return {};
}

// Both states without a verdict, not yet checked and still checking, leave the switch and share
// the secondary colour.
ColorToken colorOf(DiagnosticCheck::Kind kind)
{
    switch (kind) {
    case DiagnosticCheck::Kind::success:
        return ColorToken::systemGreen;
    case DiagnosticCheck::Kind::warning:
        return ColorToken::systemOrange;
    case DiagnosticCheck::Kind::failure:
        return ColorToken::systemRed;
    case DiagnosticCheck::Kind::notChecked:
    case DiagnosticCheck::Kind::checking:
        break;
    }
    return ColorToken::secondary;
}

// Same order as the labels in the constructor and the two arrays in refresh(). Position 1, for
// example, is "Clients Database", clientsDetail() and clientsDatabase(), so a new row needs an
// entry at the same place in all four.
constexpr const char *kRowIds[] = {"notion_diag.authentication", "notion_diag.clients", "notion_diag.matters",
                                   "notion_diag.schema"};
} // namespace

NotionDiagnosticsPanel::NotionDiagnosticsPanel(NotionDiagnosticsModel &model, const ScreenContext &screen,
                                               QWidget *parent)
    : QWidget(parent), m_model(model), m_test(new QPushButton(QStringLiteral("Test Connection"), this)),
      m_rows(new TintedStrip(ColorToken::secondary, this)), m_hint(new QWidget(this)),
      m_lastRun(SettingsForm::caption({}, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Connection Diagnostics"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(DesignTokens::font(TypeToken::headline, font()));
    header->addWidget(title);
    header->addStretch();
    m_test->setIcon(SymbolIcons::icon(QStringLiteral("arrow.clockwise")));
    // The registered action and the click connection below are separate routes that both end in
    // run().
    TestRegisteredModifier::attach(
        m_test, QStringLiteral("notion_diag.test_connection"), TestControlKind::button,
        [model = &model] { model->run(); }, &screen.controls);
    m_test->setAccessibleName(m_test->text());
    connect(m_test, &QPushButton::clicked, &model, &NotionDiagnosticsModel::run);
    header->addWidget(m_test);
    column->addLayout(header);

    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    rows->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    const QStringList labels{QStringLiteral("Authentication"), QStringLiteral("Clients Database"),
                             QStringLiteral("Matters Database"), QStringLiteral("Schema Validation")};
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto *line = new QHBoxLayout;
        line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        auto *label = new QLabel(labels.at(i), m_rows);
        label->setTextFormat(Qt::PlainText);
        // Every row is a layout of its own, with no shared grid column. The common minimum width
        // lines the statuses up: at 7 pixels a character it is 140, enough for the 17 characters
        // of "Schema Validation".
        label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 20);
        auto *status = new SymbolText(TypeToken::caption, m_rows);
        auto *detail = SettingsForm::caption({}, m_rows);
        status->text()->setTextInteractionFlags(Qt::TextSelectableByMouse);
        TestRegisteredModifier::attach(status->text(), QLatin1String(kRowIds[i]), TestControlKind::button, {},
                                       &screen.controls);
        line->addWidget(label);
        line->addWidget(status);
        // The detail takes the spare width, so the status stays next to its label.
        line->addWidget(detail, 1);
        rows->addLayout(line);
        m_lines.append(Row{status, detail});
    }
    column->addWidget(m_rows);
    column->addWidget(m_lastRun);

    auto *hint = new QHBoxLayout(m_hint);
    hint->setContentsMargins(0, 0, 0, 0);
    auto *hintText = new SymbolText(TypeToken::caption, m_hint);
    hintText->setContent(QStringLiteral("info.circle"),
                         QStringLiteral("Configure token and database IDs above to run diagnostics"),
                         ColorToken::secondary);
    hint->addWidget(hintText);
    column->addWidget(m_hint);

    // The signal reports later changes only, so the first state is drawn by hand, once the rows
    // exist.
    connect(&model, &NotionDiagnosticsModel::changed, this, &NotionDiagnosticsPanel::refresh);
    refresh();
}

NotionDiagnosticsPanel::~NotionDiagnosticsPanel() = default;

void NotionDiagnosticsPanel::refresh()
{
    m_test->setEnabled(m_model.canRun());
    m_test->setIcon(m_model.isRunning() ? QIcon() : SymbolIcons::icon(QStringLiteral("arrow.clockwise")));
    // The rows and the hint exclude each other: exactly one of them is meant to show, depending on
    // isConfigured().
    m_rows->setVisible(m_model.isConfigured());
    m_hint->setVisible(!m_model.isConfigured());
    // Authentication has no detail, but its empty entry keeps the other three at the index of
    // their row.
    const std::optional<QString> details[] = {std::nullopt, m_model.clientsDetail(), m_model.mattersDetail(),
                                              m_model.schemaWarning()};
    const DiagnosticCheck *checks[] = {&m_model.authentication(), &m_model.clientsDatabase(),
                                       &m_model.mattersDatabase(), &m_model.schema()};
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const DiagnosticCheck &check = *checks[i];
        // A detail of "42" becomes "(42)". Without one the string is empty, which also hides the
        // detail label below.
        const QString detail = details[i] ? QLatin1Char('(') + *details[i] + QLatin1Char(')') : QString();
        // The row reads as one line: its status, then its detail.
        const QString status = check.statusText();
        if (check.kind == DiagnosticCheck::Kind::checking)
            m_lines[i].status->setWorking(status);
        else
            m_lines[i].status->setContent(symbolOf(check.kind), status, colorOf(check.kind));
        // The detail sits in a separate label, so it is repeated as the description of the status
        // for readers of that one control.
        m_lines[i].status->text()->setAccessibleDescription(detail);
        m_lines[i].detail->setText(detail);
        m_lines[i].detail->setVisible(!detail.isEmpty());
    }
    const std::optional<QDateTime> &last = m_model.lastRunTime();
    m_lastRun->setVisible(last.has_value());
    // Only the time of day is shown, without a date, after conversion to local time: 14:05 UTC
    // reads as 16:05 at two hours ahead.
    if (last)
        m_lastRun->setText(QStringLiteral("Last checked at ")
                           + QLocale().toString(last->toLocalTime().time(), QLocale::ShortFormat));
}
