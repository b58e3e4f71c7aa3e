/*
 * Drives a client picker model through typing, searching, failing, choosing and cancelling, with a
 * fake clock and a lookup answered by hand. A query goes out once the clock has been advanced past
 * the typing delay. The lookup then holds an open promise until the test answers it by index, and
 * settle() runs the event loop until the model has taken the answer in. The order advance, answer,
 * settle matters, since there is nothing to answer before a search has been sent.
 */
#include "DesignTestSupport.h"
#include "FakeClock.h"

#include "ui/design/ClientPickerModel.h"

#include <QAbstractItemModelTester>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A lookup whose calls the test answers one by one.
struct FakeLookup
{
    // Grows in step with `pending`, so the same index in both lists belongs to the same search.
    QStringList queries;
    // Shared pointers keep a promise alive after the search function has returned; a QPromise
    // destroyed unfinished would cancel its future.
    std::vector<std::shared_ptr<QPromise<ClientPickerModel::SearchResult>>> pending;

    ClientPickerModel::ClientSearch search()
    {
        // Captures `this`, so the lookup has to outlive the model. The tests declare the lookup
        // first, and locals are destroyed in reverse order.
        return [this](const QString &query) {
            queries.append(query);
            auto promise = std::make_shared<QPromise<ClientPickerModel::SearchResult>>();
            promise->start();
            pending.push_back(promise);
            return promise->future();
        };
    }
    void answer(std::size_t index, ClientPickerModel::SearchResult result)
    {
        // The result goes in before finish(), because a finished promise takes no more results. An
        // index without a search behind it makes at() throw.
        pending.at(index)->addResult(std::move(result));
        pending.at(index)->finish();
    }
};

void settle(ClientPickerModel &model, bool searching)
{
    // qWaitFor handles events while it polls, for up to 1000 ms of real time; the fake clock
    // stands still meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.isSearching() == searching; }, 1000));
}

} // namespace

TEST(ClientPickerModelTest, DebouncesAndSendsTheTrimmedLatestQuery)
{
    FakeClock clock;
    FakeLookup lookup;
    ClientPickerModel model(lookup.search(), clock);
    // Watches the model from before the first change and aborts the run as soon as its signals or
    // indexes contradict each other.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.displayLine(), QStringLiteral("Start typing a client's name."));

    // Blanks alone count as no query, so even a full second sends nothing.
    model.setSearchQuery(QStringLiteral("   \t"));
    clock.advance(1s);
    EXPECT_TRUE(lookup.queries.isEmpty());

    model.setSearchQuery(QStringLiteral(" smi"));
    clock.advance(150ms);
    // Typing again restarts the delay: 199 ms later, 349 ms after " smi", nothing has gone out,
    // and the 200th millisecond sends a single search.
    model.setSearchQuery(QStringLiteral(" smith "));
    clock.advance(199ms);
    EXPECT_TRUE(lookup.queries.isEmpty());
    // While the delay runs the display is not yet `searching`; that begins when the request is
    // sent.
    EXPECT_EQ(model.display(), ClientPickerModel::Display::noMatch);
    clock.advance(1ms);
    EXPECT_EQ(lookup.queries, QStringList{QStringLiteral("smith")});
    EXPECT_EQ(model.display(), ClientPickerModel::Display::searching);

    lookup.answer(0, QList<Client>{});
    settle(model, false);
    // Only the request is trimmed. The message quotes the query as typed, blanks included.
    EXPECT_EQ(model.displayLine(), QStringLiteral("No clients match “ smith ”."));
}

TEST(ClientPickerModelTest, SupersededSearchNeverReplacesTheResults)
{
    FakeClock clock;
    FakeLookup lookup;
    ClientPickerModel model(lookup.search(), clock);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setSearchQuery(QStringLiteral("jo"));
    clock.advance(200ms);
    model.setSearchQuery(QStringLiteral("jones"));
    clock.advance(200ms);
    // Both searches are open at this point, and answering index 1 before index 0 needs both.
    ASSERT_EQ(lookup.queries.size(), 2);

    // The newer search answers first; the older one, arriving late, changes nothing.
    lookup.answer(1, QList<Client>{client("2", "Ann Jones")});
    settle(model, false);
    lookup.answer(0, QList<Client>{client("1", "Joan Smith")});
    // The model has already stopped searching, so settle() would return at once without running
    // events. Delivering the posted ones by hand gives the late answer its chance to reach the
    // model.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(model.results().size(), 1);
    EXPECT_EQ(model.results().front().id, QStringLiteral("2"));

    // Clearing the query empties the list at once, without a request.
    model.setSearchQuery(QString());
    // Checked without advancing the clock or running events, so the rows have to go within
    // setSearchQuery() itself.
    EXPECT_TRUE(model.results().isEmpty());
    EXPECT_EQ(model.display(), ClientPickerModel::Display::prompt);
    EXPECT_EQ(lookup.queries.size(), 2);
}

