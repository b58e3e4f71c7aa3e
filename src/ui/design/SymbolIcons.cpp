/*
 * Turns symbol names into pictures: a table gives each name its source, an icon of the theme or a
 * bundled SVG, and the source's shape is filled with one colour. icon() returns an icon that
 * chooses its colour from the palette at each request, while tintedPixmap() returns a fixed
 * picture in the caller's colour and pixel ratio. Both keep tinted pictures in QPixmapCache, and
 * tintedPixmap() also keeps the untinted shape there, which prepareShape() can load ahead. Off the
 * application's thread the cache keys are empty and that cache is passed over.
 */
#include "ui/design/SymbolIcons.h"

#include "foundation/logging/Logger.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QThread>

#include <array>
#include <utility>

namespace {

// Both fields point to string literals, so the table is built at compile time and its entries live
// as long as the program.
struct SymbolEntry
{
    // Matched exactly, case included. The same name forms the path of the bundled SVG, so renaming
    // an entry means renaming its file.
    const char16_t *symbol;
    // A name given here is tried first; when the theme lacks it, the bundled SVG of the symbol is
    // the fallback.
    const char16_t *themeName; // empty: bundled as :/vellox/symbols/<symbol>.svg
};

// Every symbol name the shared components and screens use.
constexpr std::array kSymbols{
    SymbolEntry{u"info.circle.fill", u""},
    SymbolEntry{u"exclamationmark.triangle.fill", u"dialog-warning-symbolic"},
    SymbolEntry{u"xmark.circle.fill", u""},
    SymbolEntry{u"exclamationmark.octagon.fill", u""},
    SymbolEntry{u"exclamationmark.circle.fill", u""},
    SymbolEntry{u"checkmark.circle.fill", u"emblem-ok-symbolic"},
    SymbolEntry{u"arrow.down.circle.fill", u"software-update-available-symbolic"},
    SymbolEntry{u"minus.circle", u""},
    SymbolEntry{u"sparkles", u""},
    SymbolEntry{u"checkmark", u"object-select-symbolic"},
    SymbolEntry{u"xmark", u"window-close-symbolic"},
    SymbolEntry{u"circle", u"radio-symbolic"},
    SymbolEntry{u"largecircle.fill.circle", u"radio-checked-symbolic"},
    SymbolEntry{u"magnifyingglass", u"system-search-symbolic"},
    SymbolEntry{u"calendar", u"x-office-calendar-symbolic"},
    SymbolEntry{u"scope", u"find-location-symbolic"},
    SymbolEntry{u"xmark.circle", u""},
    SymbolEntry{u"chevron.right", u"pan-end-symbolic"},
    SymbolEntry{u"chevron.left", u"pan-start-symbolic"},
    SymbolEntry{u"arrow.clockwise", u"view-refresh-symbolic"},
    SymbolEntry{u"person.crop.circle", u"avatar-default-symbolic"},
    SymbolEntry{u"folder", u"folder-symbolic"},
    SymbolEntry{u"house", u"user-home-symbolic"},
    SymbolEntry{u"key", u"dialog-password-symbolic"},
    SymbolEntry{u"figure.2", u"system-users-symbolic"},
    SymbolEntry{u"person.2", u"system-users-symbolic"},
    SymbolEntry{u"scroll", u""},
    SymbolEntry{u"building.columns", u""},
    SymbolEntry{u"building.2", u""},
    SymbolEntry{u"dollarsign.circle", u""},
    SymbolEntry{u"australiandollarsign.circle", u""},
    SymbolEntry{u"clock.badge.checkmark", u""},
    SymbolEntry{u"person.3.sequence", u""},
    SymbolEntry{u"percent", u""},
    SymbolEntry{u"chart.pie", u""},
    SymbolEntry{u"text.bubble", u""},
    SymbolEntry{u"briefcase", u""},
    SymbolEntry{u"lightbulb", u""},
    SymbolEntry{u"chevron.up.circle.fill", u""},
    SymbolEntry{u"arrow.clockwise.circle.fill", u""},
    SymbolEntry{u"folder.badge.questionmark", u"folder-symbolic"},
    SymbolEntry{u"doc", u"text-x-generic-symbolic"},
    SymbolEntry{u"doc.fill", u"text-x-generic-symbolic"},
    SymbolEntry{u"doc.viewfinder", u""},
    SymbolEntry{u"questionmark.diamond.fill", u""},
    SymbolEntry{u"doc.text.fill", u"x-office-document-symbolic"},
    SymbolEntry{u"function", u"accessories-calculator-symbolic"},
    SymbolEntry{u"link", u"insert-link-symbolic"},
    SymbolEntry{u"info.circle", u""},
    SymbolEntry{u"bolt.fill", u""},
    SymbolEntry{u"NotionLogo", u""},
    SymbolEntry{u"arrow.turn.up.right", u"go-jump-symbolic"},
    SymbolEntry{u"doc.questionmark", u"dialog-question-symbolic"},
    SymbolEntry{u"tray.and.arrow.down", u"folder-download-symbolic"},
    SymbolEntry{u"pencil.and.outline", u"document-edit-symbolic"},
    SymbolEntry{u"signature", u"document-send-symbolic"},
    SymbolEntry{u"doc.text.magnifyingglass", u"edit-find-symbolic"},
    SymbolEntry{u"checklist", u"view-list-bullet-symbolic"},
    SymbolEntry{u"checkmark.seal", u"emblem-ok-symbolic"},
    SymbolEntry{u"rectangle.and.pencil.and.ellipsis", u"document-edit-symbolic"},
    SymbolEntry{u"tablecells.fill", u"x-office-spreadsheet-symbolic"},
    SymbolEntry{u"chevron.up", u"pan-up-symbolic"},
    SymbolEntry{u"chevron.down", u"pan-down-symbolic"},
    SymbolEntry{u"questionmark.circle.fill", u"dialog-question-symbolic"},
    SymbolEntry{u"pencil.circle", u"document-edit-symbolic"},
    SymbolEntry{u"pencil.circle.fill", u""},
    SymbolEntry{u"sum", u""},
    SymbolEntry{u"arrow.up.arrow.down.square", u""},
    SymbolEntry{u"arrow.down.to.line.square", u""},
    SymbolEntry{u"network", u"network-workgroup-symbolic"},
    SymbolEntry{u"drop.fill", u""},
    SymbolEntry{u"circle.dotted", u""},
    SymbolEntry{u"pencil", u"document-edit-symbolic"},
    SymbolEntry{u"doc.text", u"x-office-document-symbolic"},
    SymbolEntry{u"eye", u"view-reveal-symbolic"},
    SymbolEntry{u"folder.badge.plus", u"folder-new-symbolic"},
    SymbolEntry{u"folder.fill", u"folder-symbolic"},
    SymbolEntry{u"person.badge.plus", u"contact-new-symbolic"},
    SymbolEntry{u"person.crop.circle.badge.plus", u"contact-new-symbolic"},
    SymbolEntry{u"person.slash", u"avatar-default-symbolic"},
    SymbolEntry{u"exclamationmark.triangle", u"dialog-warning-symbolic"},
    SymbolEntry{u"pause.circle.fill", u""},
    SymbolEntry{u"doc.text.viewfinder", u"x-office-document-symbolic"},
    SymbolEntry{u"calendar.badge.exclamationmark", u"appointment-soon-symbolic"},
    SymbolEntry{u"chart.bar.fill", u"x-office-presentation-symbolic"},
    SymbolEntry{u"circle.slash", u"action-unavailable-symbolic"},
    SymbolEntry{u"clock", u"preferences-system-time-symbolic"},
    SymbolEntry{u"doc.on.doc", u"edit-copy-symbolic"},
    SymbolEntry{u"square.grid.2x2", u"view-grid-symbolic"},
    SymbolEntry{u"gearshape", u"emblem-system-symbolic"},
    SymbolEntry{u"gear", u"preferences-system-symbolic"},
    SymbolEntry{u"folder.badge.gearshape", u"folder-documents-symbolic"},
    SymbolEntry{u"externaldrive", u"drive-harddisk-symbolic"},
    SymbolEntry{u"stethoscope", u"utilities-terminal-symbolic"},
    SymbolEntry{u"square.and.arrow.up", u"document-send-symbolic"},
    SymbolEntry{u"square.and.arrow.down", u"document-open-symbolic"},
    SymbolEntry{u"note.text", u"accessories-text-editor-symbolic"},
    SymbolEntry{u"lightbulb.fill", u"dialog-information-symbolic"},
    SymbolEntry{u"lock.fill", u"changes-prevent-symbolic"},
    SymbolEntry{u"lock.open.fill", u"changes-allow-symbolic"},
    SymbolEntry{u"arrow.triangle.2.circlepath", u"view-refresh-symbolic"},
    SymbolEntry{u"rectangle.3.group", u"view-grid-symbolic"},
    SymbolEntry{u"person.crop.circle.badge.questionmark", u"avatar-default-symbolic"},
    SymbolEntry{u"books.vertical", u"accessories-dictionary-symbolic"},
    SymbolEntry{u"plus", u"list-add-symbolic"},
    SymbolEntry{u"minus", u"list-remove-symbolic"},
    SymbolEntry{u"paperplane", u"mail-send-symbolic"},
    SymbolEntry{u"trash", u"user-trash-symbolic"},
    SymbolEntry{u"doc.badge.plus", u"document-new-symbolic"},
    SymbolEntry{u"doc.badge.gearshape", u"document-properties-symbolic"},
    SymbolEntry{u"doc.badge.ellipsis", u"document-edit-symbolic"},
    SymbolEntry{u"minus.circle.fill", u""},
    SymbolEntry{u"forward.fill", u"media-seek-forward-symbolic"},
    SymbolEntry{u"plus.circle", u"list-add-symbolic"},
    SymbolEntry{u"checkmark.seal.fill", u"emblem-ok-symbolic"},
    SymbolEntry{u"checkmark.circle", u"emblem-ok-symbolic"},
    SymbolEntry{u"envelope", u"mail-unread-symbolic"},
    SymbolEntry{u"text.quote", u"edit-copy-symbolic"},
    SymbolEntry{u"doc.on.clipboard", u"edit-paste-symbolic"},
    SymbolEntry{u"arrow.down.doc", u"document-save-symbolic"},
    SymbolEntry{u"printer", u"printer-symbolic"},
    SymbolEntry{u"link.badge.plus", u"insert-link-symbolic"},
    SymbolEntry{u"shield.checkered", u"security-high-symbolic"},
    SymbolEntry{u"checkmark.shield", u"security-medium-symbolic"},
    SymbolEntry{u"checkmark.shield.fill", u"security-high-symbolic"},
    SymbolEntry{u"questionmark.shield.fill", u"security-medium-symbolic"},
    SymbolEntry{u"exclamationmark.shield.fill", u"security-low-symbolic"},
    SymbolEntry{u"internaldrive", u"drive-harddisk-symbolic"},
    SymbolEntry{u"pin", u"view-pin-symbolic"},
    SymbolEntry{u"pin.fill", u"view-pin-symbolic"},
    SymbolEntry{u"ellipsis.circle", u"view-more-symbolic"},
    SymbolEntry{u"calendar.badge.clock", u"x-office-calendar-symbolic"},
    SymbolEntry{u"hand.raised.fill", u"changes-allow-symbolic"},
    SymbolEntry{u"bell.slash", u"notifications-disabled-symbolic"},
    SymbolEntry{u"bell.badge", u"preferences-system-notifications-symbolic"},
    SymbolEntry{u"bell.fill", u"preferences-system-notifications-symbolic"},
    SymbolEntry{u"bell", u"preferences-system-notifications-symbolic"},
    SymbolEntry{u"bell.slash.fill", u"notifications-disabled-symbolic"},
    SymbolEntry{u"bell.badge.fill", u"preferences-system-notifications-symbolic"},
    SymbolEntry{u"eye.slash", u"view-conceal-symbolic"},
    SymbolEntry{u"pin.circle", u"mark-location-symbolic"},
    SymbolEntry{u"arrow.triangle.turn.up.right.circle", u"go-next-symbolic"},
    SymbolEntry{u"calendar.badge.plus", u"appointment-new-symbolic"},
    SymbolEntry{u"hourglass", u"content-loading-symbolic"},
    SymbolEntry{u"doc.badge.clock", u"document-open-recent-symbolic"},
    SymbolEntry{u"doc.badge.minus", u"list-remove-symbolic"},
    SymbolEntry{u"exclamationmark.icloud", u"network-offline-symbolic"},
    SymbolEntry{u"person.crop.rectangle.stack", u"system-users-symbolic"},
    SymbolEntry{u"person.fill", u"avatar-default-symbolic"},
    SymbolEntry{u"person.text.rectangle", u"x-office-address-book-symbolic"},
    SymbolEntry{u"list.bullet.rectangle", u"view-list-bullet-symbolic"},
    SymbolEntry{u"tray", u"mail-unread-symbolic"},
    SymbolEntry{u"phone", u"call-start-symbolic"},
    SymbolEntry{u"arrow.up.right.square", u"send-to-symbolic"},
    SymbolEntry{u"arrow.up.right", u"send-to-symbolic"},
    SymbolEntry{u"doc.on.doc.fill", u"edit-copy-symbolic"},
    SymbolEntry{u"clock.arrow.circlepath", u"document-open-recent-symbolic"},
    SymbolEntry{u"flag.fill", u"emoji-flags-symbolic"},
    SymbolEntry{u"plus.circle.fill", u"list-add-symbolic"},
    SymbolEntry{u"doc.richtext", u"x-office-document-symbolic"},
    SymbolEntry{u"star", u"non-starred-symbolic"},
    SymbolEntry{u"star.fill", u"starred-symbolic"},
    SymbolEntry{u"list.bullet", u"view-list-bullet-symbolic"},
    SymbolEntry{u"paperplane.fill", u"mail-send-symbolic"},
    SymbolEntry{u"clock.fill", u"preferences-system-time-symbolic"},
    SymbolEntry{u"banknote", u""},
    SymbolEntry{u"tablecells", u"x-office-spreadsheet-symbolic"},
    SymbolEntry{u"arrow.up.forward.app", u"document-open-symbolic"},
    SymbolEntry{u"circle.fill", u"media-record-symbolic"},
    SymbolEntry{u"phone.badge.plus", u"call-start-symbolic"},
    SymbolEntry{u"clock.badge.exclamationmark", u"alarm-symbolic"},
    SymbolEntry{u"snowflake", u"weather-snow-symbolic"},
    SymbolEntry{u"arrow.right", u""},
    SymbolEntry{u"mappin", u"mark-location-symbolic"},
    SymbolEntry{u"house.fill", u"user-home-symbolic"},
    SymbolEntry{u"person.badge.key.fill", u"dialog-password-symbolic"},
    SymbolEntry{u"person", u"avatar-default-symbolic"},
    SymbolEntry{u"arrow.uturn.backward", u"edit-undo-symbolic"},
    SymbolEntry{u"person.crop.circle.badge.exclamationmark", u"dialog-warning-symbolic"},
    // The matter sidebar's groups.
    SymbolEntry{u"person.badge.minus", u"avatar-default-symbolic"},
    SymbolEntry{u"megaphone", u"avatar-default-symbolic"},
    SymbolEntry{u"person.crop.rectangle", u"x-office-address-book-symbolic"},
    SymbolEntry{u"shield", u"security-high-symbolic"},
    SymbolEntry{u"shield.lefthalf.filled", u"security-medium-symbolic"},
    SymbolEntry{u"shield.checkerboard", u"security-high-symbolic"},
    SymbolEntry{u"gift", u"emblem-favorite-symbolic"},
    SymbolEntry{u"arrow.left.arrow.right", u"media-playlist-repeat-symbolic"},
    SymbolEntry{u"chart.line.uptrend.xyaxis", u"x-office-presentation-symbolic"},
    // The first start's sheets.
    SymbolEntry{u"gearshape.2", u"emblem-system-symbolic"},
    SymbolEntry{u"wand.and.stars", u"folder-download-symbolic"},
    SymbolEntry{u"folder.circle.fill", u"folder-symbolic"},
    SymbolEntry{u"number.circle.fill", u"view-list-ordered-symbolic"},
    SymbolEntry{u"scalemass", u""},
    // The weather's conditions.
    SymbolEntry{u"sun.max.fill", u"weather-clear-symbolic"},
    SymbolEntry{u"moon.stars.fill", u"weather-clear-night-symbolic"},
    SymbolEntry{u"cloud.sun.fill", u"weather-few-clouds-symbolic"},
    SymbolEntry{u"cloud.moon.fill", u"weather-few-clouds-night-symbolic"},
    SymbolEntry{u"cloud.fill", u"weather-overcast-symbolic"},
    SymbolEntry{u"cloud.fog.fill", u"weather-fog-symbolic"},
    SymbolEntry{u"cloud.drizzle.fill", u"weather-showers-scattered-symbolic"},
    SymbolEntry{u"cloud.rain.fill", u"weather-showers-symbolic"},
    SymbolEntry{u"cloud.heavyrain.fill", u"weather-showers-symbolic"},
    SymbolEntry{u"cloud.sleet.fill", u"weather-snow-symbolic"},
    SymbolEntry{u"cloud.snow.fill", u"weather-snow-symbolic"},
    SymbolEntry{u"cloud.bolt.rain.fill", u"weather-storm-symbolic"},
};

// Searches the table from the top and returns a pointer into it, or null for an unknown name. If a
// name stood in the table twice, the first entry would win.
const SymbolEntry *find(const QString &symbol)
{
    for (const SymbolEntry &entry : kSymbols) {
        // The view compares against the literal in place, without building a QString for each
        // entry.
        if (symbol == QStringView(entry.symbol))
            return &entry;
    }
    return nullptr;
}

// A session without a configured icon theme (a bare window manager, the offscreen platform) uses
// the standard theme's symbolic icons; a desktop's own theme is left alone.
void ensureIconTheme()
{
    // A static initialiser, so the work runs once, on the first symbol that needs the theme, and
    // concurrent first calls wait for it. A theme name that changes later is not examined again.
    static const bool done = [] {
        // hicolor is the fallback theme that others build on, so having only that counts as having
        // no theme configured.
        if (!QIcon::themeName().isEmpty() && QIcon::themeName() != u"hicolor")
            return true;
        QStringList paths = QIcon::themeSearchPaths();
        // Adds the icons folder of each data directory, such as /usr/share/icons for /usr/share.
        // They go after the paths already present, which keep their precedence, and a path already
        // listed is not repeated.
        for (const QString &dataDir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = dataDir + QStringLiteral("/icons");
            if (!paths.contains(icons))
                paths.append(icons);
        }
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(done);
}

// The colour an icon drawn without a colour of its own takes: the text colour of the application's
// palette in the icon's mode, so that the symbols follow the light and dark appearances as text does.
QColor contextColor(QIcon::Mode mode)
{
    // Read afresh at each call and never stored, which is what lets an existing icon change colour
    // with the appearance.
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    // A selected icon lies on the highlight colour, so it takes the colour of highlighted text.
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    // Active, the mode used under the pointer, looks the same as Normal: both end at the ordinary
    // text colour below.
    case QIcon::Normal:
    case QIcon::Active:
        break;
    }
    return palette.color(QPalette::Active, QPalette::WindowText);
}

// `shape` (the source's drawing at `size`) in one flat colour.
QPixmap tinted(const QPixmap &shape, const QSize &size, const QColor &color)
{
    QPixmap result(size);
    // A new pixmap's contents are undefined; without this fill, stray pixels would count as part
    // of the shape.
    result.fill(Qt::transparent);
    // A missing shape gives a blank picture of the requested size, so callers need no special
    // case; an empty size gives a null pixmap.
    if (shape.isNull() || size.isEmpty())
        return result;
    QPainter painter(&result);
    painter.drawPixmap(0, 0, shape);
    // SourceIn keeps the alpha already drawn and replaces the colour, so the shape must be painted
    // first. A shape pixel at alpha 128 filled with opaque red becomes red at alpha 128, and a
    // clear pixel stays clear, which preserves the smooth edges.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

QPixmap tinted(const QIcon &source, const QSize &size, const QColor &color)
{
    // A null icon or an empty size is passed on as a null shape, which the other overload turns
    // into a blank picture.
    return tinted(source.isNull() || size.isEmpty() ? QPixmap() : source.pixmap(size), size, color);
}

// The key under which a symbol's tinted drawing is kept in the application's pixmap cache, shared by
// every icon and pixmap of the symbol; empty off the application's own thread, where none is kept.
QString symbolCacheKey(const QString &symbol, const QSize &size, const QColor &color, qreal devicePixelRatio)
{
    const QCoreApplication *application = QCoreApplication::instance();
    // QPixmapCache may be used only from the application's main thread. Callers take an empty key
    // as the sign to leave it alone and draw afresh.
    if (!application || QThread::currentThread() != application->thread())
        return {};
    // Opaque black `checkmark` at 16 by 16 and ratio 2 gives
    // "vellox.symbol/checkmark/16x16/ff000000/2". The ratio belongs in the key because a cached
    // pixmap carries it: 32 pixels at ratio 1 and at ratio 2 hold the same pixels but are laid out
    // at 32 and 16.
    return QStringLiteral("vellox.symbol/%1/%2x%3/%4/%5")
        .arg(symbol)
        .arg(size.width())
        .arg(size.height())
        .arg(color.rgba(), 8, 16, QLatin1Char('0'))
        .arg(devicePixelRatio);
}

// The key under which a known symbol's shape, its source's drawing at `side` pixels before any
// tint, is kept in the application's pixmap cache; empty off the application's own thread.
QString shapeCacheKey(const QString &symbol, int side)
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return {};
    // Colour and ratio are left out, as the shape depends on neither: extent 16 at ratio 2 and
    // extent 32 at ratio 1 share the entry for side 32. The different prefix keeps these apart
    // from the tinted pictures.
    return QStringLiteral("vellox.symbol.shape/%1/%2").arg(symbol).arg(side);
}

// A symbol icon drawn in its context's colour: the source shape, tinted at each request with the
// colour the palette gives for the mode. Tinted pixmaps are kept per size, mode and colour, by the
// icon and in the application's pixmap cache, so that a new button with the symbol does not read
// its shape again.
class ContextTintedIconEngine final : public QIconEngine
{
public:
    // `source` is expected to be non-null, as icon() checks before it creates an engine.
    ContextTintedIconEngine(QIcon source, QString symbol) : m_source(std::move(source)), m_symbol(std::move(symbol)) { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Without a device to ask, one pixel per unit is assumed.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Asks for device pixels so that the symbol stays sharp: a rect of 16 by 16 at ratio 1.5
        // requests 24 by 24, and the ratio set next brings it back to 16 by 16 when drawn.
        QPixmap pixmap = this->pixmap(rect.size() * ratio, mode, state);
        // Changes this local copy only. The cached pixmap it came from shares its data until this
        // write and keeps ratio 1.
        pixmap.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pixmap);
    }

