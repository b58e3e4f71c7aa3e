#include "ui/design/MotionPreference.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kKdeGlobals = QStringLiteral("org.kde.kdeglobals.KDE");

using SettingsByNamespace = QMap<QString, QVariantMap>;

// The portal wraps some values in a further variant; take them out.
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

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
    const QVariant plain = unwrapped(value);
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
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    qDBusRegisterMetaType<SettingsByNamespace>();
    // QDBusConnection::connect takes its slot by name only.
    bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QDBusMessage)));

    QDBusMessage readAll =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("ReadAll"));
    readAll << QStringList{kAppearance, kGnomeInterface, kKdeGlobals};
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(readAll), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<SettingsByNamespace> reply = *call;
        if (reply.isError())
            return;
        const SettingsByNamespace settings = reply.value();
        // The desktop-specific keys first, so that the portal's own key has the last word.
        for (const QString &space : {kKdeGlobals, kGnomeInterface, kAppearance}) {
            const QVariantMap values = settings.value(space);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                applyDesktopSetting(space, it.key(), it.value());
        }
    });
}

void MotionPreference::onPortalSettingChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 3)
        return;
    applyDesktopSetting(arguments.at(0).toString(), arguments.at(1).toString(), arguments.at(2));
}
