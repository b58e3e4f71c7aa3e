#include "ui/workspace/ScreeningResultsSheet.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/BannerSeverity.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/design/TintedBanner.h"
#include "ui/screen/ApplicationQuitWatch.h"
#include "ui/workspace/model/ScreeningResultsSheetModel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QLabel *sheetLabel(const QString &text, TypeToken type, QWidget *parent, bool secondary = false,
                   QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(DesignTokens::font(type, parent->font(), weight));
    if (secondary)
        TextStyles::setForeground(label, DesignTokens::color(ColorToken::secondary));
    return label;
}

// A caption line behind a small symbol.
QWidget *symbolLine(const QString &symbol, const QString &text, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *icon = new QLabel(line);
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::caption, line->font())).height();
    icon->setPixmap(SymbolIcons::tintedPixmap(symbol, extent, DesignTokens::color(ColorToken::secondary),
                                              line->devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(sheetLabel(text, TypeToken::caption, line, true), 1);
    return line;
}

StatusBadge::Kind badgeKind(ScreeningOutcome outcome)
{
    switch (outcome) {
    case ScreeningOutcome::clear:
        break;
    case ScreeningOutcome::possibleMatch:
        return StatusBadge::Kind::warning;
    case ScreeningOutcome::match:
        return StatusBadge::Kind::error;
    }
    return StatusBadge::Kind::success;
}

TintedBannerContent outcomeBanner(const ScreeningResultsSheetModel::Banner &banner)
{
    TintedBannerContent content;
    content.message = banner.message;
    content.detail = banner.detail;
    switch (banner.outcome) {
    case ScreeningOutcome::clear:
        content.severity = BannerSeverity::info;
        content.icon = u"checkmark.shield.fill"_s;
        content.tintOverride = DesignTokens::color(ColorToken::systemGreen);
        break;
    case ScreeningOutcome::possibleMatch:
        content.severity = BannerSeverity::warning;
        content.icon = u"questionmark.shield.fill"_s;
        break;
    case ScreeningOutcome::match:
        content.severity = BannerSeverity::error;
        content.icon = u"exclamationmark.shield.fill"_s;
        break;
    }
    return content;
}

QWidget *hitRow(const ScreeningResultsSheetModel::Row &hit, QWidget *parent)
{
    auto *row = new RoundedPanel({.fill = ColorToken::controlBackground, .fillOpacity = 1}, parent);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space025));

    auto *header = new QHBoxLayout();
    header->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    header->addWidget(sheetLabel(hit.name, TypeToken::subheadline, row, false, QFont::Medium), 1);
    if (hit.score) {
        auto *score = sheetLabel(*hit.score, TypeToken::caption, row, true);
        score->setWordWrap(false);
        QFont digits = score->font();
        digits.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        score->setFont(digits);
        header->addWidget(score, 0, Qt::AlignTop);
    }
    auto *label = sheetLabel(hit.exact ? u"Exact"_s : u"Partial"_s, TypeToken::caption, row, false, QFont::Medium);
    label->setWordWrap(false);
    TextStyles::setForeground(label, DesignTokens::color(hit.exact ? ColorToken::systemRed : ColorToken::systemOrange));
    header->addWidget(label, 0, Qt::AlignTop);
    column->addLayout(header);
    for (const QString &line : hit.lines)
        column->addWidget(sheetLabel(line, TypeToken::caption, row, true));
    if (hit.more)
        column->addWidget(sheetLabel(*hit.more, TypeToken::caption, row, true));
    return row;
}

void addSection(QVBoxLayout *column, const ScreeningResultsSheetModel::Section &section, QWidget *parent)
{
    column->addSpacing(DesignTokens::spacing(SpaceToken::space025));
    column->addWidget(sheetLabel(section.heading, TypeToken::caption, parent, true, QFont::Medium));
    for (const ScreeningResultsSheetModel::Row &hit : section.rows)
        column->addWidget(hitRow(hit, parent));
    if (section.more)
        column->addWidget(sheetLabel(*section.more, TypeToken::caption, parent, true));
}

