#include "FakeClock.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "address/AddressAutocompleteService.h"
#include "address/AddressAutocompleteServicing.h"
#include "address/AddressAutocompletion.h"
#include "address/AddressFieldBinder.h"
#include "address/AddressFieldViewModel.h"
#include "ui/design/AddressAutocompleteField.h"
#include "ui/design/AddressField.h"
#include "ui/design/AddressSuggestionList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using ReferencePictures::matchesReference;

namespace {

// Six streets for any query; each resolution waits for the test.
class SixStreets final : public AddressCompletionProvider
{
public:
    QFuture<AddressCompletionAnswer> complete(const QString &) override
    {
        QList<AddressCompletion> list;
        for (int n = 1; n <= 6; ++n) {
            // House numbers are twice n, so the row at index i reads (i + 1) * 2: index 1 is "4
            // Oak Street" and index 4 is "10 Oak Street".
            auto place = std::make_shared<const ResolvedPlace>(ResolvedPlace{.subThoroughfare = QString::number(n * 2),
                                                                             .thoroughfare = u"Oak Street"_s,
                                                                             .locality = u"Bass Hill"_s,
                                                                             .administrativeArea = u"New South Wales"_s,
                                                                             .postalCode = u"2197"_s});
            list.append(
                {QString::number(n * 2) + u" Oak Street"_s, n == 6 ? QString() : u"Bass Hill NSW 2197"_s, place});
        }
        return QtFuture::makeReadyFuture(AddressCompletionAnswer(list));
    }
    // The place is copied out of the handle, which must not be null. The promise is kept in
    // m_pending because a QPromise destroyed before it finishes cancels its future.
    QFuture<AddressResolveAnswer> resolve(const AddressCompletion &completion) override
    {
        auto promise = std::make_shared<QPromise<AddressResolveAnswer>>();
        promise->start();
        m_pending.append({promise, *completion.handle});
        return promise->future();
    }
    // Answers the oldest open resolution first. At least one must be pending, since takeFirst
    // needs a non-empty list.
    void resolveNext()
    {
        auto [promise, place] = m_pending.takeFirst();
        promise->addResult(AddressResolveAnswer(QList<ResolvedPlace>{place}));
        promise->finish();
    }

private:
    QList<std::pair<std::shared_ptr<QPromise<AddressResolveAnswer>>, ResolvedPlace>> m_pending;
};

// Plays the part of the screen's stored address: the setters write into values and record() hands
// the same values back, so what the binder writes can be read again.
class ScreenValues final : public AddressBindings
{
public:
    AddressRecord record() const override { return values; }
    std::optional<QString> persistedSingleLine() const override { return std::nullopt; }
    void setPart(AddressFieldKey key, const QString &value) override { values.parts.value(key) = value; }
    void setVerified(bool verified) override { values.verification.verified = verified; }
    void setVerifiedSource(std::optional<AddressVerificationSource> source) override
    {
        values.verification.source = source;
    }
    void setVerifiedAt(std::optional<QDateTime> at) override { values.verification.at = at; }
    void setVerifiedFingerprint(std::optional<QString> fingerprint) override
    {
        values.verification.fingerprint = fingerprint;
    }
    void setVerifiedLatitude(std::optional<double> latitude) override { values.verification.latitude = latitude; }
    void setVerifiedLongitude(std::optional<double> longitude) override { values.verification.longitude = longitude; }
    AddressRecord values;
};

// A service that stays silent by itself: queries are ignored and a resolution never completes.
// This holds a picked suggestion in its waiting state until the model's own time limit ends it.
class Suggestions final : public AddressAutocompleteServicing
{
public:
    QList<AddressSuggestion> suggestions() const override { return {}; }
    void updateQuery(const QString &) override { }
    QFuture<std::optional<AddressPrefill>> resolve(const QString &) override
    {
        auto promise = std::make_shared<QPromise<std::optional<AddressPrefill>>>();
        promise->start();
        // Without this list the promise would die at the end of the call and cancel the future,
        // and the pick would no longer be waiting.
        m_held.append(promise);
        return promise->future();
    }
    void publish(const QList<AddressSuggestion> &list) { emit suggestionsPublished(list); }

private:
    QList<std::shared_ptr<QPromise<std::optional<AddressPrefill>>>> m_held;
};

// Types into the field and lets the pause pass, so that the suggestions arrive.
void typeAndSettle(AddressAutocompleteField &field, FakeClock &clock, const QString &text)
{
    field.lineEdit()->setFocus();
    QTest::keyClicks(field.lineEdit(), text);
    // The pause is measured on the fake clock, so it passes at once and without real waiting.
    clock.advance(AddressAutocompleteService::kDebounce);
    // One turn of the event loop lets queued work run before the caller looks at the rows.
    QTest::qWait(0);
}

// The address field in one appearance: built under its palette, so that its colours are that
// appearance's.
QImage addressFieldPicture(const QString &name, RenderAppearance appearance,
                           const std::function<void(AddressFieldViewModel &, FakeClock &)> &state)
{
    // The application palette is shared by the whole process, so it is saved here and put back
    // once the widgets are built and in their state.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                  : ReferencePictures::lightPalette());
    // The order of these locals matters: they are destroyed in reverse, so the frame and its field
    // go before the binder, and the binder before the model, screen, service and clock it was
    // built on.
    FakeClock clock;
    Suggestions suggestions;
    // The 10 s limit is what the timed-out state steps over with its own 10 s advance.
    AddressFieldViewModel model(AddressFieldViewModel::Services{.service = suggestions, .clock = clock}, 10s);
    ScreenValues screen;
    AddressFieldBinder binder(model, screen, u"48 Banksia Avenue, Engadine NSW 2233"_s);
    // The record is still empty at this point; the state function loads the address into the model
    // afterwards.
    binder.syncFromBindings();
    QWidget frame;
    frame.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&frame);
    column->setContentsMargins(16, 16, 16, 16);
    auto *field = new AddressField(binder, u"Client address"_s, nullptr, u"test."_s, &frame);
    column->addWidget(field);
    frame.setFixedWidth(520);
    // The state is applied while the chosen palette is still set, so parts that first appear now
    // also take their colours from it.
    state(model, clock);
    suggestions.publish(model.suggestions());
    QApplication::setPalette(before);
    frame.adjustSize();
    frame.show();
    return renderInAppearance(frame, name, appearance);
}

} // namespace

