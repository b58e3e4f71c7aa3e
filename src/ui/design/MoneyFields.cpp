#include "ui/design/MoneyFields.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/HeroMoneyFieldModel.h"
#include "ui/design/TextStyles.h"
#include "ui/design/model/MoneyText.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The application font at `token`'s size, not the widget's: a figure keeps its size wherever it
// is placed.
QFont sizedFont(TypeToken token, QFont::Weight weight)
{
    return DesignTokens::font(token, QFont(), weight);
}

} // namespace

HeroMoneyField::HeroMoneyField(HeroMoneyFieldModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_title(new QLabel(model->title(), this)), m_edit(new QLineEdit(this)),
      m_underline(new QFrame(this))
{
    setObjectName(QStringLiteral("heroMoneyField"));
    TextStyles::followForeground(m_title, ColorToken::secondary);
    m_title->setFont(DesignTokens::font(TypeToken::subheadline, m_title->font()));

    auto *dollar = new QLabel(QStringLiteral("$"), this);
    dollar->setFont(sizedFont(TypeToken::display, QFont::Light));
    TextStyles::followForeground(dollar, ColorToken::secondary);

    m_edit->setFrame(false);
    m_edit->setPlaceholderText(QStringLiteral("0"));
    m_edit->setAccessibleName(model->title());
    m_edit->setFont(sizedFont(TypeToken::displayLarge, QFont::Normal));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    tintPlaceholder();
    m_edit->setText(model->text());
    m_edit->installEventFilter(this);

    m_underline->setFrameShape(QFrame::NoFrame);
    m_underline->setAutoFillBackground(true);

    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    amountRow->addWidget(dollar, 0, Qt::AlignBaseline);
    amountRow->addWidget(m_edit, 1, Qt::AlignBaseline);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    stack->addWidget(m_title);
    stack->addLayout(amountRow);
    stack->addWidget(m_underline);

    connect(m_edit, &QLineEdit::textEdited, m_model, &HeroMoneyFieldModel::setText);
    connect(m_model, &HeroMoneyFieldModel::textChanged, this, [this](const QString &text) {
        if (m_edit->text() != text)
            m_edit->setText(text);
    });
    connect(m_model, &HeroMoneyFieldModel::focusedChanged, this, [this](bool focused) {
        if (focused && !m_edit->hasFocus())
            m_edit->setFocus(Qt::OtherFocusReason);
        showFocus(focused);
    });
    showFocus(m_model->focused());
}

void HeroMoneyField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The placeholder and the resting underline are drawn in the appearance's own colours.
    if (event->type() == QEvent::PaletteChange) {
        tintPlaceholder();
        showFocus(m_model->focused());
    }
}

void HeroMoneyField::tintPlaceholder()
{
    QPalette editPalette = m_edit->palette();
    editPalette.setColor(QPalette::Base, Qt::transparent);
    const QColor primary = DesignTokens::color(ColorToken::primary, DesignTokens::schemeOf(palette()), palette());
    editPalette.setColor(QPalette::PlaceholderText, DesignTokens::withOpacity(primary, 0.25));
    m_edit->setPalette(editPalette);
}

bool HeroMoneyField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_model->setFocused(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

void HeroMoneyField::mousePressEvent(QMouseEvent *event)
{
    m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void HeroMoneyField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->appeared();
}

void HeroMoneyField::showFocus(bool focused)
{
    QPalette palette = m_underline->palette();
    palette.setColor(
        QPalette::Window,
        focused ? DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(this->palette()), this->palette())
                : this->palette().color(QPalette::Mid));
    m_underline->setPalette(palette);
    m_underline->setFixedHeight(DesignTokens::size(focused ? SizeToken::focusedUnderline : SizeToken::hairline));
}

MoneyRow::MoneyRow(const QString &label, const Decimal &amount, const std::optional<QString> &citation, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_amount(new QLabel(formatMoney(amount), this))
{
    auto *labels = new QVBoxLayout;
    labels->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    labels->addWidget(m_label);
    if (citation) {
        // The source of the figure wraps where the row is too narrow for it; the labels take the row's room,
        // so that it wraps only then.
        m_citation = new QLabel(*citation, this);
        m_citation->setWordWrap(true);
        m_citation->setFont(DesignTokens::font(TypeToken::caption, m_citation->font()));
        TextStyles::followForeground(m_citation, ColorToken::secondary);
        labels->addWidget(m_citation);
    }
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(labels, 1);
    row->addWidget(m_amount, 0, Qt::AlignTop);
}

void MoneyRow::setAmount(const Decimal &amount)
{
    m_amount->setText(formatMoney(amount));
}

MoneyTotal::MoneyTotal(const QString &label, const Decimal &amount, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_amount(new QLabel(formatMoney(amount), this))
{
    QFont headline = m_label->font();
    headline.setWeight(QFont::DemiBold);
    m_label->setFont(headline);
    m_amount->setFont(sizedFont(TypeToken::largeTitle, QFont::DemiBold));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_label, 0, Qt::AlignBaseline);
    row->addStretch(1);
    row->addWidget(m_amount, 0, Qt::AlignBaseline);
}

void MoneyTotal::setAmount(const Decimal &amount)
{
    m_amount->setText(formatMoney(amount));
}
