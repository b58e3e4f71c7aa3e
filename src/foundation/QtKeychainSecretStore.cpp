#include "foundation/QtKeychainSecretStore.h"

#include <QPromise>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {
qint32 statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return SecretStatus::Success;
    case QKeychain::EntryNotFound:
        return SecretStatus::ItemNotFound;
    case QKeychain::AccessDeniedByUser:
        return SecretStatus::UserCanceled;
    case QKeychain::AccessDenied:
        return SecretStatus::AuthFailed;
    case QKeychain::NoBackendAvailable:
        return SecretStatus::NotAvailable;
    case QKeychain::NotImplemented:
        return SecretStatus::Unimplemented;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
        break;
    }
    return SecretStatus::InternalComponent;
}

template <typename Job>
Job *prepare(Job *job, const QString &account)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}
} // namespace

QFuture<SecretReadResult> QtKeychainSecretStore::read(const QString &service, const QString &account)
{
    auto promise = std::make_shared<QPromise<SecretReadResult>>();
    promise->start();
    auto *job = prepare(new QKeychain::ReadPasswordJob(service), account);
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, job] {
        SecretReadResult result{statusOf(job->error()), {}};
        if (result.status == SecretStatus::Success)
            result.data = job->binaryData();
        promise->addResult(result);
        promise->finish();
    });
    job->start();
    return promise->future();
}

QFuture<qint32> QtKeychainSecretStore::write(const QString &service, const QString &account, const QByteArray &data)
{
    auto promise = std::make_shared<QPromise<qint32>>();
    promise->start();
    auto *job = prepare(new QKeychain::WritePasswordJob(service), account);
    job->setBinaryData(data);
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, job] {
        promise->addResult(statusOf(job->error()));
        promise->finish();
    });
    job->start();
    return promise->future();
}

QFuture<qint32> QtKeychainSecretStore::remove(const QString &service, const QString &account)
{
    auto promise = std::make_shared<QPromise<qint32>>();
    promise->start();
    auto *job = prepare(new QKeychain::DeletePasswordJob(service), account);
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, job] {
        promise->addResult(statusOf(job->error()));
        promise->finish();
    });
    job->start();
    return promise->future();
}
