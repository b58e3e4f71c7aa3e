#include "ui/workspace/documents/DocumentRowDelegate.h"

#include "engine/thumbnails/ThumbnailService.h"
#include "engine/thumbnails/ThumbnailSlot.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SymbolIcons.h"
#include "ui/workspace/documents/DocumentListModel.h"
#include "ui/workspace/model/MatterDocument.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QUrl>
#include <QVariantAnimation>

namespace {

int tileSize()
{
    return DesignTokens::spacing(SpaceToken::space400);
}

int stripIconSize()
{
    return DesignTokens::spacing(SpaceToken::space200);
}

int circleSize()
{
    return DesignTokens::spacing(SpaceToken::space250);
}

const MatterDocument *documentOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const DocumentListModel *>(index.model());
    if (!model || !index.isValid() || index.row() >= model->rowCount())
        return nullptr;
    return &model->documentAt(index.row());
}

QPixmap symbolPixmap(const QString &symbol, int extent, ColorToken token, const QPalette &palette, qreal ratio)
{
    return SymbolIcons::tintedPixmap(symbol, extent,
                                     DesignTokens::color(token, DesignTokens::schemeOf(palette), palette), ratio);
}

} // namespace

DocumentRowDelegate::DocumentRowDelegate(ThumbnailService &thumbnails, const MotionPreference &motion, QObject *parent)
    : QStyledItemDelegate(parent), m_thumbnails(thumbnails), m_motion(motion)
{ }

DocumentRowDelegate::~DocumentRowDelegate() = default;

QString DocumentRowDelegate::controlLabel(Control control)
{
    switch (control) {
    case Control::selection:
        return QStringLiteral("Select document");
    case Control::preview:
        return QStringLiteral("Preview");
    case Control::email:
        return QStringLiteral("Email with attachment");
    case Control::reveal:
        return QStringLiteral("Show in Files");
    case Control::open:
        return QStringLiteral("Open document");
    case Control::none:
        break;
    }
    return {};
}

QString DocumentRowDelegate::controlSymbol(Control control, bool selected)
{
    switch (control) {
    case Control::selection:
        return selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
    case Control::preview:
        return QStringLiteral("eye");
    case Control::email:
        return QStringLiteral("envelope");
    case Control::reveal:
        return QStringLiteral("folder");
    case Control::open:
        return QStringLiteral("arrow.up.right.square");
    case Control::none:
        break;
    }
    return {};
}

void DocumentRowDelegate::setHoveredPath(const QString &path)
{
    if (path == m_hoveredPath)
        return;
    if (!m_hoveredPath.isEmpty())
        fadeTo(m_hoveredPath, 0.0);
    m_hoveredPath = path;
    if (!path.isEmpty())
        fadeTo(path, 1.0);
    emit rowsNeedPainting();
}

void DocumentRowDelegate::fadeTo(const QString &path, qreal level)
{
    if (QVariantAnimation *running = m_fades.take(path)) {
        running->stop();
        running->deleteLater();
    }
    const qreal from = m_levels.value(path, 0.0);
    if (m_motion.reduceMotion() || qFuzzyCompare(from, level)) {
        if (level > 0)
            m_levels.insert(path, level);
        else
            m_levels.remove(path);
        return;
    }
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(from);
    fade->setEndValue(level);
    fade->setDuration(kHoverFadeMilliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade, &QVariantAnimation::valueChanged, this, [this, path](const QVariant &value) {
        m_levels.insert(path, value.toReal());
        emit rowsNeedPainting();
    });
    connect(fade, &QVariantAnimation::finished, this, [this, path, fade, level] {
        if (m_fades.value(path) == fade)
            m_fades.remove(path);
        if (level <= 0)
            m_levels.remove(path);
        fade->deleteLater();
        emit rowsNeedPainting();
    });
    m_fades.insert(path, fade);
    fade->start();
}