TEST(ClientPickerModelTest, FailedSearchIsShownAsAFailureWithRetry)
{
    FakeClock clock;
    FakeLookup lookup;
    ClientPickerModel model(lookup.search(), clock);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setSearchQuery(QStringLiteral("Smith"));
    clock.advance(200ms);
    lookup.answer(0, tl::unexpected(UserFacingError{QStringLiteral("Notion could not be reached."), {}}));
    settle(model, false);
    EXPECT_EQ(model.display(), ClientPickerModel::Display::failed);
    EXPECT_EQ(model.displayLine(), QStringLiteral("Couldn't search clients: Notion could not be reached."));
    EXPECT_FALSE(model.displayLine().contains(QStringLiteral("No clients match")));

    model.retry();
    // retry() skips the typing delay: the clock has not moved, yet the same query is out a second
    // time.
    EXPECT_EQ(lookup.queries, (QStringList{QStringLiteral("Smith"), QStringLiteral("Smith")}));
    EXPECT_EQ(model.display(), ClientPickerModel::Display::searching);
    lookup.answer(1, QList<Client>{client("7", "Jo Smith")});
    settle(model, false);
    EXPECT_EQ(model.display(), ClientPickerModel::Display::rows);
}

TEST(ClientPickerModelTest, SecondaryLinePrefersEmail)
{
    EXPECT_EQ(ClientPickerModel::secondaryLine(client("1", "A", QStringLiteral("a@x.au"), QStringLiteral("0400"))),
              QStringLiteral("a@x.au"));
    EXPECT_EQ(ClientPickerModel::secondaryLine(client("2", "B", std::nullopt, QStringLiteral("0400"))),
              QStringLiteral("0400"));
    // An e-mail address that is present but empty still wins over the phone number, so the line is
    // empty; only an absent address falls back.
    EXPECT_EQ(ClientPickerModel::secondaryLine(client("3", "C", QString(), QStringLiteral("0400"))), QString());
}

TEST(ClientPickerModelTest, RowsAreTheFoundClientsAndAChoiceOrACancelIsSignalled)
{
    FakeClock clock;
    FakeLookup lookup;
    ClientPickerModel model(lookup.search(), clock);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy selected(&model, &ClientPickerModel::selected);
    QSignalSpy cancelled(&model, &ClientPickerModel::cancelled);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.setSearchQuery(QStringLiteral("smith"));
    clock.advance(200ms);
    lookup.answer(0,
                  QList<Client>{client("1", "Ann Smith", QStringLiteral("ann@x.au")),
                                client("2", "Bo Smith", std::nullopt, QStringLiteral("0400"))});
    settle(model, false);
    ASSERT_EQ(model.rowCount(), 2);
    // Typing and sending reset nothing while there are no rows; the one reset comes with the
    // answer.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("Ann Smith"));
    EXPECT_EQ(model.index(1).data(ClientPickerModel::ClientIdRole).toString(), QStringLiteral("2"));
    EXPECT_EQ(model.index(1).data(ClientPickerModel::SecondaryLineRole).toString(), QStringLiteral("0400"));

    model.select(1);
    model.select(2); // no such row
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<Client>().id, QStringLiteral("2"));

    // A failure empties the rows; its suggestion follows the message.
    model.retry();
    // Index 1, because retry() also works after a successful search and has sent "smith" again.
    lookup.answer(1,
                  tl::unexpected(UserFacingError{QStringLiteral("Notion could not be reached."),
                                                 QStringLiteral("Check the connection.")}));
    settle(model, false);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.displayLine(),
              QStringLiteral("Couldn't search clients: Notion could not be reached. Check the connection."));

    // Escape clears the query first, then cancels.
    model.handleEscape();
    EXPECT_EQ(model.searchQuery(), QString());
    EXPECT_EQ(cancelled.count(), 0);
    model.handleEscape();
    EXPECT_EQ(cancelled.count(), 1);
}
