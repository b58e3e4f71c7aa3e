#include "ui/design/StyledChoices.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/FieldContainer.h"
#include "ui/design/FocusGlowModifier.h"
#include "ui/design/SymbolIcons.h"

#include <QButtonGroup>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

StyledTextArea::StyledTextArea(const QString &placeholder, const QString &value,
                               const std::optional<QString> &validationError, QWidget *parent)
    : QWidget(parent), m_editor(new QPlainTextEdit(value))
{
    m_editor->setFrameShape(QFrame::NoFrame);
    // The editor's own placeholder shows only while the text is empty, as asked.
    m_editor->setPlaceholderText(placeholder);
    m_editor->viewport()->setAutoFillBackground(false);
    auto *container = new FieldContainer(m_editor, 80, false, this);
    container->setValidationError(validationError);
    FocusGlowModifier::attach(
        container, DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(palette()), palette()), 10);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(container);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { emit valueEdited(m_editor->toPlainText()); });
}

bool StyledTextArea::showsPlaceholder() const
{
    return m_editor->document()->isEmpty();
}

StyledRadioGroup::StyledRadioGroup(const QString &value, const QStringList &options, QWidget *parent)
    : QWidget(parent), m_options(options), m_group(new QButtonGroup(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_group->setExclusive(false);
    for (qsizetype i = 0; i < options.size(); ++i) {
        auto *row = new QRadioButton(options.at(i), this);
        m_group->addButton(row, int(i));
        column->addWidget(row);
    }
    setValue(value);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // Clicking the chosen row leaves it chosen.
        setValue(m_options.at(id));
        emit valueEdited(m_options.at(id));
    });
}

void StyledRadioGroup::setValue(const QString &value)
{
    for (qsizetype i = 0; i < m_options.size(); ++i)
        m_group->button(int(i))->setChecked(m_options.at(i) == value);
}

QList<QAbstractButton *> StyledRadioGroup::rows() const
{
    return m_group->buttons();
}

StyledToggle::StyledToggle(bool isOn, const std::optional<QString> &accessibilityLabel, QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setChecked(isOn);
    setFixedSize(22, 22);
    if (accessibilityLabel)
        setAccessibleName(*accessibilityLabel);
    setAccessibleDescription(accessibleValue());
    connect(this, &QAbstractButton::toggled, this, [this] { setAccessibleDescription(accessibleValue()); });
}

void StyledToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QPalette pal = palette();
    const ColorScheme scheme = DesignTokens::schemeOf(pal);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked()
                         ? DesignTokens::color(ColorToken::accent, scheme, pal)
                         : DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary, scheme, pal), 0.08));
    painter.drawEllipse(QRectF(rect()));
    if (isChecked())
        painter.drawPixmap(5, 5,
                           SymbolIcons::tintedPixmap(QStringLiteral("checkmark"), 12, Qt::white, devicePixelRatioF()));
}