QRect DocumentRowDelegate::controlRect(const QRect &rect, Control control) const
{
    const QRect content = rect.marginsRemoved(DesignTokens::margins(SpaceToken::space100, SpaceToken::space075));
    if (control == Control::selection) {
        if (!m_selectionMode)
            return {};
        const int extent = circleSize();
        return {content.left(), content.center().y() - extent / 2, extent, extent};
    }
    const int extent = stripIconSize();
    const int stripGap = DesignTokens::spacing(SpaceToken::space075);
    int right = content.right() + 1;
    for (auto it = kStrip.rbegin(); it != kStrip.rend(); ++it) {
        const QRect button(right - extent, content.center().y() - extent / 2, extent, extent);
        if (*it == control)
            return button.marginsAdded({stripGap / 2, stripGap / 2, stripGap / 2, stripGap / 2});
        right -= extent + stripGap;
    }
    return {};
}

DocumentRowDelegate::Control DocumentRowDelegate::controlAt(const QRect &rect, const QPoint &point) const
{
    if (controlRect(rect, Control::selection).contains(point))
        return Control::selection;
    for (const Control control : kStrip) {
        if (controlRect(rect, control).contains(point))
            return control;
    }
    return Control::none;
}

std::shared_ptr<ThumbnailSlot> DocumentRowDelegate::slotFor(const QString &path) const
{
    // Asked on every drawing, which marks the file recently used.
    std::shared_ptr<ThumbnailSlot> slot = m_thumbnails.slot(QUrl::fromLocalFile(path));
    const auto known = m_slots.constFind(path);
    if (known == m_slots.cend() || known.value() != slot) {
        m_slots.insert(path, slot);
        auto *self = const_cast<DocumentRowDelegate *>(this);
        connect(slot.get(), &ThumbnailSlot::imageChanged, self, &DocumentRowDelegate::rowsNeedPainting);
    }
    if (slot->image().isNull() && !slot->isLoading())
        slot->load();
    return slot;
}

void DocumentRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const MatterDocument *document = documentOf(index);
    if (!document)
        return;
    const QPalette &palette = option.palette;
    const ColorScheme scheme = DesignTokens::schemeOf(palette);
    const auto color = [&](ColorToken token) { return DesignTokens::color(token, scheme, palette); };
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const qreal hover = hoverLevel(document->path);
    const bool selected = index.data(DocumentListModel::SelectedRole).toBool();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect;

    // The row's highlight, faded with the pointer.
    if (hover > 0) {
        QPainterPath shape;
        const qreal radius = DesignTokens::radius(RadiusToken::small);
        shape.addRoundedRect(QRectF(rect).adjusted(0, 1, 0, -1), radius, radius);
        painter->fillPath(shape, DesignTokens::withOpacity(color(ColorToken::controlBackground), hover));
    }

    const QRect content = rect.marginsRemoved(DesignTokens::margins(SpaceToken::space100, SpaceToken::space075));
    const int gap = DesignTokens::spacing(SpaceToken::space100);
    int left = content.left();

    if (m_selectionMode) {
        const QRect circle = controlRect(rect, Control::selection);
        painter->drawPixmap(circle,
                            symbolPixmap(controlSymbol(Control::selection, selected), circle.width(),
                                         selected ? ColorToken::accent : ColorToken::secondary, palette, ratio));
        left = circle.right() + 1 + gap;
    }

    // The thumbnail tile.
    const int tile = tileSize();
    const QRect tileRect(left, content.center().y() - tile / 2, tile, tile);
    {
        QPainterPath shape;
        const qreal radius = DesignTokens::radius(RadiusToken::extraSmall);
        shape.addRoundedRect(QRectF(tileRect), radius, radius);
        painter->fillPath(shape, DesignTokens::withOpacity(color(ColorToken::accent), 0.08));
        const std::shared_ptr<ThumbnailSlot> slot = slotFor(document->path);
        const int inner = tile - 2 * DesignTokens::spacing(SpaceToken::space025);
        if (const QImage image = slot->image(); !image.isNull()) {
            const QSize fitted = image.size().scaled(inner, inner, Qt::KeepAspectRatio);
            const QRect imageRect(tileRect.center().x() - fitted.width() / 2 + 1,
                                  tileRect.center().y() - fitted.height() / 2 + 1, fitted.width(), fitted.height());
            QPainterPath clip;
            clip.addRoundedRect(QRectF(imageRect), DesignTokens::radius(RadiusToken::extraSmall),
                                DesignTokens::radius(RadiusToken::extraSmall));
            painter->setClipPath(clip);
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(imageRect, image);
            painter->setClipping(false);
        } else {
            const int extent = DesignTokens::spacing(SpaceToken::space200);
            const QRect symbol(tileRect.center().x() - extent / 2 + 1, tileRect.center().y() - extent / 2 + 1, extent,
                               extent);
            painter->drawPixmap(symbol, symbolPixmap(document->iconName(), extent, ColorToken::accent, palette, ratio));
        }
    }
    left = tileRect.right() + 1 + gap;

    // The strip at the trailing edge.
    const QRect firstButton = controlRect(rect, kStrip.front());
    const qreal stripOpacity = m_selectionMode ? 1.0 : 0.25 + 0.75 * hover;
    painter->setOpacity(stripOpacity);
    for (const Control control : kStrip) {
        const QRect button = controlRect(rect, control).marginsRemoved(DesignTokens::margins(SpaceToken::space025));
        const int extent = stripIconSize();
        const QRect icon(button.center().x() - extent / 2 + 1, button.center().y() - extent / 2 + 1, extent, extent);
        painter->drawPixmap(icon,
                            symbolPixmap(controlSymbol(control, false), extent,
                                         control == Control::open ? ColorToken::accent : ColorToken::secondary, palette,
                                         ratio));
    }
    painter->setOpacity(1.0);

    // The name over the type and the date.
    const QRect textRect(left, content.top(), std::max(0, firstButton.left() - gap - left), content.height());
    const QFont nameFont = DesignTokens::font(TypeToken::subheadline, option.font, QFont::Medium);
    const QFont detailFont = DesignTokens::font(TypeToken::caption, option.font);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics detailMetrics(detailFont);
    const int lineGap = DesignTokens::spacing(SpaceToken::space025);
    const int textHeight = nameMetrics.height() + lineGap + detailMetrics.height();
    const int top = textRect.center().y() - textHeight / 2 + 1;
    painter->setFont(nameFont);
    painter->setPen(color(ColorToken::primary));
    painter->drawText(QRect(textRect.left(), top, textRect.width(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(document->name, Qt::ElideRight, textRect.width()));
    painter->setFont(detailFont);
    painter->setPen(color(ColorToken::secondary));
    const QString type = document->fileType.toUpper();
    const QString date = QLocale().toString(document->generatedDate.toLocalTime(), QLocale::ShortFormat);
    const QRect detailLine(textRect.left(), top + nameMetrics.height() + lineGap, textRect.width(),
                           detailMetrics.height());
    painter->drawText(detailLine, Qt::AlignLeft | Qt::AlignVCenter, type);
    const int dateLeft = detailMetrics.horizontalAdvance(type) + DesignTokens::spacing(SpaceToken::space075);
    painter->drawText(detailLine.adjusted(dateLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      detailMetrics.elidedText(date, Qt::ElideRight, std::max(0, detailLine.width() - dateLeft)));

    // The separator under the row, starting under the name.
    const int indent = DesignTokens::spacing(SpaceToken::space400) + DesignTokens::spacing(SpaceToken::space200);
    painter->setPen(QPen(DesignTokens::withOpacity(color(ColorToken::secondary), 0.25), 0));
    painter->drawLine(QPointF(rect.left() + indent, rect.bottom() + 0.5), QPointF(rect.right(), rect.bottom() + 0.5));
    painter->restore();
}

QSize DocumentRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index);
    const QFontMetrics nameMetrics(DesignTokens::font(TypeToken::subheadline, option.font, QFont::Medium));
    const QFontMetrics detailMetrics(DesignTokens::font(TypeToken::caption, option.font));
    const int text = nameMetrics.height() + DesignTokens::spacing(SpaceToken::space025) + detailMetrics.height();
    const int height = std::max(tileSize(), text) + 2 * DesignTokens::spacing(SpaceToken::space075);
    return {DesignTokens::spacing(SpaceToken::space400) * 10, height};
}

bool DocumentRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const Control control = controlAt(option.rect, mouse->position().toPoint());
            if (control != Control::none) {
                emit controlClicked(index, control);
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool DocumentRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip) {
        const Control control = controlAt(option.rect, event->pos());
        if (control != Control::none && control != Control::selection) {
            QToolTip::showText(event->globalPos(), controlLabel(control), view);
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
