/*
 * Collects an amount, an optional rate and two dates, hands each to a LegacyInterestModel, and
 * shows the outcome the model works out. Edits flow one way round: a control calls a setter on the
 * model, the model emits changed, and rebuildResult() throws away the result block and builds it
 * again. No interest is computed here. The two CopiedFlag objects belong to the card and not to
 * the result rows, so the state of a copy outlives a rebuild.
 */
#include "ui/estate/reference/ReferenceLegacyInterestCard.h"

#include "ui/design/CalendarDateChip.h"
#include "ui/design/CalendarDateChipModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/HeroMoneyFieldModel.h"
#include "ui/design/MoneyFields.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/model/MoneyText.h"
#include "ui/estate/intestacy/IntestacyControls.h"
#include "ui/estate/model/CopiedFlag.h"
#include "ui/estate/model/LegacyInterestModel.h"
#include "ui/estate/reference/ReferenceParts.h"
#include "ui/screen/ScreenContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ReferenceParts;

namespace {

// Shared by both flags, so the interest and the total confirm a copy for the same time: 2000
// milliseconds, or two seconds.
constexpr std::chrono::milliseconds kInterestCopyConfirmation{2000};

} // namespace

// The card keeps a reference to the screen context for use in later rebuilds, so the context must
// outlive it. Interest and total have a flag each, so that copying one does not mark the other's
// button as copied.
ReferenceLegacyInterestCard::ReferenceLegacyInterestCard(Clipboard &clipboard, const ScreenContext &screen,
                                                         QWidget *parent)
    : QWidget(parent), m_screen(screen), m_model(new LegacyInterestModel(screen.clock, this)),
      m_copiedInterest(new CopiedFlag(CopiedFlag::Services{.clipboard = clipboard, .clock = screen.clock},
                                      kInterestCopyConfirmation, this)),
      m_copiedTotal(new CopiedFlag(CopiedFlag::Services{.clipboard = clipboard, .clock = screen.clock},
                                   kInterestCopyConfirmation, this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    QVBoxLayout *column = nullptr;
    RoundedPanel *panel = card(this, column);
    panel->setAccessibleName(u"Legacy interest calculator"_s);
    outer->addWidget(panel);
    outer->addStretch(1);
    column->addLayout(heading(u"percent"_s, u"Legacy Interest (s 84A)"_s, panel));

    auto *inputs = new QVBoxLayout;
    inputs->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *amountModel = new HeroMoneyFieldModel(u"Legacy amount"_s, QString(), false, screen.clock, this);
    m_amount = new HeroMoneyField(amountModel, panel);
    registerControl(m_amount->lineEdit(), u"legacy_interest.amount"_s, TestControlKind::textField, screen.controls);
    connect(amountModel, &HeroMoneyFieldModel::textChanged, m_model, &LegacyInterestModel::setAmountText);
    // The return path, for an amount that changes in the model and not in the field. After
    // ordinary typing the two texts already agree and nothing is written, which ends the round
    // trip between the two models.
    connect(m_model, &LegacyInterestModel::changed, amountModel, [amountModel, model = m_model] {
        if (amountModel->text() != model->amountText())
            amountModel->setText(model->amountText());
    });
    inputs->addWidget(m_amount);

    // The rate and the two dates side by side, the dates under the rate where the pane is narrow.
    auto *row = new FlowLayout(DesignTokens::spacing(SpaceToken::space200));
    auto *rate = new QWidget(panel);
    auto *rateColumn = new QVBoxLayout(rate);
    rateColumn->setContentsMargins(QMargins());
    rateColumn->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    rateColumn->addWidget(text(u"Will/Court rate — optional"_s, TypeToken::caption, ColorToken::secondary, panel));
    auto *rateRow = new QHBoxLayout;
    rateRow->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    m_rate = new QLineEdit(panel);
    m_rate->setPlaceholderText(u"statutory"_s);
    m_rate->setAlignment(Qt::AlignRight);
    // Room for the placeholder beside the frame's own margins.
    m_rate->setFixedWidth(fontMetrics().horizontalAdvance(m_rate->placeholderText())
                          + 6 * fontMetrics().averageCharWidth());
    registerControl(m_rate, u"legacy_interest.rate"_s, TestControlKind::textField, screen.controls);
    m_rate->setAccessibleDescription(u"Rate override, percent per annum"_s);
    // The rate goes from the field to the model only. Unlike the amount, a rate set directly on
    // the model is not written back to this field.
    connect(m_rate, &QLineEdit::textChanged, m_model, &LegacyInterestModel::setManualRateText);
    rateRow->addWidget(m_rate);
    rateRow->addWidget(text(u"% p.a."_s, TypeToken::caption, ColorToken::secondary, panel));
    rateColumn->addLayout(rateRow);
    row->addWidget(rate);

    // A local copy of the pointer lets the lambdas below capture the model itself and not the
    // card. Model and chip models are all children of the card.
    LegacyInterestModel *model = m_model;
    // The chip model is given a getter for the date, so the date is kept in one place, the
    // calculator's model. A date of death may be absent, hence the optional form, whose edits go
    // straight to the setter.
    auto *death = CalendarDateChipModel::overOptional(
        u"Date of death"_s, [model] { return model->dateOfDeath(); }, screen.clock, this);
    connect(death, &CalendarDateChipModel::dateEdited, m_model, &LegacyInterestModel::setDateOfDeath);
    auto *payment = CalendarDateChipModel::overRequired(
        u"Payment date"_s, [model] { return model->paymentDate(); }, screen.clock, this);
    // The edit signal carries an optional date, but a payment date is required. An empty value is
    // therefore dropped and the model keeps the date it had.
    connect(payment, &CalendarDateChipModel::dateEdited, m_model, [model](const std::optional<PlainDate> &date) {
        if (date)
            model->setPaymentDate(*date);
    });
    // The chips read their dates through getters, so they have to be told when to read again. Any
    // change in the model is passed on to both, whichever input caused it.
    connect(m_model, &LegacyInterestModel::changed, death, &CalendarDateChipModel::dateChanged);
    connect(m_model, &LegacyInterestModel::changed, payment, &CalendarDateChipModel::dateChanged);
    row->addWidget(new CalendarDateChip(death, u"legacy_interest.date_of_death"_s, &screen.controls, panel));
    row->addWidget(new CalendarDateChip(payment, u"legacy_interest.payment_date"_s, &screen.controls, panel));
    inputs->addLayout(row);
    column->addLayout(inputs);

    m_result = new QWidget(panel);
    m_resultColumn = new QVBoxLayout(m_result);
    m_resultColumn->setContentsMargins(QMargins());
    m_resultColumn->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    column->addWidget(m_result);

    QLabel *statute = text(
        u"Probate and Administration Act 1898 (NSW) s 84A supplies the rate where interest is payable on a legacy — "
        "for an ordinary unpaid pecuniary legacy, simple interest from the end of the executor's year to payment, at "
        "2% above the RBA cash rate last published before 1 January of the year interest begins — unless the will "
        "provides, or the Court orders, otherwise."_s,
        TypeToken::caption, ColorToken::secondary, panel);
    statute->setWordWrap(true);
    column->addWidget(statute);

    // Connected only after m_result and m_resultColumn are made, since rebuildResult() uses both.
    // The direct call then sets the block's first state, as no change has been signalled yet.
    connect(m_model, &LegacyInterestModel::changed, this, &ReferenceLegacyInterestCard::rebuildResult);
    rebuildResult();
}

ReferenceLegacyInterestCard::~ReferenceLegacyInterestCard() = default;

void ReferenceLegacyInterestCard::rebuildResult()
{
    // The clearing comes before the early returns below, so neither a hidden block nor a message
    // is left with figures from an earlier outcome.
    IntestacyControls::clear(m_resultColumn);
    const auto outcome = m_model->outcome();
    // With no outcome the whole block is hidden, divider included, so that no empty space or stray
    // line stands between the inputs and the statute text.
    m_result->setVisible(outcome.has_value());
    if (!outcome)
        return;
    m_resultColumn->addWidget(horizontalDivider(m_result));
    using Kind = LegacyInterestModel::Outcome::Kind;
    // An outcome without interest shows the model's message in place of figures. Payment within
    // the executor's year is an ordinary result and gets a green check mark; every other such kind
    // gets an orange warning triangle.
    if (outcome->kind != Kind::interest) {
        const bool paid = outcome->kind == Kind::paidWithinExecutorsYear;
        QWidget *note = symbolNote(paid ? u"checkmark.circle"_s : u"exclamationmark.triangle"_s,
                                   paid ? ColorToken::systemGreen : ColorToken::systemOrange, outcome->message,
                                   TypeToken::subheadline, ColorToken::primary, m_result);
        registerControl(note, u"legacy_interest.message"_s, TestControlKind::action, m_screen.controls);
        note->setAccessibleDescription(outcome->message);
        m_resultColumn->addWidget(note);
        return;
    }
    // Puts a figure and its copy button on one row, and registers the amount as
    // "legacy_interest.<id>" and the button as "legacy_interest.copy_<id>". For the id "total"
    // these are "legacy_interest.total" and "legacy_interest.copy_total". The figure arrives
    // without a parent and is owned by the row from here on.
    const auto line = [this](QWidget *figure, QLabel *amount, const QString &id, const QString &toolTip,
                             CopiedFlag *flag, const QString &copied) {
        auto *row = new QWidget(m_result);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(QMargins());
        layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        figure->setParent(row);
        layout->addWidget(figure, 1);
        registerControl(amount, u"legacy_interest."_s + id, TestControlKind::action, m_screen.controls);
        auto *copy = new CopyButton(toolTip, ColorToken::systemGreen, row);
        // A rebuild may fall while a copy is still confirmed. The new button takes the flag's
        // present state, as the signal connected below reports later changes only.
        copy->setCopied(flag->isSet());
        // The flag pointer and the text are captured by value, because the action runs long after
        // this call has returned. A click and the registered control share the same action.
        const auto action = [flag, copied] { flag->copy(copied); };
        registerControl(copy, u"legacy_interest.copy_"_s + id, TestControlKind::button, m_screen.controls, action);
        // The row is the connection's context, so the connection ends when the row is destroyed.
        // The flag lives on with the card, and its link to the old button ends with that button.
        connect(copy, &QToolButton::clicked, row, action);
        connect(flag, &CopiedFlag::changed, copy, &CopyButton::setCopied);
        layout->addWidget(copy, 0, Qt::AlignTop);
        m_resultColumn->addWidget(row);
    };
    auto *interest = new MoneyRow(u"Interest"_s, outcome->interest, outcome->citation);
    // The copied text is formatted from the outcome's own figure and not read from the label, so
    // it does not depend on how the row displays it.
    line(interest, interest->amountLabel(), u"interest"_s, u"Copy the interest amount"_s, m_copiedInterest,
         formatMoney(outcome->interest));
    auto *total = new MoneyTotal(u"Total including interest"_s, outcome->total);
    line(total, total->amountLabel(), u"total"_s, u"Copy the total including interest"_s, m_copiedTotal,
         formatMoney(outcome->total));
}
