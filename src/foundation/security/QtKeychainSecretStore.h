#pragma once

#include "foundation/security/SecretStore.h"

// The desktop's secret store (Secret Service over D-Bus, through qtkeychain). Items live in the
// user's login collection, readable only while it is unlocked; there is never a plain-text fallback.
// Jobs are started on the calling thread's event loop and never block it. A failure is logged with
// the keyring's own message (never the secret). A read that finds nothing while the default keyring
// is locked answers Locked, not ItemNotFound: the item may well be there.
class QtKeychainSecretStore final : public SecretStore
{
public:
    // The status of a finished job's error code (a QKeychain::Error) and message.
    static qint32 statusOf(int error, const QString &message);

    QFuture<SecretReadResult> read(const QString &service, const QString &account) override;
    QFuture<qint32> write(const QString &service, const QString &account, const QByteArray &data) override;
    QFuture<qint32> remove(const QString &service, const QString &account) override;
};
