/*
 * Paints a square institution tile that shows a logo when one can be found and tinted initials
 * until then. Setting a source repaints at once, and starts a new lookup only when the inputs that
 * pick the logo have changed. The lookup tries the bundled brand logo first and falls back to a
 * download from the candidate addresses. Results arrive later through continuations, so each
 * carries the generation number of its lookup and is dropped if a newer lookup has begun. Painting
 * reads only the stored image, source and size, and never waits for a lookup.
 */
#include "ui/workspace/institutions/InstitutionLogoView.h"

#include "estate/InstitutionLogoText.h"
#include "estate/pdf/BrandLogoService.h"
#include "estate/pdf/InstitutionLogoService.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/MatterTypeAppearance.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The initials' size as a share of the tile: one or two letters, three or four; their side insets;
// and how far they shrink to fit.
constexpr double kFewInitialsScale = 0.42;
constexpr double kManyInitialsScale = 0.32;
constexpr double kInitialsInset = 0.08;
constexpr double kSmallestShrink = 0.7;

// Falls back to the palette's accent colour when the type's colour name resolves to nothing, so
// the initials tile always has a tint.
QColor typeTint(InstitutionType type, const QPalette &palette)
{
    return MatterTypeAppearance::namedColor(tintColorName(type), DesignTokens::schemeOf(palette))
        .value_or(DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(palette), palette));
}

} // namespace

InstitutionLogoView::InstitutionLogoView(BrandLogoService *brands, InstitutionLogoService *logos, int size,
                                         QWidget *parent)
    : QWidget(parent), m_brands(brands), m_logos(logos), m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

InstitutionLogoView::~InstitutionLogoView() = default;

void InstitutionLogoView::setSource(const Source &source)
{
    m_source = source;
    const QStringList candidates = logoCandidates(source.logoUrl, source.websiteUrl);
    // The key holds just what decides the logo: catalog id 7 with candidates a and b gives
    // "7|a|b", and a missing id counts as -1. A change of name or type alone therefore repaints
    // but keeps the current image.
    const QString key =
        QString::number(source.catalogId.value_or(-1)) + QLatin1Char('|') + candidates.join(QLatin1Char('|'));
    setAccessibleName(source.name);
    update();
    if (key == m_loadKey)
        return;
    m_loadKey = key;
    load();
}

// The larger radius starts above 30: a size of 30 still gets the extra small one, 31 the small
// one.
qreal InstitutionLogoView::cornerRadius(int size)
{
    return size > 30 ? DesignTokens::radius(RadiusToken::small) : DesignTokens::radius(RadiusToken::extraSmall);
}

QSize InstitutionLogoView::sizeHint() const
{
    return {m_size, m_size};
}

void InstitutionLogoView::load()
{
    // Raised before anything else, so that results still pending from earlier lookups no longer
    // match. Clearing the image then brings back the initials instead of the previous
    // institution's logo.
    const quint64 generation = ++m_generation;
    m_image = QImage();
    m_bundled = false;
    update();
    const QStringList candidates = logoCandidates(m_source.logoUrl, m_source.websiteUrl);
    // Captures by value because it may run after this method has returned, once the bundled lookup
    // has come back empty. The generation test avoids starting a download for a source already
    // replaced.
    const auto downloaded = [this, candidates, generation] {
        if (!m_logos || candidates.isEmpty() || generation != m_generation)
            return;
        continueOnContext(this, m_logos->loadFirstLogo(candidates),
                          [this, generation](const std::optional<QImage> &image) {
                              if (image)
                                  showImage(*image, false, generation);
                          });
    };
    const std::optional<int> catalogId = m_source.catalogId;
    if (m_brands && catalogId && m_brands->brandByCatalogId().contains(*catalogId)) {
        continueOnContext(this, m_brands->bundledLogo(catalogId),
                          [this, generation, downloaded](const std::optional<QImage> &image) {
                              if (image)
                                  showImage(*image, true, generation);
                              else
                                  downloaded();
                          });
        return;
    }
    downloaded();
}

void InstitutionLogoView::showImage(const QImage &image, bool bundled, quint64 generation)
{
    // A later source replaced the one this image was looked up for.
    if (generation != m_generation || image.isNull())
        return;
    m_image = image;
    m_bundled = bundled;
    update();
}

void InstitutionLogoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, m_size, m_size);
    const qreal radius = cornerRadius(m_size);
    QPainterPath shape;
    shape.addRoundedRect(square, radius, radius);
    if (!m_image.isNull()) {
        painter.setClipPath(shape);
        // Downloaded logos get a white backing, which shows through any transparent parts; bundled
        // ones are drawn straight onto the tile.
        if (!m_bundled)
            painter.fillPath(shape, Qt::white);
        // Fits the whole logo without distortion and centres it: in a tile of 40, a 200 by 100
        // image becomes 40 by 20, drawn from (0, 10).
        const QSizeF fitted = QSizeF(m_image.size()).scaled(square.size(), Qt::KeepAspectRatio);
        const QRectF target(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.drawImage(target, m_image);
        return;
    }
    const QColor tint = typeTint(m_source.type, palette());
    painter.fillPath(shape, DesignTokens::withOpacity(tint, 0.15));
    QPen outline(DesignTokens::withOpacity(tint, 0.35));
    outline.setWidthF(0.5);
    painter.setPen(outline);
    painter.drawPath(shape);
    const QString initials = institutionMonogram(m_source.name);
    QFont letters = font();
    letters.setBold(true);
    // In a tile of 40, two letters get 16.8, rounded to 17 pixels, and three get 12.8, rounded to
    // 13. The minimum of 1 matters because Qt rejects a pixel size of zero.
    const double scale = initials.size() < 3 ? kFewInitialsScale : kManyInitialsScale;
    const int pixels = std::max(1, qRound(m_size * scale));
    letters.setPixelSize(pixels);
    const qreal inset = m_size * kInitialsInset;
    const QRectF textBox = square.adjusted(inset, 0, -inset, 0);
    // Shrinks, down to 0.7 of its size, before it would overflow the tile.
    const qreal wide = QFontMetricsF(letters).horizontalAdvance(initials);
    if (wide > textBox.width()) {
        // With 17 pixel letters measuring 40 across a 33.6 wide box, the ratio 0.84 gives 14
        // pixels. Wider text stops at the 0.7 floor, 12 pixels here, and may then exceed the box.
        const int shrunk = std::max(1, qRound(pixels * std::max(kSmallestShrink, textBox.width() / wide)));
        letters.setPixelSize(shrunk);
    }
    painter.setFont(letters);
    painter.setPen(tint);
    painter.drawText(textBox, Qt::AlignCenter, initials);
}
