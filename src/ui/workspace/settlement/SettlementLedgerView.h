#pragma once

#include "estate/SettlementSnapshot.h"

#include <QAbstractButton>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>

class QLabel;
class QVBoxLayout;
class SettlementTabViewModel;
class TestControlRegistry;

// The two figure columns of the ledger.
enum class LedgerColumn {
    vendor,
    purchaser
};

// A width for each figure column.
struct LedgerColumnWidths
{
    int vendor = 0;
    int purchaser = 0;

    int &of(LedgerColumn column) { return column == LedgerColumn::vendor ? vendor : purchaser; }
    int of(LedgerColumn column) const { return column == LedgerColumn::vendor ? vendor : purchaser; }
};

// A row of the ledger with figure cells. Its cells take the widths the ledger gives their columns,
// and it asks for no more room than it needs with the columns at their narrowest, so that a narrow
// ledger can narrow its columns.
class SettlementFigureRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettlementFigureRow)

public:
    SettlementFigureRow(const LedgerColumnWidths &narrowest, QWidget *parent = nullptr);

    void addCell(QLabel *cell, LedgerColumn column);
    const QList<std::pair<QLabel *, LedgerColumn>> &cells() const { return m_cells; }
    // The least width the row needs with its columns at `widths`.
    int widthFor(const LedgerColumnWidths &widths) const;
    void setColumnWidths(const LedgerColumnWidths &widths);

    QSize minimumSizeHint() const override;

private:
    const LedgerColumnWidths &m_narrowest;
    QList<std::pair<QLabel *, LedgerColumn>> m_cells;
};

// A clickable row of the ledger: its content over a faint rounded background while the pointer is
// over it, reaching a little beyond the content on either side.
class SettlementHoverRow final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettlementHoverRow)

public:
    explicit SettlementHoverRow(QWidget *content, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovered = false;
};

// The live adjustment statement of the tab's snapshot: the settlement date, the head figures, one
// row per adjusted outgoing, the column totals, the disbursements and default interest, and the
// balance. A click on an adjustment row (or its registered control
// "matter.settlement.override_row.<key>") makes that figure the tab's override target; the row
// says when the figure is overridden and when its inputs have changed since.
class SettlementLedgerView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettlementLedgerView)

public:
    SettlementLedgerView(SettlementTabViewModel &model, TestControlRegistry &controls, QWidget *parent = nullptr);

    // Draws the statement of `snapshot` afresh.
    void setSnapshot(const SettlementSnapshot &snapshot);
    const SettlementSnapshot &snapshot() const { return m_snapshot; }

    // The adjustment rows, by rollup key.
    QStringList rowKeys() const { return m_rows.keys(); }
    SettlementHoverRow *row(const QString &key) const { return m_rows.value(key); }
    // The text of every label drawn, top to bottom (for reading the statement back).
    QStringList shownTexts() const;

    static inline const QString kRowPrefix = QStringLiteral("matter.settlement.override_row.");

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void fitColumns();
    void chooseRow(const QString &key);

    SettlementTabViewModel &m_model;
    TestControlRegistry &m_controls;
    SettlementSnapshot m_snapshot;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout;
    QMap<QString, SettlementHoverRow *> m_rows;
    QList<SettlementFigureRow *> m_figureRows;
    // The figure columns at their narrowest (their widest text) and at their usual widths.
    LedgerColumnWidths m_narrowest;
    LedgerColumnWidths m_usual;
};
