#include "system/DesktopSearchIndexer.h"

#include "foundation/concurrency/FreeOnWorker.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/files/AtomicFile.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "system/MatterSearchStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPromise>
#include <QSet>

#include <memory>

namespace {

// What one refresh carries from step to step. The lists are large at 50,000 matters (building,
// comparing and freeing them takes longer than a frame), so only workers touch them.
struct RefreshRun
{
    QList<MatterSearchResult> matters;
    QByteArray legacyRecord; // the numbers an older version recorded in the defaults, if any
    QList<SearchableItem> items;
    QStringList current;
    QStringList previous;
    QStringList stale;
    int duplicatedNumbers = 0;
    qsizetype indexedCount = 0;
    qsizetype staleCount = 0;
    QPromise<void> done;
};

// A JSON array of the numbers; nullopt for anything else.
std::optional<QStringList> numbersFromJson(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        return std::nullopt;
    QStringList numbers;
    const QJsonArray array = document.array();
    numbers.reserve(array.size());
    for (const QJsonValue value : array) {
        if (value.isString())
            numbers.append(value.toString());
    }
    return numbers;
}

// The items and numbers of the refresh, what was recorded before it and which of that is stale.
void prepare(RefreshRun &run, const QString &recordPath)
{
    DesktopSearchIndexer::Batch batch = DesktopSearchIndexer::buildItems(run.matters);
    run.matters = {};
    run.items = std::move(batch.items);
    run.current = std::move(batch.numbers);
    run.duplicatedNumbers = batch.duplicatedNumbers;
    run.indexedCount = run.items.size();
    if (std::optional<QStringList> recorded = DesktopSearchIndexer::readRecord(recordPath))
        run.previous = std::move(*recorded);
    else if (!run.legacyRecord.isEmpty())
        run.previous = numbersFromJson(run.legacyRecord).value_or(QStringList());
    run.legacyRecord = {};
    const QSet<QString> current(run.current.cbegin(), run.current.cend());
    for (const QString &number : std::as_const(run.previous)) {
        if (!current.contains(number))
            run.stale.append(number);
    }
    run.staleCount = run.stale.size();
}

// Writes the numbers that may have an item: after a success the current ones, after a failure
// those recorded before and the current ones. Frees the run's lists.
SearchableIndexOutcome record(RefreshRun &run, const QString &recordPath, bool failed)
{
    QStringList kept;
    if (failed) {
        kept = run.previous;
        const QSet<QString> known(kept.cbegin(), kept.cend());
        for (const QString &number : std::as_const(run.current)) {
            if (!known.contains(number))
                kept.append(number);
        }
    } else {
        kept = run.current;
    }
    run.items = {};
    run.current = {};
    run.previous = {};
    run.stale = {};
    if (!QDir().mkpath(QFileInfo(recordPath).path())) {
        return tl::unexpected(
            UserFacingError{.message = QStringLiteral("The folder could not be made: ") + QFileInfo(recordPath).path(),
                            .recoverySuggestion = {}});
    }
    SearchableIndexOutcome written =
        writeFileAtomically(recordPath, QJsonDocument(QJsonArray::fromStringList(kept)).toJson(QJsonDocument::Compact));
    // The refresh's lists and the store's file, read and written whole, are gone by now.
    releaseFreedMemory();
    return written;
}

SearchableIndexOutcome outcomeOf(const QFuture<SearchableIndexOutcome> &done)
{
    if (done.resultCount() > 0)
        return done.result();
    return tl::unexpected(UserFacingError{.message = QStringLiteral("The search index stopped before it finished."),
                                          .recoverySuggestion = {}});
}

void logFailure(const UserFacingError &error)
{
    Logger::shared().warning(QStringLiteral("Spotlight reindex failed: ") + error.text());
}

} // namespace

DesktopSearchIndexer::Batch DesktopSearchIndexer::buildItems(const QList<MatterSearchResult> &matters)
{
    Batch batch;
    batch.items.reserve(matters.size());
    batch.numbers.reserve(matters.size());
    // One pass: a number maps to its item's position + 1 while it is used once and to -1 once it is
    // used again; the items of numbers used again are taken out at the end.
    QHash<QString, qsizetype> positions;
    positions.reserve(matters.size());
    const QString domain = QLatin1String(kDomain);
    for (const MatterSearchResult &matter : matters) {
        if (matter.matterNumber.isEmpty())
            continue;
        qsizetype &slot = positions[matter.matterNumber];
        if (slot != 0) {
            if (slot > 0) {
                ++batch.duplicatedNumbers;
                slot = -1;
            }
            continue;
        }
        slot = batch.items.size() + 1;
        const QStringView surname = QStringView(matter.firstSurname).trimmed();
        SearchableItem &item = batch.items.emplaceBack();
        item.uniqueIdentifier = matter.matterNumber;
        item.domainIdentifier = domain;
        item.title = MatterEntityResolver::displayTitle(matter.matterNumber, matter.firstSurname);
        if (!matter.matterType.isEmpty())
            item.contentDescription = MatterEntityResolver::presentedMatterType(matter.matterType);
        if (surname.isEmpty())
            item.keywords = QStringList{matter.matterNumber};
        else if (surname.size() == matter.firstSurname.size())
            item.keywords = QStringList{matter.matterNumber, matter.firstSurname};
        else
            item.keywords = QStringList{matter.matterNumber, surname.toString()};
        item.entity.id = matter.matterNumber;
        item.entity.displayLabel = item.title;
        item.entity.matterType = matter.matterType;
        batch.numbers.append(matter.matterNumber);
    }
    if (batch.duplicatedNumbers > 0) {
        const auto usedAgain = [&positions](const QString &number) { return positions.value(number) < 0; };
        batch.items.removeIf([&usedAgain](const SearchableItem &item) { return usedAgain(item.uniqueIdentifier); });
        batch.numbers.removeIf(usedAgain);
    }
    return batch;
}

