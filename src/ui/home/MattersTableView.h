#pragma once

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class FolderRevealer;
class LoadingStateView;
class MattersTableModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTableView;
class TestControlRegistry;
struct ScreenContext;

// The home window's list of every matter: a header row (title, summary, "Show finalised", the
// filter) over a table of the matters, with a message laid over the table when no row shows. A
// double-click or Return opens a matter in the main window; the context menu also opens it in its
// own window or shows its folder in Files. In test mode each visible numbered row is registered as
// "matters.row.<number>", invoked as a double-click.
class MattersTableView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MattersTableView)

public:
    struct Actions
    {
        std::function<void(const QString &folder)> open;
        std::function<void(const QString &matterNumber)> openInNewWindow;
    };

    // Takes ownership of `model`.
    MattersTableView(MattersTableModel *model, Actions actions, FolderRevealer &revealer, const ScreenContext &screens,
                     QWidget *parent = nullptr);
    ~MattersTableView() override;

    MattersTableModel &model() const { return *m_model; }
    QTableView *table() const { return m_table; }
    QLineEdit *filterField() const { return m_filter; }
    QCheckBox *showFinalisedBox() const { return m_showFinalised; }
    QLabel *summaryLabel() const { return m_summary; }
    // The message over the table, or null while rows show.
    QWidget *emptyStateView() const;
    // As a table shown anew: the model's filter, switch and order as at first, nothing selected,
    // scrolled to the top.
    void startAfresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showEmptyState();
    void showContextMenu(const QPoint &position);
    void rememberSelection();
    void restoreSelection();
    void followSort();
    void registerRows();
    void unregisterRows();
    // While the page is out of sight and its rows on screen were not painted since it last showed,
    // their texts are laid out ahead, some rows a turn, from `first`.
    void layOutRowsAhead(int first);

    MattersTableModel *m_model;
    Actions m_actions;
    FolderRevealer &m_revealer;
    TestControlRegistry &m_controls;
    QLabel *m_summary;
    QCheckBox *m_showFinalised;
    QLineEdit *m_filter;
    QTableView *m_table;
    QWidget *m_overlay;
    QLabel *m_overlaySymbol;
    QLabel *m_overlayTitle;
    QLabel *m_overlayText;
    LoadingStateView *m_indexing;
    std::optional<QUuid> m_selected; // kept while its row is filtered out
    const QUuid m_ownerToken = QUuid::createUuid();
    bool m_rowsRegistered = false;
    bool m_rowsPainted = false; // since the page last showed
    int m_rowsAhead = 0;        // counts the layings-out ahead begun, so that a later one overtakes
};
