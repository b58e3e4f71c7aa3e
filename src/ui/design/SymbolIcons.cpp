#include "ui/design/SymbolIcons.h"

#include "foundation/logging/Logger.h"

#include <QPainter>
#include <QStandardPaths>

#include <array>

namespace {

struct SymbolEntry
{
    const char16_t *symbol;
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
    SymbolEntry{u"minus.circle", u""},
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
    SymbolEntry{u"text.bubble", u""},
    SymbolEntry{u"briefcase", u""},
    SymbolEntry{u"lightbulb", u""},
    SymbolEntry{u"chevron.up.circle.fill", u""},
    SymbolEntry{u"arrow.clockwise.circle.fill", u""},
    SymbolEntry{u"folder.badge.questionmark", u"folder-symbolic"},
    SymbolEntry{u"doc", u"text-x-generic-symbolic"},
    SymbolEntry{u"doc.fill", u"text-x-generic-symbolic"},
    SymbolEntry{u"doc.text.fill", u"x-office-document-symbolic"},
    SymbolEntry{u"function", u"accessories-calculator-symbolic"},
    SymbolEntry{u"link", u"insert-link-symbolic"},
    SymbolEntry{u"info.circle", u""},
    SymbolEntry{u"bolt.fill", u""},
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
    SymbolEntry{u"pencil", u"document-edit-symbolic"},
    SymbolEntry{u"doc.text", u"x-office-document-symbolic"},
    SymbolEntry{u"eye", u"view-reveal-symbolic"},
    SymbolEntry{u"folder.badge.plus", u"folder-new-symbolic"},
    SymbolEntry{u"folder.fill", u"folder-symbolic"},
    SymbolEntry{u"person.badge.plus", u"contact-new-symbolic"},
    SymbolEntry{u"person.crop.circle.badge.plus", u"contact-new-symbolic"},
    SymbolEntry{u"person.slash", u"avatar-default-symbolic"},
    SymbolEntry{u"exclamationmark.triangle", u"dialog-warning-symbolic"},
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
    SymbolEntry{u"doc.on.doc", u"edit-copy-symbolic"},
    SymbolEntry{u"doc.on.clipboard", u"edit-paste-symbolic"},
    SymbolEntry{u"arrow.down.doc", u"document-save-symbolic"},
    SymbolEntry{u"printer", u"printer-symbolic"},
    SymbolEntry{u"link.badge.plus", u"insert-link-symbolic"},
    SymbolEntry{u"shield.checkered", u"security-high-symbolic"},
    SymbolEntry{u"checkmark.shield", u"security-medium-symbolic"},
    SymbolEntry{u"pin", u"view-pin-symbolic"},
    SymbolEntry{u"pin.fill", u"view-pin-symbolic"},
    SymbolEntry{u"ellipsis.circle", u"view-more-symbolic"},
    SymbolEntry{u"calendar.badge.clock", u"x-office-calendar-symbolic"},
    SymbolEntry{u"hand.raised.fill", u"changes-allow-symbolic"},
    SymbolEntry{u"bell.slash", u"notifications-disabled-symbolic"},
    SymbolEntry{u"bell.badge", u"preferences-system-notifications-symbolic"},
    SymbolEntry{u"bell.fill", u"preferences-system-notifications-symbolic"},
    SymbolEntry{u"exclamationmark.icloud", u"network-offline-symbolic"},
    SymbolEntry{u"person.crop.rectangle.stack", u"system-users-symbolic"},
    SymbolEntry{u"person.fill", u"avatar-default-symbolic"},
    SymbolEntry{u"person.text.rectangle", u"x-office-address-book-symbolic"},
    SymbolEntry{u"list.bullet.rectangle", u"view-list-bullet-symbolic"},
    SymbolEntry{u"checkmark.circle", u"emblem-ok-symbolic"},
    SymbolEntry{u"tray", u"mail-unread-symbolic"},
    SymbolEntry{u"pin", u"view-pin-symbolic"},
    SymbolEntry{u"phone", u"call-start-symbolic"},
    SymbolEntry{u"envelope", u"mail-unread-symbolic"},
    SymbolEntry{u"flag.fill", u"emoji-flags-symbolic"},
    SymbolEntry{u"plus.circle.fill", u"list-add-symbolic"},
    SymbolEntry{u"doc.richtext", u"x-office-document-symbolic"},
};

const SymbolEntry *find(const QString &symbol)
{
    for (const SymbolEntry &entry : kSymbols) {
        if (symbol == QStringView(entry.symbol))
            return &entry;
    }
    return nullptr;
}

// A session without a configured icon theme (a bare window manager, the offscreen platform) uses
// the standard theme's symbolic icons; a desktop's own theme is left alone.
void ensureIconTheme()
{
    static const bool done = [] {
        if (!QIcon::themeName().isEmpty() && QIcon::themeName() != u"hicolor")
            return true;
        QStringList paths = QIcon::themeSearchPaths();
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

} // namespace

namespace SymbolIcons {

QString themeName(const QString &symbol)
{
    const SymbolEntry *entry = find(symbol);
    return entry ? QString::fromUtf16(entry->themeName) : QString();
}

bool isKnown(const QString &symbol)
{
    return find(symbol) != nullptr;
}

QIcon icon(const QString &symbol)
{
    const SymbolEntry *entry = find(symbol);
    if (!entry) {
#ifndef NDEBUG
        Logger::shared().warning(
            QStringLiteral("No icon for the symbol \"%1\"; add it to the symbol table").arg(symbol));
#endif
        return QIcon();
    }
    const QString bundled = QStringLiteral(":/vellox/symbols/") + symbol + QStringLiteral(".svg");
    if (entry->themeName[0] == u'\0')
        return QIcon(bundled);
    ensureIconTheme();
    const QString name = QString::fromUtf16(entry->themeName);
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon(bundled);
}

QPixmap tintedPixmap(const QString &symbol, int extent, const QColor &color, qreal devicePixelRatio)
{
    const QIcon source = icon(symbol);
    const int side = qRound(extent * devicePixelRatio);
    QPixmap result(side, side);
    result.fill(Qt::transparent);
    if (source.isNull())
        return result;
    {
        QPainter painter(&result);
        painter.drawPixmap(0, 0, source.pixmap(QSize(side, side)));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), color);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

} // namespace SymbolIcons
