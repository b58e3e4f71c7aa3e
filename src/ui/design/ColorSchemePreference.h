#pragma once

#include "ui/design/DesignTokens.h"

#include <QObject>
#include <QPalette>
#include <QVariant>

#include <optional>

// The desktop's wish for a light or a dark appearance, from the settings portal's "color-scheme"
// (1 = prefer dark, 2 = prefer light, 0 = no preference, taken as light) and kept up to date as it
// changes. Once applied to the application, the application and its open windows draw with
// DesignTokens::darkPalette() while the desktop asks for dark, and with the palette it had before
// otherwise. Made once by the composition root.
class ColorSchemePreference final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorSchemePreference)

public:
    explicit ColorSchemePreference(QObject *parent = nullptr);
    ~ColorSchemePreference() override;

    ColorScheme scheme() const { return m_scheme; }
    void setScheme(ColorScheme scheme);

    // Asks the settings portal for the colour scheme and follows its changes; returns at once.
    void followDesktop();
    // Sets the scheme and no longer follows the desktop's (a test's fixed appearance).
    void holdScheme(ColorScheme scheme);
    // From now on sets the application's palette to match the scheme: the dark palette, or
    // DesignTokens::lightPalette() over `lightPalette` (the desktop's own, as the application
    // started with it).
    void applyToApplication(const QPalette &lightPalette);

    // What one portal setting says about the colour scheme, or nothing when it is another setting.
    static std::optional<ColorScheme> schemeFromSetting(const QString &settingNamespace, const QString &key,
                                                        const QVariant &value);

signals:
    void schemeChanged(ColorScheme scheme);

private:
    void applyDesktopSetting(const QString &settingNamespace, const QString &key, const QVariant &value);
    void applyPalette() const;

    ColorScheme m_scheme = ColorScheme::light;
    bool m_held = false;
    std::optional<QPalette> m_lightPalette;
};
