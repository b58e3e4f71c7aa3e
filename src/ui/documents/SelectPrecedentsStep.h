#pragma once

#include "engine/PrecedentPreset.h"
#include "foundation/time/Clock.h"
#include "ui/documents/model/PrecedentNode.h"

#include <QList>
#include <QPointer>

#include <QString>
#include <QUuid>
#include <QWidget>

#include <chrono>

class CrossPackSection;
class NewDocumentViewModel;
class PinnedSectionHeader;
class PrecedentJumpRail;
class QDialog;
class QHBoxLayout;
class QScrollArea;
class QToolButton;
class PrecedentListModel;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QListView;
class SearchField;
struct ScreenContext;

// The wizard's precedent selection: a search box (its filter applied 180 ms after the last key),
// the pack's precedents in sections (one per top-level folder, "Other" for loose files) with a jump
// rail beside them when there are two or more, folder rows that open and select all their files,
// precedent cards that toggle one file, the count of selected documents and the choice to skip the
// preview. Its search and scroll position start afresh each time it is shown; the selection and the
// folders' expansion are the model's.
class SelectPrecedentsStep final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectPrecedentsStep)

public:
    static constexpr std::chrono::milliseconds kSearchDelay{180};
    // The automation identifiers of the precedent rows: this prefix and the path below the
    // precedents folder.
    static constexpr auto kRowPrefix = "new_document.precedent.";
    // Those of the folder rows, by their path below the precedents folder: the folder's mark, which
    // ticks or clears all its files, and its disclosure, which opens or closes it.
    static constexpr auto kFolderPrefix = "new_document.folder.";
    static constexpr auto kDisclosurePrefix = "new_document.folder_disclosure.";
    // Those of the jump rail's rows, by their section's name.
    static constexpr auto kJumpPrefix = "new_document.jump.";

    SelectPrecedentsStep(NewDocumentViewModel &model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~SelectPrecedentsStep() override;

    // The query the list shows: the search text as it stood 180 ms after the last change.
    const QString &activeQuery() const { return m_activeQuery; }
    PrecedentListModel &listModel() const { return *m_list; }
    QListView *listView() const { return m_view; }
    SearchField *searchField() const { return m_search; }
    PrecedentJumpRail *jumpRail() const { return m_rail; }
    PinnedSectionHeader *pinnedHeader() const { return m_pinnedHeader; }
    QLabel *countBadge() const { return m_badge; }
    QCheckBox *skipPreview() const { return m_skipPreview; }
    bool showsEmptyState() const;
    // The saved presets of the matter's type, one chip each, while there are any.
    QScrollArea *presetsRow() const { return m_presetsRow; }
    QList<QToolButton *> presetChips() const;
    QToolButton *savePresetLink() const { return m_saveLink; }
    // The save sheet, while the model shows it.
    QDialog *savePresetDialog() const { return m_saveDialog; }
    CrossPackSection *crossPackSection() const { return m_crossPack; }
    // Asks "Delete preset “<name>”?" and deletes it on confirmation.
    void confirmDeletePreset(const PrecedentPreset &preset);

    // Scrolls the list so that section `section` starts at the top.
    void jumpTo(int section);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void searchChanged(const QString &text);
    void rebuildSections();
    void refreshSelection();
    void applyListColours();
    void refreshActiveSection();
    void registerRows();
    // Registers the folder row of `node`, at `path` below the precedents folder.
    void registerFolder(const PrecedentNodePtr &node, const QString &path);
    void unregisterRows();
    void rebuildPresets();
    void orderTabStops();
    // The next row after `row` (before it, for a negative `step`) that is a folder or a document,
    // or -1.
    int listRowFrom(int row, int step) const;
    void focusListRow(int row);
    // The list's own keys; false for a key it leaves to the view and the sheet.
    bool listKeyPressed(const QKeyEvent &press);
    void refreshSavePresetDialog();

    NewDocumentViewModel &m_model;
    const ScreenContext &m_screen;
    PrecedentListModel *m_list = nullptr;
    QListView *m_view = nullptr;
    SearchField *m_search = nullptr;
    PrecedentJumpRail *m_rail = nullptr;
    PinnedSectionHeader *m_pinnedHeader = nullptr;
    QLabel *m_badge = nullptr;
    QWidget *m_browser = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_noPrecedents = nullptr;
    QLabel *m_expectedLocation = nullptr;
    QCheckBox *m_skipPreview = nullptr;
    QScrollArea *m_presetsRow = nullptr;
    QHBoxLayout *m_chips = nullptr;
    QToolButton *m_saveLink = nullptr;
    QPointer<QDialog> m_saveDialog;
    CrossPackSection *m_crossPack = nullptr;
    QString m_searchText;
    QString m_activeQuery;
    ScheduledCallPtr m_searchCall;
    QStringList m_registeredRows;
    const QUuid m_ownerToken = QUuid::createUuid();
};
