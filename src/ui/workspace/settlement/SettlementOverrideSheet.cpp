#include "ui/workspace/settlement/SettlementOverrideSheet.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/workspace/settlement/SettlementControls.h"

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QString kPrefix = QStringLiteral("settlement.override.");

QFrame *sheetDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

QLabel *sectionCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesignTokens::font(TypeToken::caption, label->font(), QFont::Medium));
    return label;
}

// A secondary line of a symbol and a text.
QWidget *symbolLine(const QString &symbol, const QString &text, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *icon = new QLabel(line);
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::caption, line->font())).height();
    SettlementControls::followPalette(icon, [symbol, extent](QWidget *widget) {
        static_cast<QLabel *>(widget)->setPixmap(SymbolIcons::tintedPixmap(
            symbol, extent, DesignTokens::color(ColorToken::secondary), widget->devicePixelRatioF()));
    });
    row->addWidget(icon);
    auto *label = SettlementControls::caption(text, line);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1);
    return line;
}

} // namespace

SettlementOverrideSheet::SettlementOverrideSheet(SettlementOverrideSheetModel *model, TestControlRegistry *controls,
                                                 QWidget *parent)
    : QDialog(parent), m_model(model), m_value(new QLineEdit(this)), m_reason(new QPlainTextEdit(this)),
      m_valueHint(SettlementControls::note(SettlementOverrideSheetModel::kAmountHint, this)),
      m_refusal(SettlementControls::note(SettlementOverrideSheetModel::kReadOnlyRefusal, this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)), m_save(new QPushButton(QStringLiteral("Save"), this))
{
    m_model->setParent(this);
    const SettlementTabViewModel::OverrideTarget &target = m_model->target();
    setObjectName(kPrefix + QStringLiteral("sheet"));
    setWindowTitle(QStringLiteral("Override ") + target.displayLabel);
    setWindowModality(Qt::WindowModal);
    setFixedSize(DesignTokens::sheetSize(SheetSizeToken::settlementOverride));
    TestRegisteredModifier::attach(this, objectName(), TestControlKind::sheet, {}, controls);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(
        DesignTokens::margins(SpaceToken::space200, SpaceToken::space200, SpaceToken::space200, SpaceToken::space300));
    header->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *title = new QLabel(windowTitle(), this);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = DesignTokens::font(TypeToken::title3, title->font(), QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    title->setFont(titleFont);
    header->addWidget(title);
    auto *explanation =
        SettlementControls::caption(QStringLiteral("Replace the computed pro-rata figure with an agreed value. The "
                                                   "override is used on the live ledger and the rendered settlement "
                                                   "documents until cleared."),
                                    this);
    explanation->setWordWrap(true);
    header->addWidget(explanation);
    column->addLayout(header);

    auto *body = new QWidget;
    auto *stack = new QVBoxLayout(body);
    stack->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    stack->setSpacing(DesignTokens::spacing(SpaceToken::space150));

    auto *computedRow = new QHBoxLayout;
    computedRow->addWidget(symbolLine(QStringLiteral("function"), QStringLiteral("Computed pro-rata"), body));
    computedRow->addStretch();
    auto *computed = new QLabel(QStringLiteral("$") + target.computed, body);
    computed->setObjectName(kPrefix + QStringLiteral("computed"));
    computed->setFont(DesignTokens::font(TypeToken::body, computed->font()));
    computedRow->addWidget(computed);
    stack->addLayout(computedRow);
    stack->addWidget(sheetDivider(body));

    auto *valueSection = new QVBoxLayout;
    valueSection->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    valueSection->addWidget(sectionCaption(QStringLiteral("Override value"), body));
    auto *valueRow = new QHBoxLayout;
    valueRow->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *dollar = new QLabel(QStringLiteral("$"), body);
    SettlementControls::tintText(dollar, ColorToken::secondary);
    valueRow->addWidget(dollar);
    m_value->setParent(body);
    m_value->setPlaceholderText(QStringLiteral("e.g. 3000.00"));
    m_value->setFont(DesignTokens::font(TypeToken::body, m_value->font()));
    m_value->setAccessibleName(QStringLiteral("Override value"));
    TestRegisteredModifier::attach(m_value, kPrefix + QStringLiteral("value_field"), TestControlKind::textField, {},
                                   controls);
    valueRow->addWidget(m_value, 1);
    valueSection->addLayout(valueRow);
    valueSection->addWidget(m_valueHint);
    SettlementControls::tintText(m_valueHint, ColorToken::systemRed);
    valueSection->addWidget(SettlementControls::note(
        QStringLiteral("Leave blank and click Clear override to revert to the computed figure."), body));
    stack->addLayout(valueSection);

    auto *reasonSection = new QVBoxLayout;
    reasonSection->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    reasonSection->addWidget(sectionCaption(QStringLiteral("Reason (optional)"), body));
    m_reason->setParent(body);
    m_reason->setPlaceholderText(QStringLiteral("e.g. agreed with other side's solicitor"));
    m_reason->setFont(DesignTokens::font(TypeToken::caption, m_reason->font()));
    m_reason->setTabChangesFocus(true);
    m_reason->setAccessibleName(QStringLiteral("Reason"));
    const int line = QFontMetrics(m_reason->font()).lineSpacing();
    const int frame = 2 * (m_reason->frameWidth() + static_cast<int>(m_reason->document()->documentMargin()));
    m_reason->setMinimumHeight(2 * line + frame);
    m_reason->setMaximumHeight(4 * line + frame);
    TestRegisteredModifier::attach(m_reason, kPrefix + QStringLiteral("reason_field"), TestControlKind::textField, {},
                                   controls);
    reasonSection->addWidget(m_reason);
    reasonSection->addWidget(SettlementControls::note(
        QStringLiteral("Shown next to the row on the ledger and in the rendered settlement explanation."), body));
    stack->addLayout(reasonSection);

    if (const auto &existing = target.existing) {
        stack->addWidget(sheetDivider(body));
        auto *caption = sectionCaption(QStringLiteral("Existing override"), body);
        SettlementControls::tintText(caption, ColorToken::secondary);
        stack->addWidget(caption);
        if (existing->overriddenAt)
            stack->addWidget(symbolLine(QStringLiteral("clock"), *existing->overriddenAt, body));
        if (existing->overriddenBy && !existing->overriddenBy->isEmpty())
            stack->addWidget(symbolLine(QStringLiteral("person"), *existing->overriddenBy, body));
    }
    stack->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    column->addWidget(sheetDivider(this));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
    if (target.existing) {
        m_clear = new QPushButton(SymbolIcons::icon(QStringLiteral("arrow.uturn.backward")),
                                  QStringLiteral("Clear override"), this);
        m_clear->setFlat(true);
        m_clear->setAutoDefault(false);
        SettlementControls::tintText(m_clear, ColorToken::systemRed);
        connect(m_clear, &QPushButton::clicked, this, &SettlementOverrideSheet::clearOverride);
        TestRegisteredModifier::attach(
            m_clear, kPrefix + QStringLiteral("clear"), TestControlKind::button, [this] { clearOverride(); }, controls);
        buttons->addWidget(m_clear);
    }
    buttons->addStretch();
    buttons->addWidget(m_refusal);
    m_refusal->setWordWrap(false);
    SettlementControls::tintText(m_refusal, ColorToken::systemRed);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    m_cancel->setAutoDefault(false);
    m_save->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &SettlementOverrideSheet::save);
    TestRegisteredModifier::attach(
        m_cancel, kPrefix + QStringLiteral("cancel"), TestControlKind::button, [this] { reject(); }, controls);
    TestRegisteredModifier::attach(
        m_save, kPrefix + QStringLiteral("save"), TestControlKind::button, [this] { m_save->click(); }, controls);

    m_value->setText(m_model->overrideValue());
    m_reason->setPlainText(m_model->overrideReason());
    connect(m_value, &QLineEdit::textChanged, m_model, &SettlementOverrideSheetModel::setOverrideValue);
    connect(m_reason, &QPlainTextEdit::textChanged, m_model,
            [this] { m_model->setOverrideReason(m_reason->toPlainText()); });
    connect(m_model, &SettlementOverrideSheetModel::overrideValueChanged, this, &SettlementOverrideSheet::refresh);
    connect(m_model, &SettlementOverrideSheetModel::refusalChanged, this, &SettlementOverrideSheet::refresh);
    refresh();
}

SettlementOverrideSheet::~SettlementOverrideSheet() = default;

void SettlementOverrideSheet::refresh()
{
    m_save->setEnabled(m_model->canSave());
    m_valueHint->setVisible(m_model->valueHint().has_value());
    m_refusal->setVisible(m_model->refusal().has_value());
}

void SettlementOverrideSheet::save()
{
    if (m_model->save())
        accept();
}

void SettlementOverrideSheet::clearOverride()
{
    if (m_model->clear())
        accept();
}
