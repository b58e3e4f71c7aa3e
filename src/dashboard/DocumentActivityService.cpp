/*
 * Walks the working folders of the matters on a worker and counts documents by modification time.
 * refresh() guards against a running or recent count, then passes the root and the current time to
 * count(), which fixes one window and has countFolder() add to one shared pair of counts. The
 * continuation stores the pair on the main thread, signals what changed and clears the loading
 * flag. That flag is what keeps two counts from running at once.
 */
#include "dashboard/DocumentActivityService.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/files/DirectoryListing.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/time/Clock.h"
#include "foundation/viewmodel/AssignAndNotify.h"

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QStringList>
#include <QTime>

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <utility>

namespace {

// The window of one count, as instants: comparing a file's time in UTC with these needs no zone
// look-up per file.
struct Window
{
    // The week's cutoff and today's start belong to their windows; tomorrow's start is the first
    // instant outside today.
    QDateTime weekCutoff;
    QDateTime todayStart;
    QDateTime tomorrowStart;
};

// The week reaches back seven calendar days to the same local time, not to midnight: at 15:00 on
// the 20th it starts at 15:00 on the 13th.
Window windowAt(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    QDateTime weekCutoff = local.addDays(-7);
    // Without a valid earlier time the week starts at now, which leaves out files modified before
    // this moment.
    if (!weekCutoff.isValid())
        weekCutoff = local;
    const QDate today = local.date();
    // Tomorrow is found by calendar day rather than by adding 24 hours, so a 23 or 25 hour day at
    // a clock change is covered exactly.
    return Window{.weekCutoff = weekCutoff.toUTC(),
                  .todayStart = QDateTime(today, QTime(0, 0)).toUTC(),
                  .tomorrowStart = QDateTime(today.addDays(1), QTime(0, 0)).toUTC()};
}

bool isCountedDocument(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    // The last dot decides: "deed.v2.PDF" counts, "deed.pdf.tmp" does not. For a name ending in a
    // dot the slice is empty and matches nothing.
    const QStringView extension = QStringView(name).sliced(dot + 1);
    return extension.compare(QLatin1String("docx"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

// Links are not followed: a link to a folder is neither walked nor counted.
void countFolder(const QString &folder, const Window &window, DocumentActivityService::Counts &counts,
                 const CancellationToken &token)
{
    // A folder that cannot be listed adds nothing and the count goes on; count() reports a failure
    // for the root alone.
    const tl::expected<QStringList, int> names = listDirectoryNames(folder, false);
    if (!names || token.isCancelled())
        return;
    const QDir dir(folder);
    for (const QString &name : *names) {
        const QString path = dir.filePath(name);
        struct stat status = {};
        // A file removed or renamed since the listing is passed over.
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        // Tested before the name, so a folder called "old.pdf" is walked and not counted as a
        // document.
        if (S_ISDIR(status.st_mode)) {
            countFolder(path, window, counts, token);
            continue;
        }
        if (!isCountedDocument(name))
            continue;
        // Whole milliseconds since the epoch: 10 seconds and 250,000,000 nanoseconds become
        // 10,250.
        const QDateTime modified = QDateTime::fromMSecsSinceEpoch(
            qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
        if (modified < window.weekCutoff)
            continue;
        // Today's files are in the week's count too. At 10:00, a file saved at 09:00 today raises
        // both counts and one saved at 23:00 yesterday raises the week's alone.
        ++counts.thisWeek;
        if (modified >= window.todayStart && modified < window.tomorrowStart)
            ++counts.today;
    }
}

} // namespace

DocumentActivityService::DocumentActivityService(const Services &services, QObject *parent)
    : QObject(parent), m_configuration(services.configuration), m_clock(services.clock)
{ }

DocumentActivityService::~DocumentActivityService()
{
    m_work.cancelAndWait();
}

tl::expected<DocumentActivityService::Counts, QString> DocumentActivityService::count(const QString &root,
                                                                                      const QDateTime &now,
                                                                                      const CancellationToken &token)
{
    // Listed before anything is counted, so an unreachable root comes back as an error and not as
    // zero documents.
    const tl::expected<QStringList, int> names = listDirectoryNames(root, false);
    if (!names)
        return tl::unexpected(QString::fromLocal8Bit(std::strerror(names.error())));
    const Window window = windowAt(now);
    const QDir rootDir(root);
    Counts counts;
    for (const QString &name : *names) {
        if (token.isCancelled())
            break;
        const QString matter = rootDir.filePath(name);
        struct stat status = {};
        // lstat describes a link itself, so a linked matter folder is skipped along with loose
        // files in the root.
        if (::lstat(QFile::encodeName(matter).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        const QString working = matter + QLatin1Char('/') + QLatin1String(kWorkingDocumentsFolder);
        // A matter without this folder is normal and adds nothing.
        if (::lstat(QFile::encodeName(working).constData(), &status) == 0)
            countFolder(working, window, counts, token);
    }
    return counts;
}

QFuture<void> DocumentActivityService::refresh()
{
    // The caller gets a finished future here, not that of the running count, so waiting on it does
    // not wait for new numbers.
    if (m_isLoading)
        return QtFuture::makeReadyFuture();
    // A last count dated ahead (the clock set back) also waits: until 300 seconds after it.
    if (m_lastFetchDate && m_lastFetchDate->secsTo(m_clock.now()) < kCacheTTL.count())
        return QtFuture::makeReadyFuture();
    // With no root set, the last counts and their time stay as they are.
    const std::optional<QString> root = m_configuration.mattersRootPath();
    if (!root)
        return QtFuture::makeReadyFuture();

    // Set before the work starts, so a refresh() called from here on stops at the first guard.
    setIsLoading(true);
    const QFuture<tl::expected<Counts, QString>> counted =
        m_work.run([root = *root, now = m_clock.now(), token = m_work.token()] { return count(root, now, token); });
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    whenFinished(this, counted, [this, done](const auto &finished) {
        if (finished.resultCount() > 0) {
            const tl::expected<Counts, QString> &result = finished.result();
            if (result) {
                // Both counts are replaced before either signal, so a listener to one never reads
                // a new number beside an old one.
                const Counts previous = std::exchange(m_counts, *result);
                if (previous.today != m_counts.today)
                    emit todayCountChanged();
                if (previous.thisWeek != m_counts.thisWeek)
                    emit thisWeekCountChanged();
                // The cache time runs from the end of a successful count. After a failure it has
                // not moved, so the next refresh() may try again at once.
                m_lastFetchDate = m_clock.now();
                emit lastFetchDateChanged();
            } else {
                Logger::shared().warning(
                    QStringLiteral("DocumentActivityService: matters root could not be listed, keeping previous "
                                   "counts (")
                    + result.error() + QLatin1Char(')'));
            }
        }
        // Cleared even when there was no result; left set, it would make every later refresh()
        // return early.
        setIsLoading(false);
        done->finish();
    });
    return done->future();
}

void DocumentActivityService::setIsLoading(bool value)
{
    assignAndNotify(*this, m_isLoading, value, &DocumentActivityService::isLoadingChanged);
}
