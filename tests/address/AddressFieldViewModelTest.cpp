/*
 * Exercises an address form model that merges typed parts with a picked suggestion, and the
 * adapter that turns completions into suggestions with ids. The fixture's clock and suggestion
 * service move when the test says so, which puts answers, edits and time-outs in an exact order.
 * pick() asks the service to resolve an id, answer() completes that request, and confirm() turns
 * the pending source and place into a verification. The adapter test follows a similar path one
 * layer down, from a debounced query to a resolved place.
 */
#include "FakeAddressCompletionProvider.h"
#include "FakeClock.h"

#include "address/AddressAutocompleteServiceAdapter.h"
#include "address/AddressFieldViewModel.h"
#include "foundation/text/AddressFingerprint.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Suggestions the test publishes and resolutions it answers when it likes.
class FakeSuggestions final : public AddressAutocompleteServicing
{
public:
    QList<AddressSuggestion> suggestions() const override { return m_list; }
    void updateQuery(const QString &query) override { queries.append(query); }
    QFuture<std::optional<AddressPrefill>> resolve(const QString &id) override
    {
        asked.append(id);
        // QPromise can be moved but not copied, so the list holds it through a shared pointer.
        // Keeping it there also keeps the request open: a promise destroyed before it finishes
        // would cancel its future.
        auto promise = std::make_shared<QPromise<std::optional<AddressPrefill>>>();
        promise->start();
        m_resolutions.append(promise);
        return promise->future();
    }

    void publish(const QList<AddressSuggestion> &list)
    {
        // The list is stored before the signal goes out, so a slot that calls suggestions() reads
        // the new list.
        m_list = list;
        emit suggestionsPublished(list);
    }
    // The index counts resolve() calls from 0. An index can be answered once, since finish()
    // closes its promise; nullopt means the id resolved to no address.
    void answer(qsizetype index, std::optional<AddressPrefill> prefill)
    {
        m_resolutions.at(index)->addResult(prefill);
        m_resolutions.at(index)->finish();
        // Gives the event loop a turn, so work queued by the finished future can run before the
        // test checks the model.
        QTest::qWait(0);
    }

    QStringList queries;
    QStringList asked;

private:
    QList<AddressSuggestion> m_list;
    QList<std::shared_ptr<QPromise<std::optional<AddressPrefill>>>> m_resolutions;
};

// The id is the title and subtitle joined by the character 0x1f. The literal is split after it
// because B and a are hex digits too, and an unbroken literal would read them as part of the
// escape.
const AddressSuggestion kOakSuggestion{u"14 Oak Street\x1f"
                                       "Bass Hill NSW"_s,
                                       u"14 Oak Street"_s, u"Bass Hill NSW"_s};
// Has no unit or country, so a pick answered with it leaves those two parts as they were.
const AddressPrefill kOakPrefill{.street = u"14 Oak Street"_s,
                                 .suburb = u"Bass Hill"_s,
                                 .state = u"NSW"_s,
                                 .postcode = u"2197"_s,
                                 .latitude = -33.9021,
                                 .longitude = 151.0312};

class AddressFieldViewModelTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the model already exists when the list is
    // published.
    AddressFieldViewModelTest() { m_suggestions.publish({kOakSuggestion}); }

    void fill(const AddressParts &parts)
    {
        // Goes through the whole key list, so a part missing from the argument is edited to empty
        // text rather than left alone.
        for (const AddressFieldKey key : kAddressFieldKeys)
            m_model.edit(key, parts.value(key));
    }

    // The clock and the service come before the model because the model is built from them; they
    // are also destroyed after it.
    FakeClock m_clock;
    FakeSuggestions m_suggestions;
    // The 10s is how long a pick may run before the model gives it up.
    AddressFieldViewModel m_model{AddressFieldViewModel::Services{.service = m_suggestions, .clock = m_clock}, 10s};
};

} // namespace

