#pragma once

#include <QHash>
#include <QRect>
#include <QStyledItemDelegate>

#include <array>
#include <memory>

class MotionPreference;
class QVariantAnimation;
class ThumbnailService;
class ThumbnailSlot;

// Draws one row of the documents list: in selection mode a selection circle, the thumbnail tile
// (the file's picture once its slot has one, else the type's symbol), the name over the file type
// and the modification date in the user's locale, and at the trailing edge the strip of Preview,
// E-mail, Show in Files and Open. The hovered row gets the control background and its strip at
// full strength, both faded in over 0.1 s (at once under reduced motion); other rows show the
// strip faint, except in selection mode. A row asks the thumbnail service for its slot each time
// it is drawn and starts the slot's load; a picture that arrives draws the list again.
class DocumentRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentRowDelegate)

public:
    // The controls of a row, in the strip's order after the selection circle.
    enum class Control {
        none,
        selection,
        preview,
        email,
        reveal,
        open,
    };
    Q_ENUM(Control)

    static constexpr std::array kStrip{Control::preview, Control::email, Control::reveal, Control::open};
    static constexpr int kHoverFadeMilliseconds = 100;

    DocumentRowDelegate(ThumbnailService &thumbnails, const MotionPreference &motion, QObject *parent = nullptr);
    ~DocumentRowDelegate() override;

    void setSelectionMode(bool on) { m_selectionMode = on; }
    // The row under the pointer, by file path; empty for none.
    void setHoveredPath(const QString &path);
    const QString &hoveredPath() const { return m_hoveredPath; }
    // How far the row's highlight has come in, 0 to 1.
    qreal hoverLevel(const QString &path) const { return m_levels.value(path, 0.0); }

    // The control of a row at `point`, for a row drawn in `rect`.
    Control controlAt(const QRect &rect, const QPoint &point) const;
    // The rectangle of a control in a row drawn in `rect` (empty for a control not drawn).
    QRect controlRect(const QRect &rect, Control control) const;
    // "Preview", "Email with attachment", "Show in Files", "Open document", "Select document".
    static QString controlLabel(Control control);
    static QString controlSymbol(Control control, bool selected);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

signals:
    // A control of the row was clicked.
    void controlClicked(const QModelIndex &index, DocumentRowDelegate::Control control);
    // Something a row shows changed: a thumbnail arrived or a highlight moved.
    void rowsNeedPainting();

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    void fadeTo(const QString &path, qreal level);
    std::shared_ptr<ThumbnailSlot> slotFor(const QString &path) const;

    ThumbnailService &m_thumbnails;
    const MotionPreference &m_motion;
    bool m_selectionMode = false;
    QString m_hoveredPath;
    QHash<QString, qreal> m_levels;
    QHash<QString, QVariantAnimation *> m_fades;
    // The slots this list watches, so that each picture that arrives is drawn.
    mutable QHash<QString, std::shared_ptr<ThumbnailSlot>> m_slots;
};
