/*
 * Draws the model's processing times and sends clicks back to it. The header, spinner and chevron
 * are made once in the constructor; everything under them lives in m_content, which rebuild()
 * throws away and makes again when the model reports new feeds. Expansion is kept in the model
 * alone: a header click asks the model to toggle, and followExpansion() redraws the arrow and
 * shows or hides m_content when the model signals the change. rebuild() ends in followExpansion(),
 * so new content takes up the current state.
 */
#include "ui/home/ProcessingTimesCard.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/home/DashboardParts.h"
#include "ui/home/model/ProcessingTimesModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTransform>
#include <QVBoxLayout>

// The spinner and the chevron are children of m_header, so m_header has to stay declared before
// them in the class. The first rebuild() comes last because it uses the layout, spinner and
// chevron set up here, and it gives m_content its first value.
ProcessingTimesCard::ProcessingTimesCard(ProcessingTimesModel &model, TestControlRegistry *controls, QWidget *parent)
    : QFrame(parent), m_model(model), m_controls(controls), m_header(new DashboardRowButton(this)),
      m_spinner(new BusySpinner(fontMetrics().height(), m_header)), m_chevron(new QLabel(m_header)),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("dashboard.processingTimes"));
    m_layout->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    m_layout->setSpacing(DesignTokens::spacing(SpaceToken::space150));

    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    headerRow->addWidget(new SectionHeader(QStringLiteral("NSW Processing Times"), QStringLiteral("scroll"), m_header));
    headerRow->addStretch(1);
    headerRow->addWidget(m_spinner);
    headerRow->addWidget(m_chevron);
    // The test control clicks the real button, so it passes the same m_collapsible check as a
    // user's click.
    TestRegisteredModifier::attach(
        m_header, QStringLiteral("dashboard.processing_times.toggle"), TestControlKind::button,
        [header = m_header] { header->click(); }, controls);
    m_layout->addWidget(m_header);
    // The click changes no widget here; the card reacts to expandedChanged, so a toggle made
    // elsewhere on the model looks the same.
    connect(m_header, &QAbstractButton::clicked, &model, [this] {
        if (m_collapsible)
            m_model.toggleExpanded();
    });

    // New feeds need new rows, whereas a change of expansion only shows or hides the rows already
    // built.
    connect(&model, &ProcessingTimesModel::feedsChanged, this, &ProcessingTimesCard::rebuild);
    connect(&model, &ProcessingTimesModel::expandedChanged, this, &ProcessingTimesCard::followExpansion);
    rebuild();
}

ProcessingTimesCard::~ProcessingTimesCard() = default;

// Needs m_content, so it may run only once rebuild() has made it.
void ProcessingTimesCard::followExpansion()
{
    const bool expanded = m_model.expanded();
    // Two thirds of the text height, multiplied before the integer division: a height of 17 gives
    // 34 / 3 = 11, while 2 / 3 worked out first would give 0.
    QPixmap arrow = SymbolIcons::tintedPixmap(QStringLiteral("chevron.right"), fontMetrics().height() * 2 / 3,
                                              DesignTokens::color(ColorToken::secondary), devicePixelRatioF());
    // A quarter turn clockwise makes the right-pointing chevron point down.
    if (expanded)
        arrow = arrow.transformed(QTransform().rotate(90));
    m_chevron->setPixmap(arrow);
    m_header->setToolTip(!m_collapsible ? QString()
                             : expanded ? QStringLiteral("Hide processing times")
                                        : QStringLiteral("Show processing times"));
    m_header->setAccessibleName(QStringLiteral("NSW Processing Times"));
    m_content->setVisible(expanded);
}

void ProcessingTimesCard::setCollapsible(bool collapsible)
{
    m_collapsible = collapsible;
    m_chevron->setVisible(collapsible);
    // A heading that does nothing when clicked is also taken out of the keyboard's tab order.
    m_header->setFocusPolicy(collapsible ? Qt::StrongFocus : Qt::NoFocus);
    // The tooltip depends on m_collapsible too, so it is set again here.
    followExpansion();
}

