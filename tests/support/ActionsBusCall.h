#pragma once

#include "system/VelloxActionsService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QTest>

#include <gtest/gtest.h>

// Calls of the application's automation actions, as a desktop client makes them on a bus.
namespace ActionsBusCall {

// `method` of the actions with `arguments` over `client`, answered within 20 s (else the test fails).
inline QDBusMessage call(const QDBusConnection &client, const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(VelloxActionsService::kServiceName),
                                                          QLatin1String(VelloxActionsService::kObjectPath),
                                                          QLatin1String(VelloxActionsService::kInterface), method);
    message.setArguments(arguments);
    QDBusPendingCall pending = client.asyncCall(message);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 20000)) << method.toStdString();
    return pending.reply();
}

// The list a query answered with; empty for an error.
template <typename T>
QList<T> listIn(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qdbus_cast<QList<T>>(reply.arguments().constFirst());
}

} // namespace ActionsBusCall
