/*
 * Keeps the current light or dark scheme and turns it into the application's palette. A scheme
 * comes from the desktop portal, a direct call or a held value, and all three pass through
 * setScheme(). Palettes are touched only once applyToApplication() has supplied the light one;
 * until then the scheme is merely remembered.
 */
#include "ui/design/ColorSchemePreference.h"

#include "ui/design/DesktopSettingsPortal.h"

#include <QApplication>
#include <QWidget>

ColorSchemePreference::ColorSchemePreference(QObject *parent) : QObject(parent) { }

ColorSchemePreference::~ColorSchemePreference() = default;

// The palette changes before the signal goes out, so listeners that read colours get the new ones.
// Setting the current scheme again does nothing.
void ColorSchemePreference::setScheme(ColorScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    applyPalette();
    emit schemeChanged(scheme);
}

void ColorSchemePreference::followDesktop()
{
    auto *portal = new DesktopSettingsPortal(this);
    connect(portal, &DesktopSettingsPortal::setting, this, &ColorSchemePreference::applyDesktopSetting);
    portal->follow({QStringLiteral("org.freedesktop.appearance")});
}

// The flag makes applyDesktopSetting() ignore the portal from now on; direct setScheme() calls
// still work.
void ColorSchemePreference::holdScheme(ColorScheme scheme)
{
    m_held = true;
    setScheme(scheme);
}

void ColorSchemePreference::applyToApplication(const QPalette &lightPalette)
{
    m_lightPalette = DesignTokens::lightPalette(lightPalette);
    applyPalette();
}

// Only 0, 1 and 2 are accepted: 1 gives dark, 0 and 2 give light, while 3 or a value that is not a
// number gives nothing, which leaves the current scheme in place.
std::optional<ColorScheme> ColorSchemePreference::schemeFromSetting(const QString &settingNamespace, const QString &key,
                                                                    const QVariant &value)
{
    if (settingNamespace != u"org.freedesktop.appearance" || key != u"color-scheme")
        return std::nullopt;
    bool ok = false;
    const uint preference = DesktopSettingsPortal::unwrapped(value).toUInt(&ok);
    if (!ok || preference > 2)
        return std::nullopt;
    return preference == 1 ? ColorScheme::dark : ColorScheme::light;
}

void ColorSchemePreference::applyDesktopSetting(const QString &settingNamespace, const QString &key,
                                                const QVariant &value)
{
    if (m_held)
        return;
    if (const auto scheme = schemeFromSetting(settingNamespace, key, value))
        setScheme(*scheme);
}

void ColorSchemePreference::applyPalette() const
{
    if (!m_lightPalette)
        return;
    const QPalette palette = m_scheme == ColorScheme::dark ? DesignTokens::darkPalette() : *m_lightPalette;
    // The tokens read the application's palette; windows already shown keep the one they resolved,
    // so each is given it too.
    QApplication::setPalette(palette);
    for (QWidget *window : QApplication::topLevelWidgets())
        window->setPalette(palette);
}
