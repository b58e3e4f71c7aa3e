#include "foundation/events/NotificationHub.h"

#include <QCoreApplication>
#include <QThread>

NotificationHub::NotificationHub(QObject *parent) : QObject(parent) { }

NotificationHub::~NotificationHub() = default;

NotificationHub &NotificationHub::shared()
{
    static auto *hub = [] {
        auto *created = new NotificationHub; // lives until the process ends
        if (QCoreApplication *app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *hub;
}

template <typename Emit>
void NotificationHub::post(Emit emitSignal)
{
    if (QThread::currentThread() == thread())
        emitSignal();
    else
        QMetaObject::invokeMethod(this, std::move(emitSignal), Qt::QueuedConnection);
}

void NotificationHub::postMatterDidSave(const QVariantMap &userInfo)
{
    post([this, userInfo] { emit matterDidSave(userInfo); });
}

void NotificationHub::postMatterLockLost(const QVariantMap &userInfo)
{
    post([this, userInfo] { emit matterLockLost(userInfo); });
}

void NotificationHub::postInvoiceScreedsChanged()
{
    post([this] { emit invoiceScreedsChanged(); });
}

void NotificationHub::postPersonalMatterDidChange()
{
    post([this] { emit personalMatterDidChange(); });
}

void NotificationHub::postCloseMatterRequest()
{
    post([this] { emit closeMatterRequest(); });
}

void NotificationHub::postRefreshMatterDocumentsRequest()
{
    post([this] { emit refreshMatterDocumentsRequest(); });
}

void NotificationHub::postEmailMatterClientRequest()
{
    post([this] { emit emailMatterClientRequest(); });
}

void NotificationHub::postFocusDashboardSearch()
{
    post([this] { emit focusDashboardSearch(); });
}

void NotificationHub::postShowNewDocumentWizard(const QVariantMap &userInfo)
{
    post([this, userInfo] { emit showNewDocumentWizard(userInfo); });
}

void NotificationHub::postShowDiagnosticsPreferences()
{
    post([this] { emit showDiagnosticsPreferences(); });
}

void NotificationHub::postShowNotionPreferences()
{
    post([this] { emit showNotionPreferences(); });
}
