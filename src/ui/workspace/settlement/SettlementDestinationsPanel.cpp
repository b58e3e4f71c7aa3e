#include "ui/workspace/settlement/SettlementDestinationsPanel.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterViewError.h"
#include "ui/workspace/model/OpenMatter.h"
#include "ui/workspace/settlement/SettlementControls.h"
#include "ui/workspace/settlement/SettlementDisplay.h"
#include "ui/workspace/settlement/SettlementFieldChrome.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

int captionExtent(const QWidget *widget)
{
    return QFontMetrics(DesignTokens::font(TypeToken::caption, widget->font())).height();
}

// Shows `symbol` on `label` in the colour of `token`, following the appearance.
void showSymbol(QLabel *label, const QString &symbol, ColorToken token)
{
    label->setProperty("settlementSymbol", symbol);
    const int extent = captionExtent(label);
    const auto draw = [token, extent](QWidget *widget) {
        static_cast<QLabel *>(widget)->setPixmap(
            SymbolIcons::tintedPixmap(widget->property("settlementSymbol").toString(), extent,
                                      DesignTokens::color(token), widget->devicePixelRatioF()));
    };
    if (label->property("settlementSymbolFollows").toBool()) {
        draw(label);
        return;
    }
    label->setProperty("settlementSymbolFollows", true);
    SettlementControls::followPalette(label, draw);
}

QLineEdit *chromedField(QWidget *parent, SettlementFieldChrome **chrome)
{
    auto *field = new QLineEdit;
    field->setFont(DesignTokens::font(TypeToken::caption, field->font()));
    *chrome = new SettlementFieldChrome(field, parent);
    return field;
}

// A wrapping note in the secondary colour.
QLabel *fadedNote(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(DesignTokens::font(TypeToken::caption, label->font()));
    SettlementControls::followPalette(
        label, [](QWidget *widget) { TextStyles::setForeground(widget, DesignTokens::color(ColorToken::secondary)); });
    return label;
}

} // namespace

const QList<SettlementDestinationsPanel::Kind> &SettlementDestinationsPanel::kinds()
{
    static const QList<Kind> table{
        {DestinationKind::pexaFee, QStringLiteral("PEXA fee"), QStringLiteral("network")},
        {DestinationKind::waterRates, QStringLiteral("Water rates"), QStringLiteral("drop.fill")},
        {DestinationKind::mortgageDischarge, QStringLiteral("Mortgage discharge"), QStringLiteral("building.columns")},
        {DestinationKind::professionalFees, QStringLiteral("Professional fees"), QStringLiteral("briefcase")},
        {DestinationKind::creditor, QStringLiteral("Creditor"), QStringLiteral("person.text.rectangle")},
        {DestinationKind::other, QStringLiteral("Other"), QStringLiteral("circle.dotted")},
    };
    return table;
}

const SettlementDestinationsPanel::Kind &SettlementDestinationsPanel::kindOf(DestinationKind kind)
{
    const auto found =
        std::find_if(kinds().cbegin(), kinds().cend(), [kind](const Kind &entry) { return entry.kind == kind; });
    return found != kinds().cend() ? *found : kinds().last();
}

