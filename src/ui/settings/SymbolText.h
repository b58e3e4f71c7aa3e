#pragma once

#include "ui/design/DesignTokens.h"

#include <QWidget>

class BusySpinner;
class QLabel;
class SymbolLabel;

// A line of the settings that says how something stands: a symbol (or a small spinner while work
// runs) beside a plain text, both in one colour, which follows a change of colour scheme. Wraps when the
// pane is narrow.
class SymbolText final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SymbolText)

public:
    explicit SymbolText(TypeToken type, QWidget *parent = nullptr);
    ~SymbolText() override;

    // An empty `symbol` shows none.
    void setContent(const QString &symbol, const QString &text, ColorToken color);
    // The spinner in place of the symbol, the text in the secondary colour.
    void setWorking(const QString &text);

    QLabel *text() const { return m_text; }

private:
    SymbolLabel *m_symbol;
    BusySpinner *m_spinner;
    QLabel *m_text;
};
