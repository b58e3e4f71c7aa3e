#include "ui/design/DesktopSettingsPortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMap>
#include <QVariantMap>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

using SettingsByNamespace = QMap<QString, QVariantMap>;

} // namespace

DesktopSettingsPortal::DesktopSettingsPortal(QObject *parent) : QObject(parent) { }

DesktopSettingsPortal::~DesktopSettingsPortal() = default;

QVariant DesktopSettingsPortal::unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

void DesktopSettingsPortal::follow(const QStringList &namespaces)
{
    m_namespaces = namespaces;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    qDBusRegisterMetaType<SettingsByNamespace>();
    // QDBusConnection::connect takes its slot by name only.
    bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QDBusMessage)));

    QDBusMessage readAll =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("ReadAll"));
    readAll << namespaces;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(readAll), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<SettingsByNamespace> reply = *call;
        if (reply.isError())
            return;
        const SettingsByNamespace settings = reply.value();
        for (const QString &space : std::as_const(m_namespaces)) {
            const QVariantMap values = settings.value(space);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                emit setting(space, it.key(), unwrapped(it.value()));
        }
    });
}

void DesktopSettingsPortal::onSettingChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 3 || !m_namespaces.contains(arguments.at(0).toString()))
        return;
    emit setting(arguments.at(0).toString(), arguments.at(1).toString(), unwrapped(arguments.at(2)));
}