// Returns a button that is neither connected nor in a layout; the caller does both. The symbol and
// the label are made as children of the row and go with it, and the stretch keeps them at the
// left.
DashboardRowButton *ProcessingTimesCard::linkRow(const QString &symbol, const QString &text, const QString &toolTip,
                                                 QWidget *parent) const
{
    auto *row = new DashboardRowButton(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    line->addWidget(DashboardParts::symbol(symbol, ColorToken::secondary, row));
    line->addWidget(DashboardParts::label(text, DesignTokens::font(TypeToken::caption, font(), QFont::DemiBold),
                                          DashboardParts::Ink{ColorToken::primary}, row));
    line->addStretch(1);
    row->setToolTip(toolTip);
    return row;
}

void ProcessingTimesCard::rebuild()
{
    m_spinner->setVisible(m_model.loading());
    // deleteLater() leaves the old widget alive until control is back in the event loop, so it is
    // hidden first; otherwise old and new figures would both take up room in m_layout until then.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto *stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    const QFont caption = DesignTokens::font(TypeToken::caption, font());
    const DashboardParts::Ink primary{ColorToken::primary};
    const DashboardParts::Ink secondary{ColorToken::secondary};
    const QFont mono = DesignTokens::monospacedFont(TypeToken::caption, font());
    // Lets the test actions below capture the model by value instead of the card.
    ProcessingTimesModel *model = &m_model;

    // The failure line does not replace the figures: whatever court or registry data the model
    // still has is listed below it.
    if (m_model.failed()) {
        QLabel *failure = DashboardParts::label(QString::fromUtf8(kFailureText), caption, secondary, m_content);
        failure->setObjectName(QStringLiteral("failure"));
        stack->addWidget(failure);
    }
    if (m_model.hasCourt()) {
        DashboardRowButton *link =
            linkRow(QStringLiteral("building.columns"), QStringLiteral("Supreme Court — Probate"),
                    QStringLiteral("Open NSW Supreme Court wills & probate page"), m_content);
        TestRegisteredModifier::attach(
            link, QStringLiteral("dashboard.open_probate_times"), TestControlKind::button,
            [model] { model->openProbateTimes(); }, m_controls);
        connect(link, &QAbstractButton::clicked, model, &ProcessingTimesModel::openProbateTimes);
        stack->addWidget(link);
        if (const QString week = m_model.processingWeekText(); !week.isEmpty())
            stack->addWidget(DashboardParts::label(week, caption, secondary, m_content));
        bool first = true;
        // Later rows add their type to the identifier: types A, B and C register as
        // "dashboard.probate_times.row", "….row.B" and "….row.C". The types after the first must
        // therefore differ from one another for each row to be found.
        for (const ProcessingTimesModel::Line &line : m_model.courtLines()) {
            auto *row = new QHBoxLayout;
            // The type and the figures use different fonts, so they are aligned on the baseline to
            // read as one line.
            row->addWidget(DashboardParts::label(line.type, caption, primary, m_content), 0, Qt::AlignBaseline);
            row->addStretch(1);
            QLabel *figures = DashboardParts::label(line.figures, mono, secondary, m_content);
            // The rows can be read by automated runs, the first by the bare identifier.
            TestRegisteredModifier::attach(figures,
                                           first ? QStringLiteral("dashboard.probate_times.row")
                                                 : QStringLiteral("dashboard.probate_times.row.") + line.type,
                                           TestControlKind::action, {}, m_controls);
            first = false;
            row->addWidget(figures, 0, Qt::AlignBaseline);
            stack->addLayout(row);
        }
    }
    if (m_model.hasLandRegistry()) {
        // The divider separates two sections; with the registry alone there is nothing above to
        // divide from.
        if (m_model.hasCourt())
            stack->addWidget(horizontalDivider(m_content));
        DashboardRowButton *link =
            linkRow(QStringLiteral("doc.richtext"), QStringLiteral("NSW LRS — Conveyancing"),
                    QStringLiteral("Open NSW LRS current registration progress page"), m_content);
        TestRegisteredModifier::attach(
            link, QStringLiteral("dashboard.open_lrs_times"), TestControlKind::button,
            [model] { model->openLandRegistryTimes(); }, m_controls);
        connect(link, &QAbstractButton::clicked, model, &ProcessingTimesModel::openLandRegistryTimes);
        stack->addWidget(link);
        for (const ProcessingTimesModel::Line &line : m_model.landRegistryLines()) {
            auto *row = new QHBoxLayout;
            row->addWidget(DashboardParts::label(line.type, caption, primary, m_content));
            row->addStretch(1);
            row->addWidget(DashboardParts::label(line.figures, mono, secondary, m_content));
            // The lag is optional; a line without one ends with its figures.
            if (line.lag)
                row->addWidget(DashboardParts::label(*line.lag, mono, secondary, m_content));
            stack->addLayout(row);
        }
    }
    if (const std::optional<QString> footer = m_model.footerText()) {
        QLabel *age = DashboardParts::label(*footer, caption, secondary, m_content);
        age->setObjectName(QStringLiteral("updated"));
        stack->addWidget(age);
    }
    // The new content is placed first and then given its visibility. Without the call to
    // followExpansion(), a rebuild while collapsed would bring the figures back on show.
    m_layout->addWidget(m_content);
    followExpansion();
}

// The base class is not called, so the card's own surface comes from paintCard alone; the child
// widgets paint over it.
void ProcessingTimesCard::paintEvent(QPaintEvent *)
{
    DashboardParts::paintCard(*this);
}
