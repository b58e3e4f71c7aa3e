#include "ui/workspace/documents/DocumentsStatePanel.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DocumentsStatePanel::DocumentsStatePanel(const QString &objectName, const QString &symbol, const QString &title,
                                         const Action &action, TestControlRegistry &controls, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_hasAction(bool(action.run)), m_icon(new QLabel(this)),
      m_title(new QLabel(title, this)), m_description(new QLabel(this)), m_button(new QPushButton(action.title, this))
{
    setObjectName(objectName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space400));
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    layout->addStretch();
    m_icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_icon);
    m_title->setObjectName(objectName + QStringLiteral(".title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(DesignTokens::font(TypeToken::title2, font(), QFont::DemiBold));
    layout->addWidget(m_title);
    m_description->setObjectName(objectName + QStringLiteral(".description"));
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_description);
    if (!action.symbol.isEmpty())
        m_button->setIcon(SymbolIcons::icon(action.symbol));
    padBorderedButton(m_button);
    layout->addSpacing(DesignTokens::spacing(SpaceToken::space050));
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addStretch();
    if (action.run) {
        connect(m_button, &QPushButton::clicked, this, action.run);
        TestRegisteredModifier::attach(m_button, action.id, TestControlKind::button, action.run, &controls);
    }
    m_button->setVisible(bool(action.run));
    refreshSymbol();
}

DocumentsStatePanel::~DocumentsStatePanel() = default;

QString DocumentsStatePanel::title() const
{
    return m_title->text();
}

QString DocumentsStatePanel::description() const
{
    return m_description->text();
}

void DocumentsStatePanel::setDescription(const QString &text)
{
    m_description->setText(text);
}

void DocumentsStatePanel::setActionShown(bool shown)
{
    m_button->setVisible(shown && m_hasAction);
}

void DocumentsStatePanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshSymbol();
}

void DocumentsStatePanel::refreshSymbol()
{
    const int extent = DesignTokens::spacing(SpaceToken::space400) + DesignTokens::spacing(SpaceToken::space100);
    m_icon->setPixmap(SymbolIcons::tintedPixmap(
        m_symbol, extent, DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette()), palette()),
        devicePixelRatioF()));
}
