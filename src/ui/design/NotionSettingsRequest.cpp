#include "ui/design/NotionSettingsRequest.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"

#include <QPointer>

NotionSettingsRequest::NotionSettingsRequest(UserDefaults &defaults, NotificationHub &hub,
                                             std::function<void()> openSettings)
    : m_defaults(&defaults), m_hub(&hub), m_openSettings(std::move(openSettings))
{ }

void NotionSettingsRequest::request() const
{
    m_defaults->setString(UserDefaultKeys::requestedSettingsSection.key(), QLatin1String(kNotionSection));
    if (m_openSettings)
        m_openSettings();
    // A window that was already open does not read the key again: it follows the notification,
    // posted once the window has had its turn of the event loop.
    QMetaObject::invokeMethod(
        m_hub,
        [hub = QPointer<NotificationHub>(m_hub)] {
            if (hub)
                hub->postShowNotionPreferences();
        },
        Qt::QueuedConnection);
}
