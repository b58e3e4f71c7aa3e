#include "ui/design/MotionPreference.h"

#include "ui/design/DesktopSettingsPortal.h"

#include <QDBusMessage>

namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kKdeGlobals = QStringLiteral("org.kde.kdeglobals.KDE");

} // namespace

MotionPreference::MotionPreference(QObject *parent) : QObject(parent) { }

void MotionPreference::setReduceMotion(bool on)
{
    if (on == m_reduceMotion)
        return;
    m_reduceMotion = on;
    emit reduceMotionChanged(on);
}

std::optional<bool> MotionPreference::reduceMotionFromSetting(const QString &settingNamespace, const QString &key,
                                                              const QVariant &value)
{
    const QVariant plain = DesktopSettingsPortal::unwrapped(value);
    bool ok = false;
    if (settingNamespace == kAppearance && key == u"reduced-motion") {
        const uint preference = plain.toUInt(&ok);
        return ok ? std::optional<bool>(preference == 1) : std::nullopt;
    }
    if (settingNamespace == kGnomeInterface && key == u"enable-animations") {
        if (plain.metaType() != QMetaType::fromType<bool>())
            return std::nullopt;
        return !plain.toBool();
    }
    if (settingNamespace == kKdeGlobals && key == u"AnimationDurationFactor") {
        const double factor = plain.toDouble(&ok);
        return ok ? std::optional<bool>(factor <= 0.0) : std::nullopt;
    }
    return std::nullopt;
}

void MotionPreference::applyDesktopSetting(const QString &settingNamespace, const QString &key, const QVariant &value)
{
    const std::optional<bool> reduce = reduceMotionFromSetting(settingNamespace, key, value);
    if (!reduce)
        return;
    const bool portalKey = settingNamespace == kAppearance;
    if (!portalKey && m_portalKeyAnswered)
        return;
    m_portalKeyAnswered = m_portalKeyAnswered || portalKey;
    setReduceMotion(*reduce);
}

void MotionPreference::followDesktop()
{
    auto *portal = new DesktopSettingsPortal(this);
    connect(portal, &DesktopSettingsPortal::setting, this, &MotionPreference::applyDesktopSetting);
    // The desktop-specific keys first, so that the portal's own key has the last word.
    portal->follow({kKdeGlobals, kGnomeInterface, kAppearance});
}

void MotionPreference::onPortalSettingChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 3)
        return;
    applyDesktopSetting(arguments.at(0).toString(), arguments.at(1).toString(),
                        DesktopSettingsPortal::unwrapped(arguments.at(2)));
}