SettlementDestinationsPanel::SettlementDestinationsPanel(OpenMatter &matter, MatterEstateModel &estate,
                                                         TestControlRegistry &controls, QWidget *parent)
    : QWidget(parent), m_matter(matter), m_estate(estate), m_controls(controls), m_add(new QToolButton(this)),
      m_explanation(fadedNote(
          QStringLiteral("Authors of the settlement letter: add PEXA fee, mortgage discharge, creditor payouts, your "
                         "fees. The client residual is computed automatically."),
          this)),
      m_rowsLayout(new QVBoxLayout), m_totals(new QWidget(this)), m_residualLine(new QWidget(m_totals))
{
    setObjectName(QStringLiteral("matter.settlement.destinations"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(
        new SectionHeader(QStringLiteral("Destination Funds"), QStringLiteral("arrow.up.arrow.down.square"), this), 1);
    m_add->setAutoRaise(true);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setAccessibleName(QStringLiteral("Add a destination row"));
    const int extent = captionExtent(this);
    m_add->setIconSize(QSize(extent, extent));
    SettlementControls::followPalette(m_add, [extent](QWidget *widget) {
        static_cast<QToolButton *>(widget)->setIcon(
            QIcon(SymbolIcons::tintedPixmap(QStringLiteral("plus.circle.fill"), extent,
                                            DesignTokens::color(ColorToken::accent), widget->devicePixelRatioF())));
    });
    connect(m_add, &QToolButton::clicked, this, &SettlementDestinationsPanel::addRow);
    TestRegisteredModifier::attach(
        m_add, kAddId, TestControlKind::button, [this] { addRow(); }, &controls);
    header->addWidget(m_add);
    column->addLayout(header);

    column->addWidget(m_explanation);

    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    column->addLayout(m_rowsLayout);

    auto *totals = new QVBoxLayout(m_totals);
    totals->setContentsMargins(0, 0, 0, 0);
    totals->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    auto *line = new QFrame(m_totals);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    totals->addWidget(line);
    auto *sumLine = new QHBoxLayout;
    sumLine->addWidget(SettlementControls::caption(QStringLiteral("Sum of rows"), m_totals));
    sumLine->addStretch(1);
    m_sum = new QLabel(m_totals);
    m_sum->setObjectName(QStringLiteral("matter.settlement.destinations.sum"));
    m_sum->setFont(DesignTokens::font(TypeToken::caption, m_sum->font()));
    sumLine->addWidget(m_sum);
    totals->addLayout(sumLine);
    m_noBalance = fadedNote(QStringLiteral("Balance not yet computed"), m_totals);
    m_noBalance->setAlignment(Qt::AlignRight);
    totals->addWidget(m_noBalance);
    auto *residualLine = new QHBoxLayout(m_residualLine);
    residualLine->setContentsMargins(0, 0, 0, 0);
    residualLine->addWidget(
        SettlementControls::caption(QStringLiteral("Client residual (balance \u2212 rows)"), m_residualLine));
    residualLine->addStretch(1);
    m_residual = new QLabel(m_residualLine);
    m_residual->setObjectName(QStringLiteral("matter.settlement.destinations.residual"));
    m_residual->setFont(DesignTokens::font(TypeToken::caption, m_residual->font(), QFont::DemiBold));
    residualLine->addWidget(m_residual);
    totals->addWidget(m_residualLine);
    m_warning = new QLabel(QStringLiteral("Destinations exceed the balance \u2014 trim a row."), m_totals);
    m_warning->setAlignment(Qt::AlignRight);
    m_warning->setFont(DesignTokens::font(TypeToken::caption, m_warning->font()));
    SettlementControls::tintText(m_warning, ColorToken::systemRed);
    totals->addWidget(m_warning);
    column->addWidget(m_totals);

    connect(&m_estate, &MatterEstateModel::destinationsChanged, this, &SettlementDestinationsPanel::refresh);
    m_matter.onChanged(OpenMatter::Change::readOnly, this, [this] { refresh(); });
    refresh();
}

void SettlementDestinationsPanel::setBalance(const std::optional<Decimal> &balance)
{
    if (balance == m_balance)
        return;
    m_balance = balance;
    refresh();
}

void SettlementDestinationsPanel::addRow()
{
    m_estate.addDestination(
        MatterDestination{QUuid::createUuid(), QString(), QStringLiteral("0"), DestinationKind::other, std::nullopt});
}

void SettlementDestinationsPanel::refresh()
{
    const QList<MatterDestination> &destinations = m_estate.destinations();
    const bool readOnly = m_matter.isReadOnly();
    m_add->setEnabled(!readOnly);
    m_add->setToolTip(readOnly ? QString::fromUtf8(MatterViewError::kReadOnlyHelp)
                               : QStringLiteral("Add a destination row"));
    rebuildRows(destinations);
    for (qsizetype i = 0; i < destinations.size(); ++i) {
        const MatterDestination &destination = destinations.at(i);
        Row &row = m_rows[i];
        const Kind &kind = kindOf(destination.kind);
        if (row.symbol != kind.symbol) {
            row.symbol = kind.symbol;
            showSymbol(row.icon, kind.symbol, ColorToken::secondary);
        }
        row.name->setPlaceholderText(kind.label);
        SettlementControls::showText(row.name, destination.name);
        SettlementControls::showText(row.amount, destination.amount);
        row.widget->setEnabled(!readOnly);
    }

    const bool empty = destinations.isEmpty();
    m_explanation->setVisible(empty);
    m_totals->setVisible(!empty);
    const Decimal total = m_estate.destinationsTotal();
    m_sum->setText(SettlementDisplay::moneyText(total));
    std::optional<Decimal> residual;
    if (m_balance) {
        if (const auto difference = m_balance->subtract(total))
            residual = *difference;
    }
    const bool overAllocated = residual && *residual < Decimal();
    if (residual) {
        m_residual->setText(SettlementDisplay::moneyText(*residual));
        SettlementControls::tintText(m_residual, overAllocated ? ColorToken::systemRed : ColorToken::primary);
    }
    m_noBalance->setVisible(!residual);
    m_residualLine->setVisible(residual.has_value());
    m_warning->setVisible(overAllocated);
}

// Rows are kept while the same destinations are listed, so typing keeps its field and cursor.
void SettlementDestinationsPanel::rebuildRows(const QList<MatterDestination> &destinations)
{
    QList<QUuid> ids;
    for (const MatterDestination &destination : destinations)
        ids.append(destination.id);
    QList<QUuid> shown;
    for (const Row &row : std::as_const(m_rows))
        shown.append(row.id);
    if (ids == shown)
        return;
    QList<Row> rows;
    for (const QUuid &id : std::as_const(ids)) {
        const auto kept = std::find_if(m_rows.cbegin(), m_rows.cend(), [&id](const Row &row) { return row.id == id; });
        rows.append(kept != m_rows.cend() ? *kept : makeRow(id));
    }
    for (const Row &row : std::as_const(m_rows)) {
        if (!ids.contains(row.id)) {
            row.widget->hide();
            row.widget->deleteLater();
        }
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        m_rowsLayout->insertWidget(int(i), rows.at(i).widget);
        rows.at(i).widget->show();
    }
    m_rows = rows;
    registerRows();
}

void SettlementDestinationsPanel::registerRows()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows.at(i);
        const QString prefix = kRowPrefix + QString::number(i + 1) + QLatin1Char('.');
        TestRegisteredModifier::reattach(row.name, prefix + QStringLiteral("name"), TestControlKind::textField, {},
                                         &m_controls);
        TestRegisteredModifier::reattach(row.amount, prefix + QStringLiteral("amount"), TestControlKind::textField, {},
                                         &m_controls);
        TestRegisteredModifier::reattach(
            row.menu, prefix + QStringLiteral("menu"), TestControlKind::button, [menu = row.menu] { menu->showMenu(); },
            &m_controls);
    }
}