TEST(AddressAutocompleteFieldTest, ShowsFiveOfSixSuggestionsAndAPickFillsTheStreet)
{
    FakeClock clock;
    SixStreets provider;
    // The completion object refers to the provider and the clock, so both are declared before it
    // and outlive it.
    const AddressAutocompletion completion(provider, clock);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new AddressAutocompleteField(completion, clock, QString(), {.placeholder = u"Street"_s}, &window);
    column->addWidget(field);
    window.resize(480, 360);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy selected(field, &AddressAutocompleteField::addressSelected);
    QSignalSpy edited(field, &AddressAutocompleteField::streetAddressEdited);

    typeAndSettle(*field, clock, u"Oak"_s);
    // The provider offers six streets, and the list must stop at its maximum; index 4 below is
    // therefore the last row.
    ASSERT_EQ(field->suggestionList()->rows().size(), AddressSuggestionList::kMaxRows);
    EXPECT_TRUE(field->suggestionList()->isVisible());
    EXPECT_EQ(field->suggestionList()->rowButton(4)->text(), u"10 Oak Street"_s);

    QTest::mouseClick(field->suggestionList()->rowButton(1), Qt::LeftButton);
    EXPECT_FALSE(field->suggestionList()->isVisible()); // closed at once
    // The answer is held back until here, so the check above shows that the list closes on the
    // click and does not wait for the place.
    provider.resolveNext();
    ASSERT_TRUE(QTest::qWaitFor([&selected] { return selected.count() == 1; }));
    EXPECT_EQ(field->lineEdit()->text(), u"4 Oak Street"_s);
    EXPECT_EQ(edited.last().at(0).toString(), u"4 Oak Street"_s);
    const auto address = selected.last().at(0).value<ParsedAddress>();
    EXPECT_EQ(address.suburb, u"Bass Hill"_s);
    // The provider gave "New South Wales"; the parsed address carries the short form.
    EXPECT_EQ(address.state, u"NSW"_s);
    EXPECT_FALSE(field->lineEdit()->hasFocus());
}

