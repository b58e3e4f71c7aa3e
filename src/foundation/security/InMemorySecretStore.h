#pragma once

#include "foundation/security/SecretStore.h"

#include <QHash>
#include <QPair>

#include <optional>

// A secret store held in memory, for unit-test processes: nothing reaches the desktop's keyring.
// Every operation finishes at once. A test can plant raw items, count the queries and make the
// store fail with a given status.
class InMemorySecretStore final : public SecretStore
{
public:
    QFuture<SecretReadResult> read(const QString &service, const QString &account) override;
    QFuture<qint32> write(const QString &service, const QString &account, const QByteArray &data) override;
    QFuture<qint32> remove(const QString &service, const QString &account) override;

    std::optional<QByteArray> item(const QString &service, const QString &account) const;
    void setItem(const QString &service, const QString &account, const QByteArray &data);

    // While set, every operation fails with this status and changes nothing.
    void setFailureStatus(std::optional<qint32> status) { m_failureStatus = status; }

    int readCount() const { return m_reads; }
    int writeCount() const { return m_writes; }
    int removeCount() const { return m_removes; }

private:
    using Key = QPair<QString, QString>;
    QHash<Key, QByteArray> m_items;
    std::optional<qint32> m_failureStatus;
    int m_reads = 0;
    int m_writes = 0;
    int m_removes = 0;
};
