#pragma once

#include <QPersistentModelIndex>
#include <QWidget>

#include <functional>
#include <optional>

class PrecedentListModel;
class QListView;

// The header of the section under the top edge of the precedent list, kept pinned there while the
// section's rows scroll beneath it: drawn by the list's delegate as the header row itself, pushed
// up by the next section's header as it arrives, and hidden while the real header is in view. A
// press on it jumps to its section, as a press on the header row does.
class PinnedSectionHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PinnedSectionHeader)

public:
    PinnedSectionHeader(QListView *view, PrecedentListModel *model, std::function<void(int section)> onJump);

    // Places the header for the list's scroll position; called on every scroll and relayout.
    void refresh();
    // The section pinned, none while hidden.
    std::optional<int> pinnedSection() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QListView *m_view;
    PrecedentListModel *m_model;
    std::function<void(int section)> m_onJump;
    QPersistentModelIndex m_header;
    int m_section = -1;
};
