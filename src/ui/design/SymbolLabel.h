#pragma once

#include "ui/design/DesignTokens.h"

#include <QColor>
#include <QLabel>
#include <QString>

#include <optional>

class QEvent;

// A symbol of the symbol table in a colour token (at an opacity) on a fixed square: as tall as the
// font of a type token, or a given number of pixels where a symbol is sized apart from the type
// scale. Drawn again when the palette, style or font changes. It carries no text: the words beside
// it say what it means.
class SymbolLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SymbolLabel)

public:
    SymbolLabel(const QString &symbol, TypeToken size, ColorToken colour, QWidget *parent = nullptr,
                double opacity = 1.0);
    SymbolLabel(const QString &symbol, int extent, ColorToken colour, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol, ColorToken colour, double opacity = 1.0);
    const QString &symbol() const { return m_symbol; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QString m_symbol;
    std::optional<TypeToken> m_size; // none: drawn at m_extent
    int m_extent = 0;
    ColorToken m_colour;
    double m_opacity;
};

// How a symbol label takes its room: exactly the symbol's square, or as any label of a picture
// does (the layout may give it more, the symbol then at its left and centred in height).
enum class SymbolBox {
    square,
    natural,
};

// A label showing `symbol` drawn once in `colour`, `extent` pixels square (where the screen draws
// it again itself, or its colour is not one token; SymbolLabel follows the palette).
QLabel *symbolLabel(const QString &symbol, int extent, const QColor &colour, QWidget *parent,
                    SymbolBox box = SymbolBox::square);
// The same, as tall as a line of `type`'s font in the parent's font.
QLabel *symbolLabel(const QString &symbol, TypeToken type, const QColor &colour, QWidget *parent,
                    SymbolBox box = SymbolBox::square);