    // Looks in the icon's own map, then in the application's cache, and tints the source only when
    // both miss. The state is ignored, so a checked and an unchecked button show the same symbol.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const QColor color = contextColor(mode);
        // The key holds the resolved colour and not the mode. After a palette change the new
        // colour simply misses, so old entries need no clearing, and modes of equal colour share a
        // picture.
        const Key key{size.width(), size.height(), color.rgba()};
        const auto found = m_cache.constFind(key);
        if (found != m_cache.constEnd())
            return *found;
        // The test comes before the insert, so the map holds at most 33 pictures; the next new one
        // empties it first. Dropped pictures may still be found in the application's cache.
        if (m_cache.size() > kCacheLimit)
            m_cache.clear();
        // Ratio 1 because `size` is already in device pixels and paint() sets the ratio on its own
        // copy. A tintedPixmap() drawing of the same symbol, size and colour at ratio 1 has this
        // same key and is reused.
        const QString shared = symbolCacheKey(m_symbol, size, color, 1.0);
        QPixmap result;
        // An empty key means another thread, where the lookup must not happen; the order of the
        // two tests ensures that.
        if (shared.isEmpty() || !QPixmapCache::find(shared, &result)) {
            result = tinted(m_source, size, color);
            if (!shared.isEmpty())
                QPixmapCache::insert(shared, result);
        }
        m_cache.insert(key, result);
        return result;
    }

    // Every size is available, because pixmap() makes its result at exactly the size asked for.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    // The copy starts with an empty map of its own and can refill it from the application's cache.
    QIconEngine *clone() const override { return new ContextTintedIconEngine(m_source, m_symbol); }

    QString key() const override { return QStringLiteral("ContextTintedIconEngine"); }

    // Depends on the source and not on whether anything has been drawn yet.
    bool isNull() override { return m_source.isNull(); }

