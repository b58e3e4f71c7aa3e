#include "ui/workspace/OverviewCardParts.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/ElidedLabel.h"
#include "ui/design/LineLimitedLabel.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/CopyButton.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

namespace OverviewCardParts {

QColor tokenColor(const QWidget *widget, ColorToken token)
{
    return DesignTokens::color(token, DesignTokens::schemeOf(widget->palette()), widget->palette());
}

QColor tertiaryColor(const QWidget *widget)
{
    return widget->palette().color(QPalette::PlaceholderText);
}

QLabel *textLabel(const QString &text, TypeToken type, QWidget *parent, QFont::Weight weight)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(DesignTokens::font(type, parent->font(), weight));
    return label;
}

QLabel *secondaryLabel(const QString &text, TypeToken type, QWidget *parent)
{
    QLabel *label = textLabel(text, type, parent);
    TextStyles::setForeground(label, tokenColor(parent, ColorToken::secondary));
    return label;
}

QLabel *cardSymbol(const QString &symbol, TypeToken type, const QColor &colour, QWidget *parent)
{
    return ::symbolLabel(symbol, QFontInfo(DesignTokens::font(type, parent->font())).pixelSize(), colour, parent);
}

QHBoxLayout *row(SpaceToken spacing)
{
    auto *layout = new QHBoxLayout();
    layout->setContentsMargins({});
    layout->setSpacing(DesignTokens::spacing(spacing));
    return layout;
}

QVBoxLayout *cardLayout(QWidget *card)
{
    return static_cast<QVBoxLayout *>(card->layout());
}

CopyButton *copyButton(const QString &value, const QString &copyLabel, const QString &id, CopyConfirmation &copies,
                       const ScreenContext &screen, QWidget *row)
{
    auto *copy = new CopyButton(copies, screen.motion, value, copyLabel, row);
    TestRegisteredModifier::attach(
        copy, id, TestControlKind::button, [copy] { copy->click(); }, &screen.controls);
    CopyButton::trackHover(row, copies, value);
    return copy;
}

QString clientCopyId(int position, const QString &part)
{
    return QStringLiteral("matter.overview.copy.client.%1.%2").arg(position).arg(part);
}

QWidget *copyableRow(const QString &symbol, const QString &value, const QString &copyLabel, const QString &copyId,
                     CopyConfirmation &copies, const ScreenContext &screen, QWidget *parent)
{
    auto *line = new QWidget(parent);
    QHBoxLayout *layout = row(SpaceToken::space050);
    line->setLayout(layout);
    if (!symbol.isEmpty()) {
        QLabel *icon = cardSymbol(symbol, TypeToken::caption, tokenColor(parent, ColorToken::secondary), line);
        icon->setFixedWidth(DesignTokens::size(SizeToken::cardSymbolColumn));
        icon->setAlignment(Qt::AlignCenter);
        layout->addWidget(icon);
    }
    auto *shown = new LineLimitedLabel(value, 1, line);
    shown->setObjectName(QStringLiteral("value"));
    shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    shown->setFont(DesignTokens::font(TypeToken::caption, line->font()));
    TextStyles::setForeground(shown, tokenColor(parent, ColorToken::secondary));
    layout->addWidget(shown, 1);
    layout->addWidget(copyButton(value, copyLabel, copyId, copies, screen, line));
    return line;
}

QWidget *labelledValue(const QString &label, const QString &value, bool tabularDigits, QWidget *parent)
{
    auto *line = new QWidget(parent);
    QHBoxLayout *layout = row(SpaceToken::space100);
    line->setLayout(layout);
    layout->addWidget(secondaryLabel(label, TypeToken::subheadline, line));
    layout->addStretch();
    // A long value is cut short with its whole text as the tooltip, so that the card keeps its width.
    auto *shown = new ElidedLabel(value, line);
    shown->setFont(DesignTokens::font(TypeToken::subheadline, line->font()));
    shown->setObjectName(QStringLiteral("value"));
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (tabularDigits) {
        QFont digits = shown->font();
        digits.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
        shown->setFont(digits);
    }
    layout->addWidget(shown);
    return line;
}

} // namespace OverviewCardParts
