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
