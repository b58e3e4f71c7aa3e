#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QTableView>

#include <functional>

class QAbstractItemModel;

// An editable list of a settings pane: one line of controls per row of the model, each cell's
// controls made by its column's factory, in a table without grid, selection or scroll bars that is
// as tall as its rows (the pane scrolls). The first column takes the spare width. The controls edit
// the model themselves; a row's controls are made when the row appears.
class SettingsListView final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsListView)

public:
    using CellFactory = std::function<QWidget *(const QPersistentModelIndex &index, QWidget *parent)>;

    // One factory per column of `model`.
    SettingsListView(QAbstractItemModel *model, QList<CellFactory> columns, QWidget *parent = nullptr);
    ~SettingsListView() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void makeMissingCells();

    QList<CellFactory> m_columns;
};
