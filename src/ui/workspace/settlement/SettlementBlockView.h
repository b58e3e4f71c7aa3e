#pragma once

#include "records/templates/TemplateBlock.h"
#include "ui/workspace/model/SettlementBlocks.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class QVBoxLayout;
class SettlementTabViewModel;
struct ScreenContext;

// One settlement block of the template as a collapsible group whose rows edit its fields in place:
// a start date beside its end date, the rating-year fill beside the rates period, the scheduled
// water price beside its field, and long help texts folded behind a toggle. Shows the matter's
// values as they are and writes each change at once through the tab's model; the rows follow the
// fields' conditions.
class SettlementBlockView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettlementBlockView)

public:
    SettlementBlockView(const TemplateBlock &block, SettlementTabViewModel &model, const ScreenContext &screen,
                        QWidget *parent = nullptr);

    const QString &blockId() const { return m_block.id; }
    QToolButton *header() const { return m_header; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    const QSet<QString> &expandedHelpKeys() const { return m_expandedHelpKeys; }
    void toggleHelp(const QString &key);
    // The rows shown now, by the key of their first field.
    QStringList rowIds() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void rebuild(const QList<SettlementFieldRow> &rows);
    QWidget *makeRow(const SettlementFieldRow &row, QWidget *parent);
    QWidget *makeColumn(const TemplateField &field, QWidget *parent);
    QWidget *textColumn(const TemplateField &field, QWidget *parent);
    QWidget *dateColumn(const TemplateField &field, QWidget *parent);
    QWidget *checkboxColumn(const TemplateField &field, QWidget *parent);
    QWidget *menuColumn(const TemplateField &field, QWidget *parent);
    // The label with the help toggle of a long help text, and the help line; either may be none.
    QWidget *labelLine(const TemplateField &field, QWidget *parent, QWidget *lead = nullptr);
    QLabel *helpLine(const TemplateField &field, QWidget *parent);

    TemplateBlock m_block;
    SettlementTabViewModel &m_model;
    const ScreenContext &m_screen;
    QToolButton *m_header;
    QWidget *m_content;
    QVBoxLayout *m_rowsLayout;
    QList<QWidget *> m_rowWidgets;
    QStringList m_rowSignature;
    bool m_expanded = true;
    QSet<QString> m_expandedHelpKeys;
    // Each control's reading of the matter's values, run after every change.
    QList<std::function<void()>> m_refreshers;
};
