#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QTableView>

#include <functional>

class QAbstractItemModel;
class TestControlRegistry;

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

    // Registers the controls of the rows' cells with `controls`, each under `prefix`, its row's number
    // from 1 and the part its factory marked it as (markPart()): "prefs.matters.folders.2.remove". A
    // button is invoked as its click, a menu opens its list, a field takes the keys typed. The
    // identifiers follow the rows: a row taken out above another renumbers that one.
    void registerCells(const QString &prefix, TestControlRegistry &controls);
    // Marks `control`, in a cell a factory makes, as the part `part` of its row.
    static void markPart(QWidget *control, const QString &part);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void makeMissingCells();
    void registerRows();

    QList<CellFactory> m_columns;
    QString m_prefix;
    TestControlRegistry *m_controls = nullptr;
};