private:
    // What tells two pictures of one icon apart. The symbol is missing because each engine draws a
    // single symbol.
    struct Key
    {
        // Width and height are in device pixels, as paint() has already applied the ratio.
        int width;
        int height;
        QRgb color;
        bool operator==(const Key &) const = default;
    };
    // Covers the same three fields as the comparison, so equal keys hash alike; a field added to
    // Key must be added here too.
    friend size_t qHash(const Key &key, size_t seed = 0) { return qHashMulti(seed, key.width, key.height, key.color); }

    static constexpr qsizetype kCacheLimit = 32;
    // The untinted source, kept so that a new size or colour can be drawn at any time.
    QIcon m_source;
    // Needed only to spell the key in the application's cache.
    QString m_symbol;
    QHash<Key, QPixmap> m_cache;
};

// The shape of `symbol` as its source draws it: the bundled SVG, or the theme's icon.
QIcon sourceIcon(const SymbolEntry &entry, const QString &symbol)
{
    // Built from the symbol's name and not the theme's: `xmark` gives
    // ":/vellox/symbols/xmark.svg".
    const QString bundled = QStringLiteral(":/vellox/symbols/") + symbol + QStringLiteral(".svg");
    // Symbols that exist only as bundled files return here and never touch the theme set-up.
    if (entry.themeName[0] == u'\0')
        return QIcon(bundled);
    // Must run before the lookup below; in a session with no theme set, the lookup could otherwise
    // miss icons that are installed.
    ensureIconTheme();
    const QString name = QString::fromUtf16(entry.themeName);
    // `xmark` asks the theme for "window-close-symbolic" and uses the bundled file if the theme
    // has no such icon.
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon(bundled);
}