TEST_F(AddressFieldViewModelTest, AnEditToTheSameTextChangesNothingAndAnyOtherWithdrawsTheVerification)
{
    fill({.street = u"1 Main St"_s, .postcode = u"2150"_s});
    m_model.confirm();
    ASSERT_TRUE(m_model.verified());
    const AddressVerification verification = m_model.verification();

    // The spy starts after the set-up, so the notices from fill() and confirm() are not counted.
    QSignalSpy changed(&m_model, &AddressFieldViewModel::changed);
    m_model.edit(AddressFieldKey::street, u"1 Main St"_s);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m_model.verification(), verification);

    m_model.edit(AddressFieldKey::street, u"3 Main St"_s);
    // One operation, one notice, however many values it changed.
    EXPECT_EQ(changed.count(), 1);
    // The edit resets the verification to its default value, which drops the time and fingerprint
    // along with the flag.
    EXPECT_EQ(m_model.verification(), AddressVerification{});
    EXPECT_EQ(m_model.pendingSource(), AddressVerificationSource::manual);
}

TEST_F(AddressFieldViewModelTest, AnUntouchedPickFillsThePartsAndConfirmsAsTheMapServiceWithItsPlace)
{
    // Sets up one part the pick will replace (the street) and three it will not name (unit, state
    // and country).
    fill({.unit = u"2"_s, .street = u"old"_s, .state = u"VIC"_s, .country = u"Australia"_s});
    m_model.confirm();
    m_model.setSearchQuery(u"14 Oak"_s);
    QSignalSpy changed(&m_model, &AddressFieldViewModel::changed);

    QFuture<void> pick = m_model.pick(kOakSuggestion.id);
    EXPECT_TRUE(m_model.isPickInProgress());
    m_suggestions.answer(0,
                         AddressPrefill{.street = u"14 Oak Street"_s,
                                        .suburb = u"Bass Hill"_s,
                                        .postcode = u"2197"_s,
                                        .latitude = -33.9,
                                        .longitude = 151.0});
    ASSERT_TRUE(pick.isFinished());
    EXPECT_EQ(changed.count(), 2); // the pick's start and its end

    // The pick overwrites only what the prefill carries: "old" becomes "14 Oak Street", while unit
    // 2, VIC and Australia stay.
    EXPECT_EQ(m_model.parts(),
              (AddressParts{u"2"_s, u"14 Oak Street"_s, u"Bass Hill"_s, u"VIC"_s, u"2197"_s, u"Australia"_s}));
    // The confirmation made before the pick is gone, and the pick does not confirm by itself; it
    // only leaves a source pending for the next confirm().
    EXPECT_FALSE(m_model.verified());
    EXPECT_EQ(m_model.pendingSource(), AddressVerificationSource::mapkit);
    EXPECT_EQ(m_model.searchQuery(), u""_s);
    EXPECT_TRUE(m_model.suggestions().isEmpty());
    // Clearing the search also reaches the service as an empty query.
    EXPECT_EQ(m_suggestions.queries.last(), u""_s);
    EXPECT_FALSE(m_model.isPickInProgress());

    m_model.confirm();
    const AddressParts &p = m_model.parts();
    // The fingerprint covers the merged parts, including the typed unit and country, not just
    // those the service returned.
    EXPECT_EQ(
        m_model.verification(),
        (AddressVerification{true, AddressVerificationSource::mapkit, m_clock.now(),
                             AddressFingerprint::compute(p.unit, p.street, p.suburb, p.state, p.postcode, p.country),
                             -33.9, 151.0}));

    // Confirming again keeps the source and place and stamps a new time.
    m_clock.advance(1min);
    // The clock has moved one minute, so an unchanged time here would mean the second confirm()
    // did nothing.
    m_model.confirm();
    EXPECT_EQ(m_model.verification().source, AddressVerificationSource::mapkit);
    EXPECT_EQ(m_model.verification().latitude, -33.9);
    EXPECT_EQ(m_model.verification().at, m_clock.now());
}

