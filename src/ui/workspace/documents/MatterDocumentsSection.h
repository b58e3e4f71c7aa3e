#pragma once

#include "ui/workspace/documents/DocumentRowDelegate.h"
#include "ui/workspace/model/MatterDocumentsViewModel.h"

#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class DocumentListModel;
class DocumentPreviewDialog;
class DocumentsStatePanel;
class QAbstractButton;
class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SearchField;
class ThumbnailService;
struct ScreenContext;

// The matter window's Documents tab: the header bar (search, sort, selection mode, refresh, mirror
// wills, Open Folder), the selection bar in selection mode, and below them the documents list or
// the state that says why there is none (the folder could not be read, no documents yet, nothing
// matches the search). Rows are drawn by a delegate, only when visible; a double-click or Return
// opens a document, the context menu offers every action on it, and dragging a row carries the
// file. Ctrl+F goes to the search field. Each document's open action is registered as
// "matter.docs.open.<name>" while the list shows it. Built afresh each time the tab is shown.
class MatterDocumentsSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterDocumentsSection)

public:
    static constexpr auto kOpenRowPrefix = "matter.docs.open.";

    MatterDocumentsSection(const MatterDocumentsViewModel::Services &services, ThumbnailService &thumbnails,
                           const ScreenContext &screen, QWidget *parent = nullptr);
    ~MatterDocumentsSection() override;

    // Regenerating through the application's router: the new-document sheet for the folder with the
    // name waiting to be preselected; without a folder, the choice of a matter first.
    static std::function<void(const std::optional<QString> &matterFolder, const QString &name)> regenerateThrough(
        AppState &state);

    MatterDocumentsViewModel &model() const { return *m_model; }
    QListView *listView() const { return m_list; }
    DocumentListModel *listModel() const { return m_listModel; }
    DocumentRowDelegate *rowDelegate() const { return m_delegate; }
    SearchField *searchField() const { return m_search; }
    // The state shown in place of the list; null while the list shows.
    DocumentsStatePanel *shownState() const;
    DocumentPreviewDialog *previewDialog() const;
    // The context menu of a row, as the row's right-click shows it.
    QMenu *makeContextMenu(const MatterDocument &document, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makeHeaderBar();
    QWidget *makeSelectionBar();
    void refreshContent();
    void refreshActions();
    void refreshSelection();
    void showPreview();
    void rowControlClicked(const QModelIndex &index, DocumentRowDelegate::Control control);
    void openRow(const QModelIndex &index);
    void registerRows();
    void unregisterRows();
    void attach(QWidget *control, const char *id, std::function<void()> invoke);

    const ScreenContext &m_screen;
    MatterDocumentsViewModel *m_model;
    DocumentListModel *m_listModel;
    DocumentRowDelegate *m_delegate;

    SearchField *m_search = nullptr;
    QComboBox *m_sort = nullptr;
    QToolButton *m_toggleSelection = nullptr;
    QAbstractButton *m_mirrorWills = nullptr;
    QAbstractButton *m_openFolder = nullptr;
    QWidget *m_selectionBar = nullptr;
    QLabel *m_selectedCount = nullptr;
    QList<QPushButton *> m_selectionActions;
    QStackedWidget *m_content = nullptr;
    QWidget *m_listPage = nullptr;
    QListView *m_list = nullptr;
    DocumentsStatePanel *m_loadFailed = nullptr;
    DocumentsStatePanel *m_empty = nullptr;
    DocumentsStatePanel *m_noMatch = nullptr;
    QPointer<DocumentPreviewDialog> m_preview;
    const QUuid m_ownerToken = QUuid::createUuid();
    bool m_rowsRegistered = false;
};
