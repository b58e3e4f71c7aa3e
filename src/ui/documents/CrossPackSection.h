#pragma once

#include "ui/documents/model/PrecedentNode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWidget>

class NewDocumentViewModel;
class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct ScreenContext;

// Below the matter's own precedents: the templates of the practice's other packs, behind a
// disclosure. Opening it loads the packs (once they are listed, never again); opening a pack loads
// its tree, which shows only while that pack is the model's selected one; choosing a file asks the
// model to scan it (not while the model is busy; folders still open and close).
class CrossPackSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrossPackSection)

public:
    // The automation identifiers: a pack row by its template id, a precedent by its path below
    // that pack's precedents folder.
    static constexpr auto kPackPrefix = "new_document.pack.";
    static constexpr auto kPrecedentPrefix = "new_document.pack_precedent.";

    CrossPackSection(NewDocumentViewModel &model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~CrossPackSection() override;

    QToolButton *disclosure() const { return m_disclosure; }
    QTreeWidget *tree() const { return m_tree; }
    // The text shown instead of the packs ("Loading other packs...", "No other template packs
    // available"), empty while the packs are listed.
    QString statusText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshOpen();
    void rebuildPacks();
    void rebuildTrees();
    void addNodes(QTreeWidgetItem *parent, const QList<PrecedentNodePtr> &nodes, int depth);
    void togglePack(QTreeWidgetItem *item);
    void packExpanded(QTreeWidgetItem *item);
    void itemChosen(QTreeWidgetItem *item);
    void refreshEnabled();
    void registerRows();
    void unregisterRows();

    NewDocumentViewModel &m_model;
    const ScreenContext &m_screen;
    QToolButton *m_disclosure = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_status = nullptr;
    QTreeWidget *m_tree = nullptr;
    QStringList m_registered;
    bool m_rebuilding = false;
    const QUuid m_ownerToken = QUuid::createUuid();
};
