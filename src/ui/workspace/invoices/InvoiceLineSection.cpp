#include "ui/workspace/invoices/InvoiceLineSection.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/MoneyEntryField.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/StyledChoices.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kLineHeight = 28; // one line of text, as tall as the amount beside it
constexpr int kDescriptionMargin = 2;

QLabel *caption(const QString &text, Qt::Alignment alignment, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesignTokens::font(TypeToken::caption, label->font()));
    TextStyles::followForeground(label, ColorToken::secondary);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

} // namespace

InvoiceLineSection::InvoiceLineSection(const QString &title, const QString &addId, const QString &rowId,
                                       Binding binding, TestControlRegistry &controls, QWidget *parent)
    : QWidget(parent), m_rowId(rowId), m_binding(std::move(binding)), m_controls(controls),
      m_rowsLayout(new QVBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(new SectionHeader(title, QString(), this));
    titleRow->addStretch();
    QPushButton *add =
        plainSymbolButton(QStringLiteral("Add line"), QStringLiteral("plus.circle"), ColorToken::accentText, this);
    m_add = add;
    add->setAccessibleName(QStringLiteral("Add line to ") + title);
    TestRegisteredModifier::attach(
        add, addId, TestControlKind::button, [add] { add->click(); }, &controls);
    connect(add, &QPushButton::clicked, this, [this] { m_binding.add(); });
    titleRow->addWidget(add);
    column->addLayout(titleRow);

    auto *captions = new QHBoxLayout;
    captions->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    captions->addWidget(caption(QStringLiteral("Description"), Qt::AlignLeft, this), 1);
    QLabel *amount = caption(QStringLiteral("Amount (ex GST)"), Qt::AlignRight, this);
    amount->setFixedWidth(DesignTokens::size(SizeToken::invoiceAmount));
    captions->addWidget(amount);
    QLabel *gst = caption(QStringLiteral("GST"), Qt::AlignHCenter, this);
    gst->setFixedWidth(DesignTokens::size(SizeToken::gstColumn));
    captions->addWidget(gst);
    captions->addSpacing(DesignTokens::size(SizeToken::lineDeleteButton));
    column->addLayout(captions);

    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    column->addLayout(m_rowsLayout);
    refresh();
}

void InvoiceLineSection::refresh()
{
    const QList<InvoiceLineItem> lines = m_binding.read();
    bool sameRows = lines.size() == m_rows.size();
    for (qsizetype index = 0; sameRows && index < lines.size(); ++index)
        sameRows = lines.at(index).id == m_rows.at(index).id;
    if (!sameRows) {
        for (const Row &row : std::as_const(m_rows)) {
            row.widget->hide();
            row.widget->deleteLater();
        }
        m_rows.clear();
        // Rows made now join the window's Tab order at its end: they are put back under the title's
        // Add line, in their order, before the sections that follow.
        QList<QWidget *> reading{m_add};
        for (qsizetype index = 0; index < lines.size(); ++index) {
            m_rows.append(makeRow(lines.at(index), int(index) + 1));
            m_rowsLayout->addWidget(m_rows.last().widget);
            reading.append(m_rows.last().widget);
        }
        FocusOrder::chain(reading);
        return;
    }
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const InvoiceLineItem &line = lines.at(index);
        const Row &row = m_rows.at(index);
        if (row.description->editor()->toPlainText() != line.description) {
            const QSignalBlocker quiet(row.description);
            row.description->editor()->setPlainText(line.description);
        }
        row.amount->setAmount(line.amount);
        row.gst->setChecked(line.gstApplicable);
    }
}

void InvoiceLineSection::removeLine(const QUuid &id)
{
    const QList<InvoiceLineItem> lines = m_binding.read();
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (lines.at(index).id == id) {
            m_binding.remove({int(index)});
            return;
        }
    }
}

