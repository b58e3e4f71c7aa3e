#include "foundation/security/InMemorySecretStore.h"

#include <QFuture>

QFuture<SecretReadResult> InMemorySecretStore::read(const QString &service, const QString &account)
{
    ++m_reads;
    if (m_failureStatus)
        return QtFuture::makeReadyFuture(SecretReadResult{*m_failureStatus, {}});
    const auto it = m_items.constFind(Key(service, account));
    if (it == m_items.cend())
        return QtFuture::makeReadyFuture(SecretReadResult{SecretStatus::ItemNotFound, {}});
    return QtFuture::makeReadyFuture(SecretReadResult{SecretStatus::Success, *it});
}

QFuture<qint32> InMemorySecretStore::write(const QString &service, const QString &account, const QByteArray &data)
{
    ++m_writes;
    if (m_failureStatus)
        return QtFuture::makeReadyFuture(*m_failureStatus);
    m_items.insert(Key(service, account), data);
    return QtFuture::makeReadyFuture(SecretStatus::Success);
}

QFuture<qint32> InMemorySecretStore::remove(const QString &service, const QString &account)
{
    ++m_removes;
    if (m_failureStatus)
        return QtFuture::makeReadyFuture(*m_failureStatus);
    return QtFuture::makeReadyFuture(m_items.remove(Key(service, account)) ? SecretStatus::Success
                                                                           : SecretStatus::ItemNotFound);
}

std::optional<QByteArray> InMemorySecretStore::item(const QString &service, const QString &account) const
{
    const auto it = m_items.constFind(Key(service, account));
    if (it == m_items.cend())
        return std::nullopt;
    return *it;
}

void InMemorySecretStore::setItem(const QString &service, const QString &account, const QByteArray &data)
{
    m_items.insert(Key(service, account), data);
}