QWidget *partyCard(const ScreeningResultsSheetModel::Card &card, QWidget *parent)
{
    auto *frame = new RoundedPanel({.fill = ColorToken::canvasBackground,
                                    .fillOpacity = 1,
                                    .outline = ColorToken::primary,
                                    .outlineOpacity = 0.06,
                                    .radius = RadiusToken::medium},
                                   parent);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *header = new QHBoxLayout();
    header->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    header->addWidget(sheetLabel(card.partyName, TypeToken::headline, frame), 1);
    header->addWidget(new StatusBadge({badgeKind(card.sanctions.outcome), card.sanctions.text}, frame), 0,
                      Qt::AlignTop);
    header->addWidget(new StatusBadge({badgeKind(card.pep.outcome), card.pep.text}, frame), 0, Qt::AlignTop);
    column->addLayout(header);

    if (card.noMatches)
        column->addWidget(symbolLine(u"checkmark.circle"_s, u"No matches on either list."_s, frame));
    if (card.sanctionsSection)
        addSection(column, *card.sanctionsSection, frame);
    if (card.pepSection)
        addSection(column, *card.pepSection, frame);
    return frame;
}

} // namespace

ScreeningResultsSheet::ScreeningResultsSheet(ScreeningResultsSheetModel *model, TestControlRegistry *registry,
                                             QWidget *parent, std::function<void()> quitApplication)
    : QDialog(parent), m_model(model), m_quitWatch(new ApplicationQuitWatch(std::move(quitApplication), this))
{
    m_model->setParent(this);
    setObjectName(u"matter.screening.sheet"_s);
    setWindowTitle(u"PEP & Sanctions Screening"_s);
    setWindowModality(Qt::WindowModal);
    const QSize smallest = DesignTokens::sheetSize(SheetSizeToken::screeningResults);
    setFixedWidth(smallest.width());
    setMinimumHeight(smallest.height());
    resize(DesignTokens::sheetSize(SheetSizeToken::screeningResultsOpening));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(
        DesignTokens::margins(SpaceToken::space200, SpaceToken::space200, SpaceToken::space200, SpaceToken::space0));
    headerColumn->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    headerColumn->addWidget(
        sheetLabel(u"PEP & Sanctions Screening"_s, TypeToken::title3, header, false, QFont::DemiBold));
    headerColumn->addWidget(sheetLabel(m_model->summary(), TypeToken::caption, header, true));
    column->addWidget(header);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(makeBody());
    // The results hold no control: the keyboard scrolls them from this stop.
    scroll->setAccessibleName(u"Screening results"_s);
    TestRegisteredModifier::attach(scroll, u"matter.screening.results"_s, TestControlKind::sheet, {}, registry);
    column->addWidget(scroll, 1);

    column->addWidget(horizontalDivider(this));
    column->addWidget(makeFooter(registry));

    connect(m_model, &ScreeningResultsSheetModel::operatorNameChanged, this, &ScreeningResultsSheet::refreshButtons);
    connect(m_model, &ScreeningResultsSheetModel::isConfirmingChanged, this, &ScreeningResultsSheet::refreshButtons);
    connect(m_model, &ScreeningResultsSheetModel::isConfirmingChanged, this, &ScreeningResultsSheet::finishHeldClose);
    refreshButtons();
}

ScreeningResultsSheet::~ScreeningResultsSheet() = default;

QWidget *ScreeningResultsSheet::makeBody()
{
    auto *body = new QWidget();
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space150));

    column->addWidget(new TintedBanner(outcomeBanner(m_model->banner()), QString(), nullptr, body));
    if (const std::optional<QString> stale = m_model->staleBanner()) {
        TintedBannerContent content;
        content.severity = BannerSeverity::warning;
        content.message = *stale;
        column->addWidget(new TintedBanner(content, QString(), nullptr, body));
    }
    if (const std::optional<QString> cache = m_model->cacheLine())
        column->addWidget(symbolLine(u"internaldrive"_s, *cache, body));
    column->addWidget(sheetLabel(ScreeningResultsSheetModel::coverageNote(), TypeToken::caption, body, true));
    for (const ScreeningResultsSheetModel::Card &card : m_model->cards())
        column->addWidget(partyCard(card, body));
    column->addStretch(1);
    return body;
}