// The shape of a known symbol at `side` pixels, kept: reading the source (an SVG parsed, or the
// icon theme looked up) is most of the cost of a symbol's picture, and tinting it again is not.
QPixmap shape(const SymbolEntry &entry, const QString &symbol, int side)
{
    const QString key = shapeCacheKey(symbol, side);
    QPixmap result;
    // On a hit neither the theme nor the SVG is read. With an empty key the source is read at each
    // call.
    if (!key.isEmpty() && QPixmapCache::find(key, &result))
        return result;
    const QIcon source = sourceIcon(entry, symbol);
    // A null source or a side of 0 leaves `result` null, which tinted() accepts.
    if (!source.isNull() && side > 0)
        result = source.pixmap(QSize(side, side));
    if (!key.isEmpty())
        QPixmapCache::insert(key, result);
    return result;
}

} // namespace

namespace SymbolIcons {

// Gives an empty string both for an unknown symbol and for one that is only bundled; isKnown()
// tells the two apart.
QString themeName(const QString &symbol)
{
    const SymbolEntry *entry = find(symbol);
    return entry ? QString::fromUtf16(entry->themeName) : QString();
}

bool isKnown(const QString &symbol)
{
    return find(symbol) != nullptr;
}

// Returns a null icon for a name outside the table. For a known one, no colour is fixed here: the
// engine chooses it at each drawing, so the icon can be kept across a change of appearance.
QIcon icon(const QString &symbol)
{
    const SymbolEntry *entry = find(symbol);
    if (!entry) {
#ifndef NDEBUG
        // Debug builds report the unknown name; release builds return the null icon silently.
        Logger::shared().warning(
            QStringLiteral("No icon for the symbol \"%1\"; add it to the symbol table").arg(symbol));
#endif
        return QIcon();
    }
    QIcon source = sourceIcon(*entry, symbol);
    if (source.isNull())
        return source;
    // The QIcon takes ownership of the engine, and copies of the icon share it.
    return QIcon(new ContextTintedIconEngine(std::move(source), symbol));
}

// Unlike icon(), the colour is fixed in the result, so the caller has to ask again when it should
// change. The picture is `extent` units wide once its ratio is applied.
QPixmap tintedPixmap(const QString &symbol, int extent, const QColor &color, qreal devicePixelRatio)
{
    // Rounded to whole device pixels: extent 16 at ratio 2 gives 32, and extent 15 at ratio 1.5
    // gives 22.5, rounded to 23.
    const int side = qRound(extent * devicePixelRatio);
    const SymbolEntry *entry = find(symbol);
    // A known symbol's drawing is kept: reading its source shape again for each request is most of
    // the cost of a screen full of symbols.
    const QString key = entry ? symbolCacheKey(symbol, QSize(side, side), color, devicePixelRatio) : QString();
    QPixmap result;
    // A hit needs no further work, since the stored pixmap already carries its ratio.
    if (!key.isEmpty() && QPixmapCache::find(key, &result))
        return result;
    // An unknown symbol goes through icon() for its warning and draws nothing.
    result = entry ? tinted(shape(*entry, symbol, side), QSize(side, side), color)
                   : tinted(icon(symbol), QSize(side, side), color);
    // Comes before the insert so that the cached copy has the ratio too; otherwise a later hit at
    // ratio 2 would be laid out at twice its size.
    result.setDevicePixelRatio(devicePixelRatio);
    // An unknown symbol has an empty key, so its blank picture is not stored and each request for
    // it reaches the warning again.
    if (!key.isEmpty())
        QPixmapCache::insert(key, result);
    return result;
}

// Loads a shape into the cache so that a later tintedPixmap() has only the tinting left to do. It
// helps only when extent times ratio rounds to the same side, and the cache may drop the entry
// when it runs full. Off the application's thread the shape is read but not kept. Icons from
// icon() tint their own source and gain nothing from it.
void prepareShape(const QString &symbol, int extent, qreal devicePixelRatio)
{
    // An unknown symbol is passed over without the warning that icon() gives.
    if (const SymbolEntry *entry = find(symbol))
        (void)shape(*entry, symbol, qRound(extent * devicePixelRatio));
}

} // namespace SymbolIcons