SettlementDestinationsPanel::Row SettlementDestinationsPanel::makeRow(const QUuid &id)
{
    auto *rowWidget = new QWidget(this);
    Row row{id, rowWidget, nullptr, nullptr, nullptr, new QToolButton(rowWidget), QString()};
    auto *layout = new QHBoxLayout(row.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    row.icon = new QLabel(row.widget);
    row.icon->setFixedWidth(DesignTokens::size(SizeToken::fundsLineSymbol));
    row.icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(row.icon);

    SettlementFieldChrome *nameChrome = nullptr;
    row.name = chromedField(row.widget, &nameChrome);
    layout->addWidget(nameChrome, 1);
    SettlementFieldChrome *amountChrome = nullptr;
    row.amount = chromedField(row.widget, &amountChrome);
    row.amount->setPlaceholderText(QStringLiteral("$0"));
    row.amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amountChrome->setFixedWidth(DesignTokens::size(SizeToken::settlementAmount));
    layout->addWidget(amountChrome);
    connect(row.name, &QLineEdit::textEdited, this,
            [this, id](const QString &text) { edit(id, [&text](MatterDestination &d) { d.name = text; }); });
    connect(row.amount, &QLineEdit::textEdited, this,
            [this, id](const QString &text) { edit(id, [&text](MatterDestination &d) { d.amount = text; }); });

    row.menu->setAutoRaise(true);
    row.menu->setPopupMode(QToolButton::InstantPopup);
    row.menu->setAccessibleName(QStringLiteral("Destination options"));
    row.menu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    const int extent = captionExtent(row.widget);
    row.menu->setIconSize(QSize(extent, extent));
    SettlementControls::followPalette(row.menu, [extent](QWidget *widget) {
        static_cast<QToolButton *>(widget)->setIcon(
            QIcon(SymbolIcons::tintedPixmap(QStringLiteral("ellipsis.circle"), extent,
                                            DesignTokens::color(ColorToken::secondary), widget->devicePixelRatioF())));
    });
    auto *menu = new QMenu(row.menu);
    for (const Kind &kind : kinds()) {
        QAction *action = menu->addAction(SymbolIcons::icon(kind.symbol), kind.label);
        const DestinationKind chosen = kind.kind;
        connect(action, &QAction::triggered, this,
                [this, id, chosen] { edit(id, [chosen](MatterDestination &d) { d.kind = chosen; }); });
    }
    menu->addSeparator();
    QAction *remove = menu->addAction(SymbolIcons::icon(QStringLiteral("trash")), QStringLiteral("Remove"));
    remove->setObjectName(QStringLiteral("remove"));
    connect(remove, &QAction::triggered, this, [this, id] { m_estate.removeDestination(id); });
    row.menu->setMenu(menu);
    layout->addWidget(row.menu);
    return row;
}

void SettlementDestinationsPanel::edit(const QUuid &id, const std::function<void(MatterDestination &)> &change)
{
    const QList<MatterDestination> &destinations = m_estate.destinations();
    const auto found = std::find_if(destinations.cbegin(), destinations.cend(),
                                    [&id](const MatterDestination &destination) { return destination.id == id; });
    if (found == destinations.cend())
        return;
    MatterDestination edited = *found;
    change(edited);
    m_estate.updateDestination(edited);
}
