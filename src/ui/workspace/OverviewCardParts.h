#pragma once

#include "ui/design/DesignTokens.h"

#include <QColor>
#include <QFont>
#include <QString>

class CopyButton;
class CopyConfirmation;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;
struct ScreenContext;

// The small pieces the overview's cards are drawn from.
namespace OverviewCardParts {

QColor tokenColor(const QWidget *widget, ColorToken token);
// The faintest text colour, of placeholders and what is missing.
QColor tertiaryColor(const QWidget *widget);
QLabel *textLabel(const QString &text, TypeToken type, QWidget *parent, QFont::Weight weight = QFont::Normal);
QLabel *secondaryLabel(const QString &text, TypeToken type, QWidget *parent);
// A symbol as large as the pixel size of `type`'s font (a little under its line), in `colour`.
QLabel *cardSymbol(const QString &symbol, TypeToken type, const QColor &colour, QWidget *parent);
QHBoxLayout *row(SpaceToken spacing);
// The column layout a card is made with.
QVBoxLayout *cardLayout(QWidget *card);

// The copy button of `value` in `row`, registered under `id` (invoked as its click); it lights up while
// the pointer is over the row.
CopyButton *copyButton(const QString &value, const QString &copyLabel, const QString &id, CopyConfirmation &copies,
                       const ScreenContext &screen, QWidget *row);
// The identifier of the copy button of a client's `part` ("email", "mobile", "address"), the client at
// `position` (0 for the first).
QString clientCopyId(int position, const QString &part);
// A value with its copy button: the symbol in the symbol column (none without one), the value on one
// line in the secondary colour, cut short when too long, and the button (see copyButton()).
QWidget *copyableRow(const QString &symbol, const QString &value, const QString &copyLabel, const QString &copyId,
                     CopyConfirmation &copies, const ScreenContext &screen, QWidget *parent);
// A label against its value, the value at the row's end, cut short with its whole text as the
// tooltip when the row is too narrow for it.
QWidget *labelledValue(const QString &label, const QString &value, bool tabularDigits, QWidget *parent);

} // namespace OverviewCardParts
