#pragma once

#include "foundation/security/SecretStore.h"

// The desktop's secret store (Secret Service over D-Bus, through qtkeychain). Items live in the
// user's login collection, readable only while it is unlocked; there is never a plain-text fallback.
// Jobs are started on the calling thread's event loop and never block it.
class QtKeychainSecretStore final : public SecretStore
{
public:
    QFuture<SecretReadResult> read(const QString &service, const QString &account) override;
    QFuture<qint32> write(const QString &service, const QString &account, const QByteArray &data) override;
    QFuture<qint32> remove(const QString &service, const QString &account) override;
};
