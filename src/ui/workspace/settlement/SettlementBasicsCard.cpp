/*
 * Builds its controls once in the constructor, then brings them into line with the matter through
 * refresh(). An edit goes from a control's lambda to the view model under a field key, and a
 * formData change of the matter leads back to refresh(), which reads the values again. The signals
 * used for edits don't fire when refresh() sets a value, so the two directions do not feed each
 * other. The price column is the one part that refresh() may replace, because its key depends on
 * the matter; the deposit, dates and tick box keep fixed keys.
 */
#include "ui/workspace/settlement/SettlementBasicsCard.h"

#include "ui/design/CalendarDateChip.h"
#include "ui/design/CalendarDateChipModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/model/OpenMatter.h"
#include "ui/workspace/model/SettlementBlocks.h"
#include "ui/workspace/model/SettlementTabViewModel.h"
#include "ui/workspace/settlement/SettlementControls.h"
#include "ui/workspace/settlement/SettlementDisplay.h"
#include "ui/workspace/settlement/SettlementFieldChrome.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The price has no constant here, because its key comes from the model and can change while the
// card is open.
const QString kExchangeDateKey = QStringLiteral("transaction.exchange_date");
const QString kDepositKey = QStringLiteral("transaction.deposit_amount");
const QString kLandTaxKey = QStringLiteral("land_tax.adjustable");

QVBoxLayout *stackedColumn(QWidget *column)
{
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    // With an alignment the lines stay together at the top left when the column is given more room
    // than it needs, as beside a taller neighbour.
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return layout;
}

// Columns side by side, each on a line of its own where the card is too narrow for both.
QLayout *columnsRow(QVBoxLayout *card)
{
    // `card` must already be installed on a widget, since the row takes that widget as its parent.
    auto *row = new QWidget(card->parentWidget());
    auto *flow = new FlowLayout(DesignTokens::spacing(SpaceToken::space200), row);
    card->addWidget(row);
    return flow;
}

} // namespace

