#include "foundation/events/NotificationHub.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

TEST(NotificationHubTest, PostsReachObserversOnTheHubThreadWithTheirUserInfo)
{
    NotificationHub &hub = NotificationHub::shared();
    EXPECT_EQ(hub.thread(), QCoreApplication::instance()->thread());

    QThread *deliveredOn = nullptr;
    QVariantMap delivered;
    QObject context;
    QObject::connect(&hub, &NotificationHub::matterDidSave, &context, [&](const QVariantMap &info) {
        deliveredOn = QThread::currentThread();
        delivered = info;
    });
    QSignalSpy personal(&hub, &NotificationHub::personalMatterDidChange);

    const QVariantMap info{{QLatin1String(NotificationHub::kMatterNumberKey), QStringLiteral("2025-00001")}};
    // From a worker thread: queued to the main thread.
    std::unique_ptr<QThread> worker(QThread::create([&] { hub.postMatterDidSave(info); }));
    worker->start();
    worker->wait();
    EXPECT_EQ(deliveredOn, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(delivered, info);

    // On the main thread: at once.
    hub.postPersonalMatterDidChange();
    EXPECT_EQ(personal.count(), 1);
}