InvoiceLineSection::Row InvoiceLineSection::makeRow(const InvoiceLineItem &line, int number)
{
    Row row;
    row.id = line.id;
    row.widget = new QWidget(this);
    auto *layout = new QHBoxLayout(row.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    const QString prefix = m_rowId + QLatin1Char('.') + QString::number(number) + QLatin1Char('.');
    const QUuid id = line.id;

    // The description wraps and grows downwards; Tab goes on to the amount.
    row.description =
        new StyledTextArea(QStringLiteral("Description"), line.description, std::nullopt, row.widget, kLineHeight);
    QPlainTextEdit *description = row.description->editor();
    description->setTabChangesFocus(true);
    description->document()->setDocumentMargin(kDescriptionMargin); // one line sits level with the amount
    TestRegisteredModifier::attach(
        description, prefix + QStringLiteral("description"), TestControlKind::textField,
        [description] { description->setFocus(Qt::OtherFocusReason); }, &m_controls);
    description->setAccessibleName(QStringLiteral("Description"));
    connect(row.description, &StyledTextArea::valueEdited, this,
            [this, id](const QString &text) { edit(id, [&text](InvoiceLineItem &item) { item.description = text; }); });
    layout->addWidget(row.description, 1);

    row.amount = new MoneyEntryField(line.amount, row.widget);
    row.amount->setFixedWidth(DesignTokens::size(SizeToken::invoiceAmount));
    TestRegisteredModifier::attach(
        row.amount->lineEdit(), prefix + QStringLiteral("amount"), TestControlKind::textField,
        [field = row.amount->lineEdit()] { field->setFocus(Qt::OtherFocusReason); }, &m_controls);
    row.amount->lineEdit()->setAccessibleName(QStringLiteral("Amount"));
    connect(row.amount, &MoneyEntryField::amountEdited, this, [this, id](const Decimal &amount) {
        edit(id, [&amount](InvoiceLineItem &item) { item.amount = amount; });
    });
    layout->addWidget(row.amount, 0, Qt::AlignVCenter);

    auto *gstCell = new QWidget(row.widget);
    gstCell->setFixedWidth(DesignTokens::size(SizeToken::gstColumn));
    auto *gstLayout = new QHBoxLayout(gstCell);
    gstLayout->setContentsMargins(0, 0, 0, 0);
    row.gst = new QCheckBox(gstCell);
    row.gst->setChecked(line.gstApplicable);
    row.gst->setToolTip(QStringLiteral("GST applies (10%). Turn off for government/court fees."));
    TestRegisteredModifier::attach(
        row.gst, prefix + QStringLiteral("gst"), TestControlKind::button, [box = row.gst] { box->click(); },
        &m_controls);
    row.gst->setAccessibleName(QStringLiteral("GST"));
    connect(row.gst, &QCheckBox::clicked, this,
            [this, id](bool checked) { edit(id, [checked](InvoiceLineItem &item) { item.gstApplicable = checked; }); });
    gstLayout->addWidget(row.gst, 0, Qt::AlignCenter);
    layout->addWidget(gstCell, 0, Qt::AlignVCenter);

    row.remove = new QToolButton(row.widget);
    row.remove->setAutoRaise(true);
    row.remove->setIcon(SymbolIcons::icon(QStringLiteral("trash")));
    row.remove->setFixedWidth(DesignTokens::size(SizeToken::lineDeleteButton));
    row.remove->setToolTip(QStringLiteral("Delete this line item"));
    TestRegisteredModifier::attach(
        row.remove, prefix + QStringLiteral("delete"), TestControlKind::button,
        [button = row.remove] { button->click(); }, &m_controls);
    row.remove->setAccessibleName(QStringLiteral("Delete line item"));
    connect(row.remove, &QToolButton::clicked, this, [this, id] { removeLine(id); });
    layout->addWidget(row.remove, 0, Qt::AlignVCenter);
    return row;
}

void InvoiceLineSection::edit(const QUuid &id, const std::function<void(InvoiceLineItem &)> &change)
{
    QList<InvoiceLineItem> lines = m_binding.read();
    for (InvoiceLineItem &line : lines) {
        if (line.id == id) {
            change(line);
            m_binding.write(lines);
            return;
        }
    }
}
