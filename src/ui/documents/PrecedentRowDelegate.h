#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Draws the rows of the precedent list (a PrecedentListModel): a section's header (folder symbol,
// name, its templates or matches), a folder row (disclosure chevron, folder symbol, name, count and
// a three-state mark) and a precedent card (kind symbol, name, extension badge and a selection
// mark), each indented by its depth. Reports presses by part: a header or card anywhere, a folder
// only on its chevron or its mark.
class PrecedentRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrecedentRowDelegate)

public:
    enum class Part {
        header,
        card,
        disclosure,
        folderMark
    };

    using Pressed = std::function<void(const QModelIndex &index, Part part)>;

    explicit PrecedentRowDelegate(Pressed pressed, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // A folder's mark says what a click on it does: "Select all in folder" or "Deselect all in folder".
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The symbol and its colour token for a precedent file's extension ("docx", "xlsx", others).
    static QString kindSymbol(const QString &extension);
    // The part of a row at `point` (row coordinates as `rect`), if any acts there.
    static std::optional<Part> partAt(const QModelIndex &index, const QRect &rect, const QPoint &point);

private:
    Pressed m_pressed;
};
