/*
 * Draws a widget with fills, outlines, shadows, scale, offset and opacity through the single
 * graphics effect a QWidget can have. Several owners share that effect: each registers a look as
 * its own layer, and the layers combine, with scales and opacities multiplied and offsets added.
 * Changing a layer refreshes the bounding rectangle as well as asking for a repaint. Drawing takes
 * one of three paths: the bare source, direct painting around it, or composing in an image.
 */
#include "ui/design/DecorationEffect.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace {

// One pass of a box blur along rows (or, transposed, columns) of a premultiplied image.
void boxBlurPass(QImage &image, int radius, bool alongRows)
{
    const int width = image.width();
    const int height = image.height();
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    // The number of pixels averaged: a radius of 1 takes the pixel and one neighbour on each side,
    // 3 in all.
    const int window = 2 * radius + 1;
    std::vector<QRgb> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> QRgb & {
            return alongRows ? reinterpret_cast<QRgb *>(image.scanLine(l))[i]
                             : reinterpret_cast<QRgb *>(image.scanLine(i))[l];
        };
        // The line is copied first because the results overwrite the image, while the sliding sum
        // still needs the old values to subtract.
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        int sum[4] = {0, 0, 0, 0};
        const auto add = [&](int i, int sign) {
            // Pixels beyond the ends count as transparent, yet the divisor stays the full window,
            // so the blur fades out at the edges.
            if (i < 0 || i >= length)
                return;
            const QRgb p = line[size_t(i)];
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        };
        // Fills the window for the first pixel. Each later step drops one pixel and adds one, so
        // the cost does not grow with the radius. With radius 1, alphas 0, 0, 255, 0, 0 become 0,
        // 85, 85, 85, 0.
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            at(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

// A blur close to a Gaussian one of about `radius` pixels: three box passes each way.
void blur(QImage &image, qreal radius)
{
    // Each box gets half the radius: 8 gives boxes of radius 4, so three passes spread a pixel by
    // up to 12. Below a radius of 1 this rounds to 0 and the image stays sharp.
    const int box = int(std::lround(radius / 2.0));
    if (box < 1)
        return;
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(image, box, true);
        boxBlurPass(image, box, false);
    }
}

// The shape of `image` in one colour, blurred by `radius` pixels.
QImage shadowOf(const QImage &image, const QColor &color, qreal radius)
{
    QImage shadow(image.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    QPainter painter(&shadow);
    painter.drawImage(QPointF(0, 0), image);
    // SourceIn keeps the alpha already drawn and replaces the colour, which turns the picture into
    // a silhouette.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(image.size())), color);
    // The painter must finish before blur() writes to the image's pixels directly.
    painter.end();
    blur(shadow, radius);
    return shadow;
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

DecorationEffect::DecorationEffect(QObject *parent) : QGraphicsEffect(parent) { }

// Returns the widget's shared effect, creating it on first use. A graphics effect of another kind
// is deleted, because setGraphicsEffect() replaces the one in place.
DecorationEffect *DecorationEffect::of(QWidget *widget)
{
    if (auto *existing = qobject_cast<DecorationEffect *>(widget->graphicsEffect()))
        return existing;
    auto *effect = new DecorationEffect(widget);
    widget->setGraphicsEffect(effect);
    return effect;
}

// The owner pointer is only a key for finding the layer. An update keeps the layer's place in the
// order, which decides what paints over what; an unchanged look causes no repaint.
void DecorationEffect::setLayer(const QObject *owner, const EffectLook &look)
{
    for (auto &[layerOwner, layerLook] : m_layers) {
        if (layerOwner == owner) {
            if (layerLook == look)
                return;
            layerLook = look;
            updateBoundingRect();
            update();
            return;
        }
    }
    m_layers.emplace_back(owner, look);
    updateBoundingRect();
    update();
}

void DecorationEffect::removeLayer(const QObject *owner)
{
    std::erase_if(m_layers, [owner](const auto &layer) { return layer.first == owner; });
    updateBoundingRect();
    update();
}

qreal DecorationEffect::scale() const
{
    qreal product = 1;
    for (const auto &layer : m_layers)
        product *= layer.second.scale;
    return product;
}

qreal DecorationEffect::opacity() const
{
    qreal product = 1;
    for (const auto &layer : m_layers)
        product *= layer.second.opacity;
    return product;
}

QPointF DecorationEffect::offset() const
{
    QPointF sum;
    for (const auto &layer : m_layers)
        sum += layer.second.offset;
    return sum;
}

// With no layers this is true as well, so the widget is then drawn untouched.
bool DecorationEffect::isPlain() const
{
    return std::all_of(m_layers.cbegin(), m_layers.cend(), [](const auto &layer) { return layer.second.isPlain(); });
}

// Finds the largest margin any layer needs, then adds room for the combined scale and offset. A
// shadow of radius 8 offset by (0, 4) needs 2 * 8 + 4 + 2 = 22, and the final 1 makes 23 on each
// side. Painting beyond this rectangle may be cut off or left behind.
QRectF DecorationEffect::boundingRectFor(const QRectF &sourceRect) const
{
    if (isPlain())
        return sourceRect;
    qreal margin = 2;
    for (const auto &[owner, look] : m_layers) {
        if (look.shadowColor.alpha() > 0)
            margin = std::max(margin,
                              2 * look.shadowRadius
                                  + std::max(std::abs(look.shadowOffset.x()), std::abs(look.shadowOffset.y())) + 2);
        if (look.softStrokeColor.alpha() > 0 || look.crispStrokeColor.alpha() > 0)
            margin = std::max(margin, look.softStrokeWidth + 2 * look.softStrokeBlur + 2);
    }
    // Growth is shared by both sides and taken from the longer one: scale 1.05 on a 200 by 40
    // widget adds 5. Shrinking adds nothing.
    const qreal grown = (std::max(scale(), 1.0) - 1) * std::max(sourceRect.width(), sourceRect.height()) / 2;
    const QPointF moved = offset();
    margin += grown + std::max(std::abs(moved.x()), std::abs(moved.y())) + 1;
    return sourceRect.adjusted(-margin, -margin, margin, margin);
}

// True when only fills and crisp outlines are left to draw. Those need no blur or transform, so
// the source can be painted straight to the target without an intermediate image.
bool DecorationEffect::isDrawnInPlace() const
{
    return std::all_of(m_layers.cbegin(), m_layers.cend(), [](const auto &layer) {
        const EffectLook &look = layer.second;
        return look.scale == 1 && look.opacity == 1 && look.offset.isNull() && look.shadowColor.alpha() == 0
            && (look.softStrokeColor.alpha() == 0 || look.softStrokeWidth <= 0);
    });
}

void DecorationEffect::drawInPlace(QPainter *painter)
{
    const QRectF content = sourceBoundingRect(Qt::LogicalCoordinates);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    for (const auto &[owner, look] : m_layers) {
        if (look.backgroundColor.alpha() > 0)
            painter->fillPath(roundedRect(content, look.backgroundRadius), look.backgroundColor);
    }
    // Gives drawSource() the painter as it was received, without the settings used for the fills.
    painter->restore();
    drawSource(painter);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    for (const auto &[owner, look] : m_layers) {
        if (look.crispStrokeColor.alpha() > 0 && look.crispStrokeWidth > 0) {
            painter->setPen(QPen(look.crispStrokeColor, look.crispStrokeWidth));
            // A pen is centred on its path, so moving the path in by half the width keeps the
            // outline inside the widget: a width of 2 moves it by 1.
            const qreal inset = look.crispStrokeWidth / 2;
            painter->drawPath(roundedRect(content.adjusted(inset, inset, -inset, -inset), look.strokeRadius));
        }
    }
    painter->restore();
}

void DecorationEffect::draw(QPainter *painter)
{
    if (isPlain()) {
        drawSource(painter);
        return;
    }
    if (isDrawnInPlace()) {
        drawInPlace(painter);
        return;
    }
    const qreal totalOpacity = opacity();
    if (totalOpacity <= 0)
        return;

    // Drawn in device pixels, as Qt's own effects are: rendering a widget with children into a
    // pixmap of logical coordinates would paint the children with a second painter.
    const QTransform restore = painter->worldTransform();
    // Looks are given in logical units and the image is in device pixels, so lengths are
    // multiplied by this factor: at 2, a radius of 8 becomes 16.
    const qreal k = restore.m11() != 0 ? std::abs(restore.m11()) : 1.0;
    QPoint origin;
    // The padding leaves room around the widget for blurs, and origin receives the picture's top
    // left corner in device coordinates.
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &origin, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    const QRectF content = sourceBoundingRect(Qt::DeviceCoordinates);

    // The widget with its fills behind and outlines over it, unscaled.
    QImage layer(source.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the finished image is read for the shadows.
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        // Maps device coordinates to image coordinates, so content and origin can be used
        // unchanged below.
        layerPainter.translate(-QPointF(origin));
        for (const auto &[owner, look] : m_layers) {
            if (look.backgroundColor.alpha() > 0)
                layerPainter.fillPath(roundedRect(content, look.backgroundRadius * k), look.backgroundColor);
        }
        layerPainter.drawPixmap(QPointF(origin), source);
        for (const auto &[owner, look] : m_layers) {
            if (look.softStrokeColor.alpha() > 0 && look.softStrokeWidth > 0) {
                // The soft outline gets an image of its own, because blurring it in the layer
                // would blur the widget too.
                QImage soft(layer.size(), QImage::Format_ARGB32_Premultiplied);
                soft.fill(Qt::transparent);
                QPainter softPainter(&soft);
                softPainter.setRenderHint(QPainter::Antialiasing);
                softPainter.translate(-QPointF(origin));
                softPainter.setPen(QPen(look.softStrokeColor, look.softStrokeWidth * k));
                softPainter.drawPath(roundedRect(content, look.strokeRadius * k));
                softPainter.end();
                blur(soft, look.softStrokeBlur * k);
                layerPainter.drawImage(QPointF(origin), soft);
            }
            if (look.crispStrokeColor.alpha() > 0 && look.crispStrokeWidth > 0) {
                layerPainter.setPen(QPen(look.crispStrokeColor, look.crispStrokeWidth * k));
                layerPainter.setBrush(Qt::NoBrush);
                const qreal inset = look.crispStrokeWidth * k / 2;
                layerPainter.drawPath(
                    roundedRect(content.adjusted(inset, inset, -inset, -inset), look.strokeRadius * k));
            }
        }
    }

    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Multiplies the opacity already set on the painter instead of replacing it.
    painter->setOpacity(painter->opacity() * totalOpacity);
    const QPointF centre = content.center();
    const QPointF moved = offset() * k;
    // The last call applies first: a point is moved relative to the centre, scaled, moved back and
    // then offset. With centre (50, 20), scale 1.1 and offset (0, 2), the point (100, 20) ends at
    // (105, 22).
    QTransform transform;
    transform.translate(moved.x(), moved.y());
    transform.translate(centre.x(), centre.y());
    transform.scale(scale(), scale());
    transform.translate(-centre.x(), -centre.y());
    painter->setWorldTransform(transform);
    // The shadows go down before the picture, so they lie behind it. Each takes its shape from the
    // whole composed layer, fills and outlines included, and is blurred anew on every draw.
    for (const auto &[owner, look] : m_layers) {
        if (look.shadowColor.alpha() > 0)
            painter->drawImage(QPointF(origin) + look.shadowOffset * k,
                               shadowOf(layer, look.shadowColor, look.shadowRadius * k));
    }
    painter->drawImage(QPointF(origin), layer);
    painter->restore();
}
