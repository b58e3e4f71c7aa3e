#include "ui/settings/SymbolText.h"

#include "ui/design/BusySpinner.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>

SymbolText::SymbolText(TypeToken type, QWidget *parent)
    : QWidget(parent), m_symbol(new SymbolLabel(QStringLiteral("info.circle"), type, ColorToken::secondary, this)),
      m_spinner(nullptr), m_text(new QLabel(this))
{
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(DesignTokens::font(type, font()));
    m_spinner = new BusySpinner(m_text->fontMetrics().height(), this);
    m_spinner->hide();
    m_symbol->hide();
    line->addWidget(m_symbol, 0, Qt::AlignVCenter);
    line->addWidget(m_spinner, 0, Qt::AlignVCenter);
    line->addWidget(m_text, 1);
}

SymbolText::~SymbolText() = default;

void SymbolText::setContent(const QString &symbol, const QString &text, ColorToken color)
{
    const QColor tint = DesignTokens::color(color);
    m_spinner->hide();
    m_symbol->setVisible(!symbol.isEmpty());
    if (!symbol.isEmpty())
        m_symbol->setSymbol(symbol, color);
    m_text->setText(text);
    TextStyles::setForeground(m_text, tint);
}

void SymbolText::setWorking(const QString &text)
{
    m_symbol->hide();
    m_spinner->show();
    m_text->setText(text);
    TextStyles::setForeground(m_text, DesignTokens::color(ColorToken::secondary));
}
