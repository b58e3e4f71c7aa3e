#include "system/DesktopSearchIndexer.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPromise>
#include <QSet>

#include <memory>

namespace {

// What one refresh carries from step to step.
struct RefreshRun
{
    QList<SearchableItem> items;
    QStringList current;
    QStringList previous;
    QStringList stale;
    QPromise<void> done;
};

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
    QHash<QString, int> counts;
    counts.reserve(matters.size());
    for (const MatterSearchResult &matter : matters) {
        if (!matter.matterNumber.isEmpty())
            ++counts[matter.matterNumber];
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1)
            ++batch.duplicatedNumbers;
    }
    batch.items.reserve(matters.size());
    batch.numbers.reserve(matters.size());
    const QString domain = QLatin1String(kDomain);
    for (const MatterSearchResult &matter : matters) {
        if (matter.matterNumber.isEmpty() || counts.value(matter.matterNumber) != 1)
            continue;
        const QString surname = matter.firstSurname.trimmed();
        SearchableItem item;
        item.uniqueIdentifier = matter.matterNumber;
        item.domainIdentifier = domain;
        item.title = MatterEntityResolver::displayTitle(matter.matterNumber, surname);
        if (!matter.matterType.isEmpty())
            item.contentDescription = MatterEntityResolver::presentedMatterType(matter.matterType);
        item.keywords =
            surname.isEmpty() ? QStringList{matter.matterNumber} : QStringList{matter.matterNumber, surname};
        item.entity =
            MatterEntity{.id = matter.matterNumber, .displayLabel = item.title, .matterType = matter.matterType};
        batch.items.append(std::move(item));
        batch.numbers.append(matter.matterNumber);
    }
    return batch;
}

DesktopSearchIndexer::DesktopSearchIndexer(SearchableIndex &index, UserDefaults &defaults, bool disabled,
                                           QObject *parent)
    : QObject(parent), m_index(index), m_defaults(defaults), m_disabled(disabled), m_last(QtFuture::makeReadyFuture())
{ }

DesktopSearchIndexer::~DesktopSearchIndexer() = default;

QStringList DesktopSearchIndexer::recordedNumbers() const
{
    const std::optional<QByteArray> stored = m_defaults.dataValue(UserDefaultKeys::desktopSearchIndexedNumbers.key());
    QStringList numbers;
    if (!stored)
        return numbers;
    for (const QJsonValue value : QJsonDocument::fromJson(*stored).array()) {
        if (value.isString())
            numbers.append(value.toString());
    }
    return numbers;
}

void DesktopSearchIndexer::record(const QStringList &numbers)
{
    m_defaults.setData(UserDefaultKeys::desktopSearchIndexedNumbers.key(),
                       QJsonDocument(QJsonArray::fromStringList(numbers)).toJson(QJsonDocument::Compact));
}

void DesktopSearchIndexer::refresh(const QList<MatterSearchResult> &matters)
{
    if (m_disabled)
        return;
    Batch batch = buildItems(matters);
    if (batch.duplicatedNumbers > 0) {
        Logger::shared().warning(
            QStringLiteral("Spotlight: skipping %1 duplicated matter number(s) — open-by-number would be ambiguous")
                .arg(batch.duplicatedNumbers));
    }
    auto run = std::make_shared<RefreshRun>();
    run->items = std::move(batch.items);
    run->current = std::move(batch.numbers);
    run->done.start();
    const QFuture<void> previous = m_last;
    m_last = run->done.future();

    // Which items are stale is known only once the refresh before has recorded what it indexed.
    const auto finish = [this, run](const std::optional<UserFacingError> &failure) {
        if (failure) {
            logFailure(*failure);
            // Every number that may still have an item stays recorded.
            QStringList kept = run->previous;
            const QSet<QString> known(kept.cbegin(), kept.cend());
            for (const QString &number : std::as_const(run->current)) {
                if (!known.contains(number))
                    kept.append(number);
            }
            record(kept);
        } else {
            record(run->current);
            Logger::shared().info(QStringLiteral("Spotlight: indexed %1 matters, removed %2 stale")
                                      .arg(run->items.size())
                                      .arg(run->stale.size()));
        }
        run->done.finish();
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
    whenFinished(this, previous, [this, run, deleteStale, finish](const QFuture<void> &) {
        run->previous = recordedNumbers();
        const QSet<QString> current(run->current.cbegin(), run->current.cend());
        for (const QString &number : std::as_const(run->previous)) {
            if (!current.contains(number))
                run->stale.append(number);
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
}