SettlementBasicsCard::SettlementBasicsCard(SettlementTabViewModel &model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_screen(screen), m_priceLabel(nullptr)
{
    setObjectName(QStringLiteral("matter.settlement.basics"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *header = new SectionHeader(QStringLiteral("Transaction Basics"), QStringLiteral("banknote"), this);
    // findChildren() searches recursively, so labels nested deeper in the header are tinted too.
    for (QLabel *title : header->findChildren<QLabel *>())
        SettlementControls::tintText(title, ColorToken::secondary);
    layout->addWidget(header);

    QLayout *dates = columnsRow(layout);
    dates->addWidget(dateColumn(QStringLiteral("Settlement date"), SettlementBlocks::kSettlementDateKey, {}));
    dates->addWidget(dateColumn(QStringLiteral("Exchange date"), kExchangeDateKey,
                                QStringLiteral("Fixes the FRCGW rate and threshold")));

    QLayout *money = columnsRow(layout);
    auto *priceColumn = new QWidget(this);
    m_priceLayout = stackedColumn(priceColumn);
    m_priceLabel = SettlementControls::caption(m_model.priceLabel(), priceColumn);
    // The caption has to be in the layout before buildMoneyColumn() runs, which inserts at
    // positions 1 and 2 beneath it. The ledger note is appended afterwards and so stays below
    // both.
    m_priceLayout->addWidget(m_priceLabel);
    buildMoneyColumn(m_price, m_model.priceKey(), m_priceLayout);
    m_ledgerPriceNote = SettlementControls::note(QString(), priceColumn);
    m_ledgerPriceNote->setObjectName(QStringLiteral("matter.settlement.ledger_price_note"));
    m_ledgerPriceNote->setMaximumWidth(DesignTokens::size(SizeToken::settlementField));
    SettlementControls::tintText(m_ledgerPriceNote, ColorToken::systemOrange);
    m_priceLayout->addWidget(m_ledgerPriceNote);
    money->addWidget(priceColumn);
    auto *depositColumn = new QWidget(this);
    QVBoxLayout *depositLayout = stackedColumn(depositColumn);
    depositLayout->addWidget(SettlementControls::caption(QStringLiteral("Deposit"), depositColumn));
    buildMoneyColumn(m_deposit, kDepositKey, depositLayout);
    money->addWidget(depositColumn);

    m_landTax = new QCheckBox(this);
    // The font and tool tip are set before checkLine(), which copies both to the words beside the
    // box.
    m_landTax->setFont(DesignTokens::font(TypeToken::caption, m_landTax->font()));
    m_landTax->setToolTip(QStringLiteral(
        "Solicitor's determination \u2014 tick only if the contract leaves cl 14.4.2 in. When on, the land-tax "
        "single-holding fields appear below and the engine apportions the assessment across the calendar year of "
        "settlement. Off, a typed land-tax amount is ignored (and used to be ignored silently)."));
    // clicked() comes from a click and not from setChecked(), so the setChecked() in refresh()
    // does not write back to the model. The refresh() here then shows what the model holds, even
    // if that differs from the tick just made.
    connect(m_landTax, &QCheckBox::clicked, this, [this](bool ticked) {
        m_model.setTicked(kLandTaxKey, ticked);
        refresh();
    });
    TestRegisteredModifier::attach(
        m_landTax, QStringLiteral("matter.settlement.land_tax_adjustable"), TestControlKind::button,
        [this] { m_landTax->click(); }, &m_screen.controls);
    layout->addWidget(SettlementControls::checkLine(
        m_landTax, QStringLiteral("Contract makes land tax adjustable (cl 14.4.2)"), this));

    m_model.matter().onChanged(OpenMatter::Change::formData, this, [this] { refresh(); });
    // The controls start out empty, so the first values come from here. It must stay last, as
    // refresh() uses the price, deposit, note and box pointers without checking them.
    refresh();
}

QWidget *SettlementBasicsCard::dateColumn(const QString &label, const QString &key, const QString &note)
{
    auto *column = new QWidget(this);
    QVBoxLayout *layout = stackedColumn(column);
    layout->addWidget(SettlementControls::caption(label, column));
    CalendarDateChip *chip = SettlementControls::dateChip(m_model, key, m_screen, column);
    // The chip's model is kept so that refresh() can signal it; the chip itself is left to its
    // parent column.
    m_chips.append(chip->model());
    layout->addWidget(chip);
    if (!note.isEmpty())
        layout->addWidget(SettlementControls::note(note, column));
    return column;
}

// Creates the field and its preview and records them in `column`, overwriting the earlier pointers
// without deleting what they pointed to; a caller that rebuilds must dispose of the old widgets
// first. `layout` must belong to a widget and hold the caption at position 0.
void SettlementBasicsCard::buildMoneyColumn(MoneyColumn &column, const QString &key, QVBoxLayout *layout)
{
    column.key = key;
    QWidget *owner = layout->parentWidget();
    SettlementTabViewModel &model = m_model;
    SettlementFieldChrome *chrome =
        SettlementControls::textField(SettlementControls::kFieldPrefix + key, 0, m_screen.controls, owner,
                                      [&model, key](const QString &text) { model.setText(key, text); });
    chrome->setWidest(DesignTokens::size(SizeToken::settlementField));
    column.column = chrome;
    column.field = chrome->field();
    column.field->setPlaceholderText(QStringLiteral("$0"));
    column.preview = SettlementControls::note(QString(), owner);
    // Below the column's label, which comes first.
    layout->insertWidget(1, chrome);
    // On a rebuild the old field and preview are still in the layout, hidden. Inserting at 1 and 2
    // pushes them to 3 and 4, so the new pair sits directly under the caption and the ledger note
    // stays last.
    layout->insertWidget(2, column.preview);
}

void SettlementBasicsCard::refresh()
{
    // The price field follows the matter type: on a change of role it edits the other key.
    if (m_model.priceKey() != m_price.key) {
        // Deletion waits for the event loop, since this call may have started in a signal of the
        // very field being replaced. Hiding the widgets at once keeps old and new from showing
        // together. The cast gives both list entries the same type.
        for (QWidget *gone : {m_price.column, static_cast<QWidget *>(m_price.preview)}) {
            gone->hide();
            gone->deleteLater();
        }
        buildMoneyColumn(m_price, m_model.priceKey(), m_priceLayout);
    }
    m_priceLabel->setText(m_model.priceLabel());
    refreshMoney(m_price);
    refreshMoney(m_deposit);
    // Without a hidden price the note is emptied and hidden, so it takes no room. Passing both
    // values to one arg() call fills %1 and %2 in a single pass, so a percent sign in the name is
    // not taken for a marker.
    const auto hidden = m_model.hiddenLedgerPrice();
    m_ledgerPriceNote->setText(hidden ? QStringLiteral("The ledger uses the %1 of %2 stored on this matter")
                                            .arg(hidden->name, SettlementDisplay::moneyText(hidden->amount))
                                      : QString());
    m_ledgerPriceNote->setVisible(hidden.has_value());
    m_landTax->setChecked(m_model.isTicked(kLandTaxKey));
    // A chip model reads its date through a callback into the view model, so there is no value to
    // set here; the signal prompts a new reading.
    for (CalendarDateChipModel *chip : std::as_const(m_chips))
        emit chip->dateChanged();
}

// The preview is worked out from the stored text, not from what the field shows, and is hidden
// when moneyPreview() returns nothing for that text.
void SettlementBasicsCard::refreshMoney(MoneyColumn &column)
{
    const QString value = m_model.text(column.key);
    SettlementControls::showText(column.field, value);
    const std::optional<QString> preview = SettlementDisplay::moneyPreview(value);
    column.preview->setText(preview.value_or(QString()));
    column.preview->setVisible(preview.has_value());
}