QWidget *ScreeningResultsSheet::makeFooter(TestControlRegistry *registry)
{
    auto *footer = new QWidget(this);
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *operatorRow = new QHBoxLayout();
    operatorRow->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    operatorRow->addWidget(sheetLabel(u"Operator"_s, TypeToken::caption, footer, false, QFont::Medium));
    m_operator = new QLineEdit(m_model->operatorName(), footer);
    m_operator->setPlaceholderText(u"Name of the person recording this check"_s);
    operatorRow->addWidget(m_operator, 1);
    column->addLayout(operatorRow);
    connect(m_operator, &QLineEdit::textEdited, m_model, &ScreeningResultsSheetModel::setOperatorName);
    TestRegisteredModifier::attach(
        m_operator, u"matter.screening.operator_field"_s, TestControlKind::textField, [] {}, registry);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    buttons->addStretch(1);
    m_cancel = new QPushButton(u"Cancel"_s, footer);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, m_model, &ScreeningResultsSheetModel::cancel);
    ScreeningResultsSheetModel *const model = m_model;
    TestRegisteredModifier::attach(
        m_cancel, u"matter.screening.cancel"_s, TestControlKind::button, [model] { model->cancel(); }, registry);

    if (m_model->offersReviewed()) {
        m_reviewed = new QPushButton(u"Reviewed — No True Match"_s, footer);
        m_reviewed->setAutoDefault(false);
        buttons->addWidget(m_reviewed);
        const auto reviewed = [model] { model->confirm(ScreeningDisposition::reviewedNoTrueMatch); };
        connect(m_reviewed, &QPushButton::clicked, m_model, reviewed);
        TestRegisteredModifier::attach(m_reviewed, u"matter.screening.reviewed_no_match"_s, TestControlKind::button,
                                       reviewed, registry);
    }

    m_confirm = new QPushButton(TextStyles::asWritten(u"Confirm & Record"_s), footer);
    m_confirm->setDefault(true);
    auto *confirmInside = new QHBoxLayout(m_confirm);
    confirmInside->setContentsMargins(0, 0, 0, 0);
    m_confirmSpinner = new BusySpinner(QFontMetrics(m_confirm->font()).height(), m_confirm);
    confirmInside->addWidget(m_confirmSpinner, 0, Qt::AlignCenter);
    m_confirmSpinner->hide();
    buttons->addWidget(m_confirm);
    const auto recorded = [model] { model->confirm(ScreeningDisposition::recorded); };
    connect(m_confirm, &QPushButton::clicked, m_model, recorded);
    TestRegisteredModifier::attach(m_confirm, u"matter.screening.confirm"_s, TestControlKind::button, recorded,
                                   registry);
    column->addLayout(buttons);
    return footer;
}

void ScreeningResultsSheet::refreshButtons()
{
    const bool confirming = m_model->isConfirming();
    m_cancel->setEnabled(!confirming);
    if (m_reviewed)
        m_reviewed->setEnabled(m_model->canDecide());
    m_confirm->setEnabled(m_model->canDecide());
    // The spinner stands in for the title while a decision is being recorded.
    m_confirm->setText(confirming ? QString() : TextStyles::asWritten(u"Confirm & Record"_s));
    m_confirmSpinner->setVisible(confirming);
}

void ScreeningResultsSheet::reject()
{
    // Escape is Cancel's shortcut: the owner closes the sheet.
    m_model->cancel();
}

void ScreeningResultsSheet::closeEvent(QCloseEvent *event)
{
    if (!m_model->isConfirming()) {
        QDialog::closeEvent(event);
        return;
    }
    // Refused for now, which stops a quit too: the record is short, and cut off it would leave the
    // evidence on disk without its check.
    event->ignore();
    if (!m_quitWatch->isQuitting()) {
        m_closeHeld = true;
        return;
    }
    // The quit goes on once the record has finished, even when the owner has taken the sheet away by
    // then; coming again, it closes the sheet as any quit does.
    if (!std::exchange(m_quitHeld, true))
        whenFinished(QCoreApplication::instance(), m_model->recording(),
                     [quit = m_quitWatch->resumption()](const QFuture<void> &) { quit(); });
}

void ScreeningResultsSheet::finishHeldClose()
{
    if (m_model->isConfirming())
        return;
    m_quitHeld = false;
    if (std::exchange(m_closeHeld, false))
        close();
}
