#pragma once

#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/estate/model/ReferenceTool.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class Clipboard;
class FolderRevealer;
class MatterSearchService;
class QListWidget;
class QScrollArea;
class QVBoxLayout;
class ReferenceToolState;
struct ScreenContext;

// The Reference page: the tools listed on the left and the chosen one on the right. The probate
// costs, intestacy and invoice wording tools work on the home window's kept models (made the first
// time each is shown); the other tools start afresh each time they are chosen. Opens on Processing
// Times. The list's rows register as "reference.tool.<name>".
class ReferenceView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReferenceView)

public:
    struct Services
    {
        ReferenceToolState &tools;
        Clipboard &clipboard;
        MatterSearchService &matterSearch;
        FolderRevealer &folders;
        // The dashboard's processing times card, always open.
        std::function<QWidget *(QWidget *parent)> processingTimes;
    };

    ReferenceView(const Services &services, const ScreenContext &screen, QWidget *parent = nullptr);
    ~ReferenceView() override;

    ReferenceTool selection() const { return m_selection; }
    void select(ReferenceTool tool);
    QListWidget *toolList() const { return m_list; }
    // The chosen tool's content.
    QWidget *toolContent() const { return m_content; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showTool();
    QWidget *makeTool(ReferenceTool tool, QWidget *parent);
    void registerRows();
    void unregisterRows();

    Services m_services;
    const ScreenContext &m_screen;
    ReferenceTool m_selection = ReferenceTool::processingTimes;
    QListWidget *m_list;
    QScrollArea *m_scroll;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_content;
    const QUuid m_owner = QUuid::createUuid();
    bool m_rowsRegistered = false;
};
