#pragma once

#include "ui/design/DesignTokens.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLayout;
class QVBoxLayout;
class SettingField;
struct ScreenContext;

// A settings pane's form: an optional title with its line, then titled sections, each a card of
// rows. A declared row (SettingRow, bound by a SettingField) becomes its label, its control and the
// caption under it with addRow(): the control shows the stored value, follows changes made
// elsewhere, hands each edit to the field (which saves as the row says), commits a text on Return
// and a number when its editing ends, carries the row's tooltip and registers the row's automation
// identifier. Hand-built editors go in a section with addWidget() and save through the same saver.
//
//   SettingsForm form(screen);
//   form.addTitle(QStringLiteral("General"), QStringLiteral("..."));
//   form.addSection(QStringLiteral("Weather"));
//   form.addRow(model.weatherCity());
class SettingsForm final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsForm)

public:
    explicit SettingsForm(const ScreenContext &screen, QWidget *parent = nullptr);
    ~SettingsForm() override;

    // The pane's title and the line under it (empty: none).
    void addTitle(const QString &title, const QString &subtitle = {});
    // Starts a section: its header (empty: none) over a card that the next rows and widgets go in.
    // A danger section has its header in red beside a warning symbol. Returns the header (null: none).
    QWidget *addSection(const QString &header, bool danger = false);
    // The declared row of `field` in the current section; returns its control.
    QWidget *addRow(SettingField &field);
    // A row of a label and a value shown as text (a version, a status) in the current section;
    // returns the row, which may be hidden.
    QWidget *addValueRow(const QString &label, QWidget *value);
    // A hand-built piece in the current section.
    void addWidget(QWidget *widget);
    // A caption line (small, secondary colour, plain text) in the current section.
    QLabel *addCaption(const QString &text);
    // Ends the form: what follows is empty space.
    void finish();

    // The control of a declared row, bound to `field`, without label or caption.
    static QWidget *makeControl(SettingField &field, const ScreenContext &screen, QWidget *parent);
    // A caption label: small, secondary colour, wrapped, plain text.
    static QLabel *caption(const QString &text, QWidget *parent);
    // A widget whose children stack without margins, `spacing` apart.
    static QWidget *column(QWidget *parent, SpaceToken spacing);
    // A row layout without margins, its items `spacing` apart.
    static QHBoxLayout *line(SpaceToken spacing);
    // Empties `layout`: its widgets are deleted later, its inner layouts emptied and deleted.
    static void clearLayout(QLayout *layout);

private:
    QVBoxLayout *section();

    const ScreenContext &m_screen;
    QVBoxLayout *m_column;
    QVBoxLayout *m_section = nullptr;
};
