#pragma once

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"

#include <QLabel>
#include <QToolButton>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;
class RoundedPanel;
class TestControlRegistry;

// Pieces the Reference page's cards and the Estate tab share.
namespace ReferenceParts {

// The borderless copy button: "doc.on.doc" in the secondary colour, or a check mark in `copiedColour`
// while its copy is confirmed.
class CopyButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CopyButton)

public:
    CopyButton(const QString &toolTip, ColorToken copiedColour, QWidget *parent = nullptr);
    void setCopied(bool copied);
    bool isCopied() const { return m_copied; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void tint();

    ColorToken m_copiedColour;
    bool m_copied = false;
};

// A Reference card: the material card padded by 16 with `spacing` between its parts; its column is
// returned in `column`.
RoundedPanel *card(QWidget *parent, QVBoxLayout *&column, SpaceToken spacing = SpaceToken::space200);
// A line of plain text in `type`, `colour` and `weight`.
QLabel *text(const QString &text, TypeToken type, ColorToken colour, QWidget *parent,
             QFont::Weight weight = QFont::Normal);
// The card's heading: the symbol and the title, 8 apart.
QHBoxLayout *heading(const QString &symbol, const QString &title, QWidget *parent);
// A label with a leading symbol, wrapping.
QWidget *symbolNote(const QString &symbol, ColorToken symbolColour, const QString &text, TypeToken type,
                    ColorToken textColour, QWidget *parent);
// Registers `control` under `id` (see TestRegisteredModifier).
void registerControl(QWidget *control, const QString &id, TestControlKind kind, TestControlRegistry &registry,
                     std::function<void()> invoke = {});

} // namespace ReferenceParts