DesktopSearchIndexer::DesktopSearchIndexer(SearchableIndex &index, UserDefaults &defaults, QString recordPath,
                                           bool disabled, QObject *parent)
    : QObject(parent), m_index(index), m_defaults(defaults), m_recordPath(std::move(recordPath)), m_disabled(disabled),
      m_last(QtFuture::makeReadyFuture())
{ }

DesktopSearchIndexer::~DesktopSearchIndexer() = default;

std::optional<QStringList> DesktopSearchIndexer::readRecord(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MatterSearchStore::kMaximumFileBytes)
        return std::nullopt;
    return numbersFromJson(file.readAll());
}

QStringList DesktopSearchIndexer::recordedNumbers() const
{
    if (std::optional<QStringList> recorded = readRecord(m_recordPath))
        return *recorded;
    const std::optional<QByteArray> legacy = m_defaults.dataValue(UserDefaultKeys::desktopSearchIndexedNumbers.key());
    return legacy ? numbersFromJson(*legacy).value_or(QStringList()) : QStringList();
}

void DesktopSearchIndexer::refresh(const QList<MatterSearchResult> &matters)
{
    if (m_disabled)
        return;
    auto run = std::make_shared<RefreshRun>();
    run->matters = matters; // shared with the index, not copied
    run->done.start();
    const QFuture<void> previous = m_last;
    m_last = run->done.future();

    // Ends the refresh: records the numbers on a worker, which also frees the lists, then reports.
    const auto finish = [this, run](const std::optional<UserFacingError> &failure) {
        if (failure)
            logFailure(*failure);
        const QString recordPath = m_recordPath;
        const bool failed = failure.has_value();
        whenFinished(this, m_work.run([run, recordPath, failed] { return record(*run, recordPath, failed); }),
                     [this, run, failed](const QFuture<SearchableIndexOutcome> &written) {
                         const SearchableIndexOutcome outcome = outcomeOf(written);
                         if (!outcome) {
                             Logger::shared().warning(
                                 QStringLiteral("Spotlight: the indexed matter numbers could not be recorded: ")
                                 + outcome.error().text());
                         } else if (m_defaults.contains(UserDefaultKeys::desktopSearchIndexedNumbers.key())) {
                             m_defaults.remove(UserDefaultKeys::desktopSearchIndexedNumbers.key());
                         }
                         if (!failed) {
                             Logger::shared().info(QStringLiteral("Spotlight: indexed %1 matters, removed %2 stale")
                                                       .arg(run->indexedCount)
                                                       .arg(run->staleCount));
                         }
                         run->done.finish();
                     });
    };
    const auto deleteStale = [this, run, finish] {
        if (run->stale.isEmpty()) {
            finish(std::nullopt);
            return;
        }
        whenFinished(this, m_index.deleteItems(run->stale), [finish](const QFuture<SearchableIndexOutcome> &done) {
            const SearchableIndexOutcome outcome = outcomeOf(done);
            finish(outcome ? std::nullopt : std::optional<UserFacingError>(outcome.error()));
        });
    };
    // Which items are stale is known only once the refresh before has recorded what it indexed.
    whenFinished(this, previous, [this, run, deleteStale, finish](const QFuture<void> &) {
        const QString key = UserDefaultKeys::desktopSearchIndexedNumbers.key();
        if (m_defaults.contains(key))
            run->legacyRecord = m_defaults.dataValue(key).value_or(QByteArray());
        const QString recordPath = m_recordPath;
        whenFinished(this, m_work.run([run, recordPath] { prepare(*run, recordPath); }),
                     [this, run, deleteStale, finish](const QFuture<void> &) {
                         if (run->duplicatedNumbers > 0) {
                             Logger::shared().warning(QStringLiteral("Spotlight: skipping %1 duplicated matter "
                                                                     "number(s) — open-by-number would be ambiguous")
                                                          .arg(run->duplicatedNumbers));
                         }
                         if (run->items.isEmpty()) {
                             deleteStale();
                             return;
                         }
                         whenFinished(this, m_index.indexItems(run->items),
                                      [deleteStale, finish](const QFuture<SearchableIndexOutcome> &done) {
                                          const SearchableIndexOutcome outcome = outcomeOf(done);
                                          if (!outcome) {
                                              finish(outcome.error());
                                              return;
                                          }
                                          deleteStale();
                                      });
                     });
    });
}