TEST_F(AddressFieldViewModelTest, PartsTypedDuringAPickStayAndMakeTheAddressManual)
{
    QFuture<void> pick = m_model.pick(kOakSuggestion.id);
    m_model.edit(AddressFieldKey::street, u"14A Oak Street"_s);
    m_model.confirm(); // nothing while a pick runs
    EXPECT_FALSE(m_model.verified());
    m_suggestions.answer(0, kOakPrefill);

    // The street typed during the pick wins over "14 Oak Street"; the untouched suburb, state and
    // postcode are still filled from the answer.
    EXPECT_EQ(m_model.parts(), (AddressParts{u""_s, u"14A Oak Street"_s, u"Bass Hill"_s, u"NSW"_s, u"2197"_s, u""_s}));
    EXPECT_EQ(m_model.pendingSource(), AddressVerificationSource::manual);
    // The answer's coordinates belong to 14 Oak Street, not to the typed 14A, so they are dropped
    // together with the map source.
    EXPECT_EQ(m_model.pendingLatitude(), std::nullopt);
    m_model.confirm();
    EXPECT_EQ(m_model.verification().source, AddressVerificationSource::manual);
    EXPECT_EQ(m_model.verification().latitude, std::nullopt);
}

TEST_F(AddressFieldViewModelTest, APickThatOutlastsTheTimeOutEndsTimedOutAndItsLateAnswerIsDropped)
{
    m_model.setSearchQuery(u"14 Oak"_s);
    m_model.pick(kOakSuggestion.id);
    // Stops one millisecond short of the 10s limit; the next step of 1ms reaches exactly 10000ms,
    // which already counts as timed out.
    m_clock.advance(9999ms);
    EXPECT_TRUE(m_model.isPickInProgress());
    m_clock.advance(1ms);
    EXPECT_FALSE(m_model.isPickInProgress());
    EXPECT_EQ(m_model.lastPickStatus(), AddressFieldViewModel::PickStatus::timedOut);
    // A time-out keeps the query and its suggestions, unlike a finished pick, which clears both.
    EXPECT_EQ(m_model.searchQuery(), u"14 Oak"_s);
    EXPECT_EQ(m_model.suggestions(), QList<AddressSuggestion>{kOakSuggestion});

    // The request itself is still open after the time-out, so this answer does arrive; the model
    // must leave the parts and the status alone.
    m_suggestions.answer(0, kOakPrefill);
    EXPECT_EQ(m_model.parts(), AddressParts{});
    EXPECT_EQ(m_model.lastPickStatus(), AddressFieldViewModel::PickStatus::timedOut);
    m_model.dismissPickStatus();
    EXPECT_EQ(m_model.lastPickStatus(), std::nullopt);
}

TEST_F(AddressFieldViewModelTest, ANewerPickWinsAndAFailedOneEndsQuietly)
{
    m_model.pick(kOakSuggestion.id);
    m_model.edit(AddressFieldKey::suburb, u"Typed"_s); // touched in the first pick only
    QFuture<void> second = m_model.pick(kOakSuggestion.id);
    // Answers the pick that the second one replaced. Its street must not appear, and it must not
    // end the pick still running.
    m_suggestions.answer(0, AddressPrefill{.street = u"first"_s});
    EXPECT_EQ(m_model.parts().street, u""_s);
    EXPECT_TRUE(m_model.isPickInProgress());
    m_suggestions.answer(1, kOakPrefill);
    // Edits are tracked per pick: "Typed" was entered before the second pick began, so that pick
    // may replace it and still count as untouched.
    EXPECT_EQ(m_model.parts().suburb, u"Bass Hill"_s);
    EXPECT_EQ(m_model.pendingSource(), AddressVerificationSource::mapkit);
    EXPECT_TRUE(second.isFinished());

    m_model.setSearchQuery(u"14 Oak"_s);
    const AddressParts before = m_model.parts();
    m_model.pick(kOakSuggestion.id);
    // An answer without an address ends the pick with no status to dismiss. The parts stay, but
    // the search is cleared as after a success.
    m_suggestions.answer(2, std::nullopt);
    EXPECT_EQ(m_model.parts(), before);
    EXPECT_EQ(m_model.searchQuery(), u""_s);
    EXPECT_EQ(m_model.lastPickStatus(), std::nullopt);
    EXPECT_FALSE(m_model.isPickInProgress());
    // The time-out of a finished pick never fires.
    m_clock.advance(1h);
    EXPECT_EQ(m_model.lastPickStatus(), std::nullopt);
}

