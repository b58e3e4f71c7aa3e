#include "matters/FilePromiseDrop.h"

#include "foundation/files/AppPaths.h"
#include "foundation/logging/Logger.h"
#include "foundation/text/UuidText.h"
#include "foundation/time/Clock.h"
#include "matters/MatterDropFiling.h"

#include <QDir>
#include <QPointer>

FilePromiseDrop::FilePromiseDrop(FilePromiseReceivers receivers, Clock &clock,
                                 std::function<void(const QList<QUrl> &)> onFiles, const QString &temporaryFolder,
                                 QObject *parent)
    : QObject(parent), m_receivers(std::move(receivers)), m_clock(clock), m_onFiles(std::move(onFiles)),
      m_folder(QDir(temporaryFolder.isEmpty() ? AppPaths::privateTempDirectory() : temporaryFolder)
                   .filePath(QLatin1String(MatterDropFiling::kPromiseFolderPrefix) + newUuidText())),
      m_remaining(expectedFileCount(m_receivers))
{ }

FilePromiseDrop::~FilePromiseDrop() = default;

int FilePromiseDrop::expectedFileCount(const FilePromiseReceivers &receivers)
{
    int count = 0;
    for (const auto &receiver : receivers)
        count += qMax(1, receiver->promisedTypeCount());
    return count;
}

void FilePromiseDrop::start()
{
    QDir().mkpath(m_folder); // a failure shows later as files that never arrive
    const QPointer<FilePromiseDrop> self(this);
    for (const auto &receiver : std::as_const(m_receivers)) {
        receiver->receivePromisedFiles(m_folder, [self](const QString &file, const std::optional<QString> &error) {
            if (!self)
                return;
            // Queued even on the main thread, so that callbacks are handled one at a time in order.
            QMetaObject::invokeMethod(
                self.data(),
                [self, file, error] {
                    if (self)
                        self->fileArrived(file, error);
                },
                Qt::QueuedConnection);
        });
    }
}

void FilePromiseDrop::fileArrived(const QString &file, const std::optional<QString> &error)
{
    if (error)
        Logger::shared().warning(QStringLiteral("File-promise drop failed: ") + *error);
    else
        m_urls.append(QUrl::fromLocalFile(file));
    --m_remaining;
    ++m_generation;
    if (m_remaining <= 0) {
        finish();
        return;
    }
    // A source that stops short is handed on once nothing more has come for the quiet period.
    const quint64 generation = m_generation;
    m_clock.callAfter(kQuietPeriod, this, [this, generation] {
        if (generation == m_generation && !m_delivered)
            finish();
    });
}

void FilePromiseDrop::finish()
{
    if (m_delivered)
        return; // a late file after the hand-over is not handed on
    m_delivered = true;
    if (!m_urls.isEmpty()) {
        // The folder stays for whoever takes the files over (the drop filing removes it).
        if (m_onFiles)
            m_onFiles(m_urls);
    } else {
        QDir(m_folder).removeRecursively();
    }
    emit finished();
}
