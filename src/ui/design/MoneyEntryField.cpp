#include "ui/design/MoneyEntryField.h"

#include "foundation/numbers/Decimal.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FieldContainer.h"
#include "ui/design/MoneyEntryFieldModel.h"
#include "ui/design/TextStyles.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

MoneyEntryField::MoneyEntryField(const Decimal &amount, QWidget *parent)
    : QWidget(parent), m_model(new MoneyEntryFieldModel(amount, this)), m_edit(new QLineEdit), m_container(nullptr),
      m_message(new QLabel)
{
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(QStringLiteral("0.00"));
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette editPalette = m_edit->palette();
    editPalette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(editPalette);
    m_edit->setFont(DesignTokens::font(TypeToken::body, m_edit->font()));
    m_edit->setText(m_model->text());
    m_edit->installEventFilter(this);
    m_container = new FieldContainer(m_edit, 28, true, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_container);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setFont(DesignTokens::font(TypeToken::caption, m_message->font()));
    TextStyles::setForeground(m_message,
                              DesignTokens::color(ColorToken::systemRed, DesignTokens::schemeOf(palette()), palette()));
    m_message->hide();
    layout->addWidget(m_message);
    setFocusProxy(m_edit);

    connect(m_edit, &QLineEdit::textEdited, m_model, &MoneyEntryFieldModel::setText);
    connect(m_model, &MoneyEntryFieldModel::textChanged, this, [this](const QString &text) {
        if (m_edit->text() != text)
            m_edit->setText(text);
    });
    connect(m_model, &MoneyEntryFieldModel::validChanged, this, &MoneyEntryField::refresh);
    connect(m_model, &MoneyEntryFieldModel::messageChanged, this, &MoneyEntryField::refresh);
    connect(m_model, &MoneyEntryFieldModel::amountEdited, this, [this](const Decimal &edited) {
        refresh();
        emit amountEdited(edited);
    });
    refresh();
}

void MoneyEntryField::setAmount(const Decimal &amount)
{
    m_model->setAmount(amount);
    refresh();
}

bool MoneyEntryField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_model->setFocused(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

void MoneyEntryField::refresh()
{
    m_container->setValidationError(m_model->isValid() ? std::nullopt : std::optional(m_model->message()));
    m_message->setText(m_model->message());
    m_message->setVisible(!m_model->message().isEmpty());
    m_edit->setAccessibleDescription(m_model->message().isEmpty()
                                         ? m_model->accessibleValue()
                                         : m_model->accessibleValue() + QStringLiteral(". ") + m_model->message());
}