TEST_F(AddressFieldViewModelTest, OnlyAStreetSuburbOrPostcodeCanBeConfirmed)
{
    struct Case
    {
        AddressParts parts;
        bool verifies;
    };
    // Unit, state and country do not suffice alone, and a street of only spaces and a line break
    // counts as empty.
    const Case cases[] = {
        {{.unit = u"2"_s}, false},      {{.state = u"NSW"_s}, false},       {{.country = u"Fiji"_s}, false},
        {{.street = u" \n "_s}, false}, {{.suburb = u"Bass Hill"_s}, true}, {{.postcode = u"2197"_s}, true},
    };
    for (const Case &c : cases) {
        FakeSuggestions suggestions;
        // A new model per case keeps the parts and verification of one row out of the next.
        AddressFieldViewModel model(AddressFieldViewModel::Services{.service = suggestions, .clock = m_clock}, 10s);
        // Loads the parts with an empty verification, so a verified result can only come from the
        // confirm() that follows.
        model.load({c.parts, {}});
        model.confirm();
        EXPECT_EQ(model.verified(), c.verifies) << c.parts.street.toStdString() << c.parts.suburb.toStdString();
        if (c.verifies) {
            EXPECT_EQ(model.verification().source, AddressVerificationSource::manual);
        }
    }
}

TEST(AddressAutocompleteServiceAdapterTest, SuggestionsRepeatingAnIdResolveTheLaterCompletion)
{
    FakeClock clock;
    FakeAddressCompletionProvider provider;
    AddressAutocompleteServiceAdapter adapter(provider, clock);
    QSignalSpy published(&adapter, &AddressAutocompleteServicing::suggestionsPublished);
    adapter.updateQuery(u"1 Main"_s);
    // The adapter asks the provider only once the debounce time has passed; without this step
    // there would be no query 0 to answer.
    clock.advance(AddressAutocompleteService::kDebounce);
    // Only the second completion carries this place. The first has the same title and subtitle but
    // an empty place, which lets the test tell them apart.
    ResolvedPlace later{.thoroughfare = u"Main Street"_s, .postalCode = u"2150"_s};
    provider.answer(
        0,
        QList<AddressCompletion>{FakeAddressCompletionProvider::completion(u"1 Main St"_s, u"Parramatta"_s),
                                 FakeAddressCompletionProvider::completion(u"1 Main St"_s, u"Parramatta"_s, later)});
    // The published list may need the event loop to arrive, so the test waits for the signal
    // instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&published] { return published.count() > 0; }));

    const QList<AddressSuggestion> list = adapter.suggestions();
    ASSERT_EQ(list.size(), 2);
    // Equal texts give equal ids, so the two rows cannot be told apart by the caller, and one id
    // has to stand for both.
    EXPECT_EQ(list[0], list[1]);
    EXPECT_EQ(list[0].id, u"1 Main St\x1fParramatta"_s);

    auto resolved = adapter.resolve(list[0].id);
    ASSERT_EQ(provider.resolved.size(), 1);
    // The handle leads to the place of the second completion, so the later entry took over the
    // shared id.
    EXPECT_EQ(*provider.resolved[0].handle, later);
    provider.answerResolve(0, QList<ResolvedPlace>{later});
    ASSERT_TRUE(QTest::qWaitFor([&resolved] { return resolved.isFinished(); }));
    EXPECT_EQ(resolved.result(), (AddressPrefill{.street = u"Main Street"_s, .postcode = u"2150"_s}));

    // An id that is not in the list gives a finished future with no address, so the caller never
    // waits on it.
    const auto missing = adapter.resolve(u"gone"_s);
    ASSERT_TRUE(missing.isFinished());
    EXPECT_EQ(missing.result(), std::nullopt);
}
