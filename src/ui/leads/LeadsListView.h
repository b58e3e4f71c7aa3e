#pragma once

#include "ui/leads/LeadScreenServices.h"

#include <QUuid>
#include <QWidget>

class LeadsListScreenModel;
class LeadsListViewModel;
class LoadingStateView;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;
class QToolButton;
struct Lead;
struct ScreenContext;

// The home window's Leads page: a header (title, the "couldn't refresh" warning, the practitioner
// filter, refresh and the search), the Open and Closed tabs, the table of leads (or the loading,
// failed or empty view), and a footer with the count. The rows come sorted from the model: a header
// click asks it to sort. A double-click, Return or "Open Lead" opens the lead's inspector sheet,
// whose edits come back into the list without a fetch; the row the keyboard is on stays its lead's
// when the list is made again. In test mode every row registers as
// "leadsList.row.<UUID>", invoked as a double-click.
class LeadsListView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LeadsListView)

public:
    // `list` is the home window's, kept between visits.
    LeadsListView(LeadsListViewModel &list, const LeadScreenServices &services, const ScreenContext &screens,
                  QWidget *parent = nullptr);
    ~LeadsListView() override;

    LeadsListScreenModel &screenModel() const { return *m_screen; }
    QTableView *table() const { return m_table; }
    QTabBar *tabs() const { return m_tabs; }
    QLineEdit *searchField() const { return m_search; }
    QToolButton *practitionerMenu() const { return m_practitioners; }
    QToolButton *refreshButton() const { return m_refresh; }
    QLabel *staleWarning() const { return m_stale; }
    QLabel *countLabel() const { return m_count; }
    QLabel *truncationLabel() const { return m_truncation; }
    QLabel *emptyTitle() const { return m_emptyTitle; }
    QPushButton *clearFiltersButton() const { return m_clearFilters; }
    // The page the content area shows: the loading, failed, table or empty view.
    QWidget *currentContent() const;

    // Opens the lead's inspector sheet over the window.
    void openLead(const Lead &lead);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showContent();
    void showPractitioners();
    void followSort();
    void showContextMenu(const QPoint &position);
    void openRow(int row);
    // The row the keyboard is on, kept across a list made again (an edit that moves a lead, a
    // refresh): the same lead's row, or the one at its place when the lead has left the list.
    void rememberCurrentRow();
    void restoreCurrentRow();
    void registerRows();
    void unregisterRows();

    LeadsListViewModel &m_list;
    LeadScreenServices m_services;
    const ScreenContext &m_screens;
    LeadsListScreenModel *m_screen;
    QLabel *m_stale;
    QToolButton *m_practitioners;
    QToolButton *m_refresh;
    QLineEdit *m_search;
    QTabBar *m_tabs;
    QStackedWidget *m_content;
    LoadingStateView *m_loading;
    QWidget *m_failed;
    QLabel *m_failedText;
    QTableView *m_table;
    QWidget *m_empty;
    QLabel *m_emptySymbol;
    QLabel *m_emptyTitle;
    QPushButton *m_clearFilters;
    QLabel *m_count;
    QLabel *m_truncation;
    const QUuid m_ownerToken = QUuid::createUuid();
    bool m_rowsRegistered = false;
    struct CurrentRow
    {
        QString page;
        int row = -1;
        bool selected = false;
    };
    CurrentRow m_current;
};
