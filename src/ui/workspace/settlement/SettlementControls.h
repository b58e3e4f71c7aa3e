#pragma once

#include "ui/design/DesignTokens.h"

#include <QLabel>
#include <QString>

#include <functional>

class CalendarDateChip;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;
class SettlementFieldChrome;
class SettlementTabViewModel;
class TestControlRegistry;
struct ScreenContext;

// The small pieces the regions of the Settlement tab are made of.
namespace SettlementControls {

// Runs `apply` on `widget` now and again whenever its palette changes (the appearance switched),
// so that colours taken from the tokens follow the light and dark palettes.
void followPalette(QWidget *widget, std::function<void(QWidget *)> apply);
// Draws `widget`'s text in the colour of `token`, in whichever appearance it is shown; a later call
// changes the colour.
void tintText(QWidget *widget, ColorToken token);

// A label on one line where its row has room for it, wrapped rather than widening the row where it
// has not. (A plain wrapping label asks for less than one line's width and so wraps even with room.)
class WrappingLabel final : public QLabel
{
public:
    explicit WrappingLabel(const QString &text, QWidget *parent = nullptr);

    // Asks for `width` where its text takes less: the labels of rows that share a column, level where
    // there is room and wrapped where there is not.
    void setColumnWidth(int width);
    QSize sizeHint() const override;

private:
    int m_columnWidth = 0;
};

// A field label: caption text in the secondary colour.
QLabel *caption(const QString &text, QWidget *parent);
// A caption that wraps where its row has no room for it on one line (the title of a figure).
QLabel *wrappingCaption(const QString &text, QWidget *parent);
// A note or help line: the smaller caption in the secondary colour, wrapping.
QLabel *note(const QString &text, QWidget *parent);
// `box` with `text` beside it in a wrapping label rather than as its own unwrapping words: clicking the
// words ticks it, its tool tip is theirs too and `text` stays its accessible name.
QWidget *checkLine(QCheckBox *box, const QString &text, QWidget *parent);
// A one-line field in the settlement chrome, caption-sized, registered as a text
// field under `id`; each change the user makes goes to `edited`. `fixedWidth` 0 leaves the width
// to the layout.
SettlementFieldChrome *textField(const QString &id, int fixedWidth, TestControlRegistry &controls, QWidget *parent,
                                 std::function<void(const QString &)> edited);
// A date chip over the matter's date under `key`, registered as "matter.settlement.field.<key>":
// picking writes "yyyy-MM-dd", clearing writes the empty text. Its model's dateChanged() makes it
// read the date again.
CalendarDateChip *dateChip(SettlementTabViewModel &model, const QString &key, const ScreenContext &screen,
                           QWidget *parent);
// Shows `value` unless the field already holds it (so typing keeps its cursor).
void showText(QLineEdit *field, const QString &value);
// A flat caption-sized button drawn as a link, registered under `id`.
QPushButton *linkButton(const QString &title, const QString &id, TestControlRegistry &controls, QWidget *parent,
                        std::function<void()> clicked);

// The identifiers of the fields are this prefix and the field's key.
inline const QString kFieldPrefix = QStringLiteral("matter.settlement.field.");

} // namespace SettlementControls
