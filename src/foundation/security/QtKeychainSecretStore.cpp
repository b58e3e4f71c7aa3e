#include "foundation/security/QtKeychainSecretStore.h"

#include <QPromise>

#include <qt6keychain/keychain.h>

#include <memory>
#include <type_traits>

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

// Starts `job` (named by `account`) and finishes the returned future with what `extract` makes of
// the finished job. The job deletes itself afterwards.
template <typename Job, typename Extract>
auto run(Job *job, const QString &account, Extract extract)
{
    using Result = std::invoke_result_t<Extract, Job *>;
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, job, extract] {
        promise->addResult(extract(job));
        promise->finish();
    });
    job->start();
    return promise->future();
}

qint32 statusOfJob(QKeychain::Job *job)
{
    return statusOf(job->error());
}
} // namespace

QFuture<SecretReadResult> QtKeychainSecretStore::read(const QString &service, const QString &account)
{
    return run(new QKeychain::ReadPasswordJob(service), account, [](QKeychain::ReadPasswordJob *job) {
        SecretReadResult result{statusOf(job->error()), {}};
        if (result.status == SecretStatus::Success)
            result.data = job->binaryData();
        return result;
    });
}

QFuture<qint32> QtKeychainSecretStore::write(const QString &service, const QString &account, const QByteArray &data)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setBinaryData(data);
    return run(job, account, statusOfJob);
}

QFuture<qint32> QtKeychainSecretStore::remove(const QString &service, const QString &account)
{
    return run(new QKeychain::DeletePasswordJob(service), account, statusOfJob);
}