TEST(AddressAutocompleteFieldTest, APickResolvedAfterFurtherTypingIsDropped)
{
    FakeClock clock;
    SixStreets provider;
    const AddressAutocompletion completion(provider, clock);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new AddressAutocompleteField(completion, clock, QString(), {}, &window);
    column->addWidget(field);
    window.resize(480, 360);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy selected(field, &AddressAutocompleteField::addressSelected);

    typeAndSettle(*field, clock, u"Oak"_s);
    // The pick is now open and the text still reads "Oak", which is why the typing below ends in
    // "Oak Rd".
    field->pick(0);
    field->lineEdit()->setFocus();
    // The clock is not advanced after this, so the new text starts no lookup of its own and the
    // old answer is the one thing outstanding.
    QTest::keyClicks(field->lineEdit(), u" Rd"_s);
    provider.resolveNext();
    // Nothing is expected to happen, so there is no condition to wait for; a short real wait gives
    // a late answer the chance to show itself.
    QTest::qWait(20);
    EXPECT_EQ(field->lineEdit()->text(), u"Oak Rd"_s);
    EXPECT_EQ(selected.count(), 0);
}

TEST(AddressFieldsPictureTest, TheAutocompleteFieldWithFiveRows)
{
    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        const QPalette before = QApplication::palette();
        const bool dark = appearance == RenderAppearance::dark;
        QApplication::setPalette(dark ? ReferencePictures::darkPalette() : ReferencePictures::lightPalette());
        FakeClock clock;
        SixStreets provider;
        const AddressAutocompletion completion(provider, clock);
        QWidget window;
        window.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        auto *field = new AddressAutocompleteField(completion, clock, QString(),
                                                   {.label = u"Street address"_s, .placeholder = u"Street"_s}, &window);
        column->addWidget(field);
        // The stretch takes the spare height, which keeps the field at the top of the fixed-size
        // window.
        column->addStretch(1);
        window.setFixedSize(420, 300);
        // Restored before the ASSERT below, which returns from the test when it fails and would
        // otherwise leave the palette changed for later tests.
        QApplication::setPalette(before);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        typeAndSettle(*field, clock, u"Oak"_s);
        const QString name = u"address-autocomplete-five-rows"_s;
        EXPECT_TRUE(
            matchesReference(renderInAppearance(window, name, appearance), name + (dark ? u"-dark"_s : u"-light"_s)));
    }
}

TEST(AddressFieldsPictureTest, TheAddressFieldInItsStates)
{
    // The first part holds what reads as a whole street line while the second is empty, which is
    // the mix-up the warning picture is about.
    const AddressParts unitLooksLikeStreet{u"14 Oak Street"_s, u""_s, u"Bass Hill"_s, u"NSW"_s, u"2197"_s, u""_s};
    const std::pair<QString, std::function<void(AddressFieldViewModel &, FakeClock &)>> states[] = {
        {u"address-field-banner-unit-warning"_s,
         [&](AddressFieldViewModel &model, FakeClock &) {
             model.load({unitLooksLikeStreet, {}});
         }},
        {u"address-field-verified"_s,
         [](AddressFieldViewModel &model, FakeClock &) {
             model.load({{u""_s, u"48 Banksia Avenue"_s, u"Engadine"_s, u"NSW"_s, u"2233"_s, u""_s}, {}});
             model.confirm();
         }},
        {u"address-field-timed-out"_s,
         [](AddressFieldViewModel &model, FakeClock &clock) {
             model.load({{u""_s, u"48 Banksia Avenue"_s, u""_s, u""_s, u""_s, u""_s}, {}});
             // The stub ignores the identifier, so any text will do; the pick stays open until the
             // clock moves.
             model.pick(u"x"_s);
             clock.advance(10s);
         }},
        {u"address-field-resolving"_s,
         [](AddressFieldViewModel &model, FakeClock &) {
             model.load({{u""_s, u"48 Banksia Avenue"_s, u""_s, u""_s, u""_s, u""_s}, {}});
             // The same steps as the timed-out state but without the advance, so the picture
             // catches the field while it is still waiting.
             model.pick(u"x"_s);
         }},
    };
    for (const auto &[name, state] : states) {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            const QString suffix = appearance == RenderAppearance::dark ? u"-dark"_s : u"-light"_s;
            EXPECT_TRUE(matchesReference(addressFieldPicture(name, appearance, state), name + suffix))
                << name.toStdString();
        }
    }
}
