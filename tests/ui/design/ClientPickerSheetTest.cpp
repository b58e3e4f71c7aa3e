/*
 * Operates the client picker sheet as a user would, with key presses and mouse clicks, and checks
 * what its widgets show. Typed text reaches the lookup after the fake clock passes the typing
 * delay; the lookup answers at once with a prepared result, which the sheet turns into rows or a
 * status line. Choices and cancels are observed on the model's signals, not on the sheet. Waiting
 * for widgets uses real time, since the answer may need the event loop to arrive.
 */
#include "DesignTestSupport.h"
#include "FakeClock.h"
#include "RenderCheck.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/design/ClientPickerModel.h"
#include "ui/design/ClientPickerSheet.h"
#include "ui/design/HoverEffectModifier.h"
#include "ui/design/MotionPreference.h"

#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct Answering
{
    QStringList queries;
    // Copied into the reply at the moment of each search, so a test can change it between two
    // searches. Left alone, it is a successful search that finds nobody.
    ClientPickerModel::SearchResult next = QList<Client>{};

    ClientPickerModel::ClientSearch search()
    {
        return [this](const QString &query) {
            queries.append(query);
            QPromise<ClientPickerModel::SearchResult> promise;
            promise.start();
            promise.addResult(next);
            // Finished before the future is handed out, so the local promise can be destroyed on
            // return; the future keeps the result. Left unfinished, it would be cancelled by that
            // destruction.
            promise.finish();
            return promise.future();
        };
    }
};

} // namespace

TEST(ClientPickerSheetTest, SearchListSelectAndCancel)
{
    FakeClock clock;
    TestControlRegistry registry(true, Clock::shared());
    MotionPreference motion;
    Answering lookup;
    lookup.next =
        QList<Client>{client("c1", "Ann Smith", QStringLiteral("ann@example.com.au"), QStringLiteral("0400 000 000")),
                      client("c2", "Bob Smithers", std::nullopt, QStringLiteral("0411 111 111"))};
    QStringList selected;
    int cancels = 0;
    auto *model = new ClientPickerModel(lookup.search(), clock);
    // With the model as context object the connection ends when the model does. The lambda writes
    // to locals by reference, and these are declared before the sheet, so they outlive it.
    QObject::connect(model, &ClientPickerModel::selected, model, [&](const Client &c) { selected.append(c.id); });
    QObject::connect(model, &ClientPickerModel::cancelled, model, [&] { ++cancels; });
    ClientPickerSheet sheet(model, &registry, motion);
    sheet.show();
    EXPECT_EQ(sheet.statusLine()->text(), QStringLiteral("Start typing a client's name."));
    EXPECT_FALSE(sheet.clearButton()->isVisible());
    ASSERT_TRUE(registry.entry(QStringLiteral("client_picker.cancel")));

    // Three key presses change the query three times, but the clock stands still between them, so
    // they share one delay and only "Smi" is looked up, not "S" or "Sm".
    QTest::keyClicks(sheet.searchField(), QStringLiteral("Smi"));
    clock.advance(200ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.rowButtons().size() == 2; }, 1000));
    EXPECT_EQ(lookup.queries, QStringList{QStringLiteral("Smi")});
    // Rows lift a little under the pointer.
    EXPECT_TRUE(sheet.rowButtons().constFirst()->findChild<HoverEffectModifier *>());
    EXPECT_TRUE(sheet.clearButton()->isVisible());
    const QList<QPushButton *> rows = sheet.rowButtons();
    EXPECT_EQ(rows[0]->objectName(), QStringLiteral("client_picker.row"));
    const auto texts = [](QPushButton *row) {
        QStringList all;
        // Labels without text are skipped, so the comparison covers only what the user can read in
        // the row.
        for (QLabel *label : row->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                all.append(label->text());
        return all;
    };
    // Ann has both an address and a phone number and shows only the address; Bob has no address,
    // so his number takes its place.
    EXPECT_EQ(texts(rows[0]), (QStringList{QStringLiteral("Ann Smith"), QStringLiteral("ann@example.com.au")}));
    EXPECT_EQ(texts(rows[1]), (QStringList{QStringLiteral("Bob Smithers"), QStringLiteral("0411 111 111")}));
    sheet.resize(520, 460);
    renderForCheck(sheet, QStringLiteral("client-picker-rows"));

    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(selected, QStringList{QStringLiteral("c2")});
    // Choosing a client only reports it; the sheet does not hide itself.
    EXPECT_TRUE(sheet.isVisible());

    // Escape empties a filled field first, then cancels.
    QTest::keyClick(sheet.searchField(), Qt::Key_Escape);
    EXPECT_TRUE(sheet.searchField()->text().isEmpty());
    EXPECT_TRUE(sheet.rowButtons().isEmpty());
    EXPECT_EQ(cancels, 0);
    QTest::keyClick(sheet.searchField(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    // The button cancels too, taking the count from 1 to 2.
    QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancels, 2);
}

TEST(ClientPickerSheetTest, FailedSearchOffersRetryInsteadOfNoMatch)
{
    FakeClock clock;
    TestControlRegistry registry(true, Clock::shared());
    MotionPreference motion;
    Answering lookup;
    lookup.next = tl::unexpected(UserFacingError{QStringLiteral("Notion could not be reached."), {}});
    ClientPickerSheet sheet(new ClientPickerModel(lookup.search(), clock), &registry, motion);
    sheet.show();
    QTest::keyClicks(sheet.searchField(), QStringLiteral("Jones"));
    clock.advance(200ms);
    // A failed search is recognised by the retry button becoming visible, which then allows the
    // status line to be read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.retryButton()->isVisible(); }, 1000));
    EXPECT_EQ(sheet.statusLine()->text(), QStringLiteral("Couldn't search clients: Notion could not be reached."));
    sheet.resize(520, 460);
    renderForCheck(sheet, QStringLiteral("client-picker-failed"));

    // Has to be replaced before the click, because the click sends the search without a typing
    // delay and the lookup reads this value during the call.
    lookup.next = QList<Client>{};
    QTest::mouseClick(sheet.retryButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.model()->isSearching(); }, 1000));
    EXPECT_FALSE(sheet.retryButton()->isVisible());
    // One search from typing and one from the retry, with no clock advance in between.
    EXPECT_EQ(lookup.queries.size(), 2);
    EXPECT_EQ(sheet.statusLine()->text(), QStringLiteral("No clients match “Jones”."));
}
