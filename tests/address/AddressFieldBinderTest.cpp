#include "FakeClock.h"

#include "address/AddressFieldBinder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class NoSuggestions final : public AddressAutocompleteServicing
{
public:
    QList<AddressSuggestion> suggestions() const override { return {}; }
    void updateQuery(const QString &) override { }
    QFuture<std::optional<AddressPrefill>> resolve(const QString &) override
    {
        return QtFuture::makeReadyFuture(std::optional<AddressPrefill>());
    }
};

// The screen's values: every write is one change report, as a matter's form reports each key.
class FakeScreen final : public AddressBindings
{
public:
    AddressRecord record() const override { return values; }
    std::optional<QString> persistedSingleLine() const override { return singleLine; }
    void setPart(AddressFieldKey key, const QString &value) override
    {
        values.parts.value(key) = value;
        wrote(u"part"_s);
    }
    void setVerified(bool verified) override
    {
        values.verification.verified = verified;
        wrote(u"verified"_s);
    }
    void setVerifiedSource(std::optional<AddressVerificationSource> source) override
    {
        values.verification.source = source;
        wrote(u"source"_s);
    }
    void setVerifiedAt(std::optional<QDateTime> at) override
    {
        values.verification.at = at;
        wrote(u"at"_s);
    }
    void setVerifiedFingerprint(std::optional<QString> fingerprint) override
    {
        values.verification.fingerprint = fingerprint;
        wrote(u"fingerprint"_s);
    }
    void setVerifiedLatitude(std::optional<double> latitude) override
    {
        values.verification.latitude = latitude;
        wrote(u"latitude"_s);
    }
    void setVerifiedLongitude(std::optional<double> longitude) override
    {
        values.verification.longitude = longitude;
        wrote(u"longitude"_s);
    }

    void wrote(const QString &what)
    {
        writes.append(what);
        if (changed)
            changed();
    }

    AddressRecord values;
    std::optional<QString> singleLine;
    QStringList writes;
    std::function<void()> changed;
};

const AddressParts kOakParts{u"2"_s, u"14 Oak Street"_s, u"Bass Hill"_s, u"NSW"_s, u"2197"_s, u""_s};

class AddressFieldBinderTest : public ::testing::Test
{
protected:
    AddressFieldBinderTest()
    {
        m_screen.changed = [this] { m_binder.bindingsChanged(); };
    }

    FakeClock m_clock;
    NoSuggestions m_suggestions;
    AddressFieldViewModel m_model{AddressFieldViewModel::Services{.service = m_suggestions, .clock = m_clock}, 10s};
    FakeScreen m_screen;
    int m_confirmed = 0;
    AddressFieldBinder m_binder{m_model, m_screen, std::nullopt, [this] { ++m_confirmed; }};
};

} // namespace

TEST(AddressFieldLegacyNoticeTest, TheNoticeComparesTheSavedLinesWithTheParts)
{
    using Notice = AddressFieldBinder::LegacyNotice;
    struct Case
    {
        const char *name;
        AddressParts parts;
        bool verified;
        std::optional<QString> legacy;
        std::optional<QString> singleLine;
        Notice expected;
    };
    const AddressParts onlyCountry{.country = u"Fiji"_s};
    const Case cases[] = {
        {"legacy only", {}, false, u"12 King St Sydney"_s, {}, Notice::legacyOnly},
        {"legacy only, verified", {}, true, u"12 King St Sydney"_s, {}, Notice::none},
        {"blank parts, empty legacy", {.street = u" \t"_s}, false, u""_s, {}, Notice::none},
        {"legacy agrees", kOakParts, false, u"2 14 Oak Street, Bass Hill NSW 2197"_s, {}, Notice::none},
        {"doubled spaces", kOakParts, false, u"2  14 Oak Street,  Bass Hill NSW 2197"_s, {}, Notice::none},
        {"no-break space", kOakParts, false, u"2\u00a014 Oak Street, Bass Hill NSW 2197"_s, {}, Notice::none},
        {"trailing newline", kOakParts, false, u"2 14 Oak Street, Bass Hill NSW 2197\r\n"_s, {}, Notice::none},
        {"abbreviated", kOakParts, false, u"2 14 Oak St, Bass Hill NSW 2197"_s, {}, Notice::savedAddressDiffers},
        {"letter case counts",
         kOakParts,
         false,
         u"2 14 oak street, Bass Hill NSW 2197"_s,
         {},
         Notice::savedAddressDiffers},
        {"only the country", onlyCountry, false, u"12 King St Sydney"_s, {}, Notice::none},
        {"single line differs, verified", kOakParts, true, u"anything"_s, u"14 Oak St"_s, Notice::singleLineDiffers},
        {"single line agrees", kOakParts, true, {}, u"2 14 Oak Street, Bass Hill NSW 2197"_s, Notice::none},
    };
    for (const Case &c : cases) {
        AddressRecord record{c.parts, {}};
        record.verification.verified = c.verified;
        EXPECT_EQ(AddressFieldBinder::legacyNotice(record, c.legacy, c.singleLine), c.expected) << c.name;
    }
}

TEST(AddressFieldUnitWarningTest, AUnitThatReadsLikeAStreetAddressIsFlagged)
{
    const std::pair<QString, bool> cases[] = {
        {u"Unit 2"_s, false},         {u"2"_s, false},        {u"2B"_s, false},
        {u"Shop A"_s, false},         {u"14 Oak"_s, false},   {u"14 Oak Street"_s, true},
        {u"Level 3 Suite 5"_s, true}, {u"14 Street"_s, true}, {u"5 Rd"_s, true},
        {u"Flat Rd"_s, false},
    };
    for (const auto &[unit, warns] : cases)
        EXPECT_EQ(AddressFieldBinder::unitLooksLikeStreetAddress(unit), warns) << unit.toStdString();
}

TEST_F(AddressFieldBinderTest, ACoordinateMovedByTheScreenReloadsOnlyPastItsTolerance)
{
    m_screen.values = {kOakParts, {true, AddressVerificationSource::mapkit, {}, u"v1:0"_s, -33.9, 151.0}};
    m_binder.syncFromBindings();
    QSignalSpy changed(&m_model, &AddressFieldViewModel::changed);

    m_screen.values.verification.latitude = -33.9 + 5e-8;
    m_binder.bindingsChanged();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m_model.verification().latitude, -33.9);

    m_screen.values.verification.latitude = -33.9 + 2e-7;
    m_binder.bindingsChanged();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_model.verification().latitude, -33.9 + 2e-7);
}

TEST_F(AddressFieldBinderTest, ConfirmWritesAllTwelveValuesWithTheSourceIntact)
{
    m_binder.syncFromBindings();
    m_model.load({kOakParts, {}}); // as after a pick: parts in the model, not yet on the screen
    m_model.apply(AddressPrefill{.street = u"14 Oak Street"_s, .latitude = -33.9, .longitude = 151.0}, std::nullopt);
    ASSERT_EQ(m_screen.values.parts, kOakParts);
    m_screen.writes.clear();

    m_binder.confirmAddress();
    const AddressVerification &written = m_screen.values.verification;
    EXPECT_TRUE(written.verified);
    EXPECT_EQ(written.source, AddressVerificationSource::mapkit);
    EXPECT_EQ(written.at, m_clock.now());
    EXPECT_TRUE(written.fingerprint.has_value());
    EXPECT_EQ(written.latitude, -33.9);
    EXPECT_EQ(written.longitude, 151.0);
    EXPECT_EQ(m_screen.values.parts, kOakParts);
    EXPECT_EQ(m_model.record(), m_screen.values);
    EXPECT_EQ(m_confirmed, 1);
    // The half-written record never reloaded the model: it kept its source throughout.
    EXPECT_EQ(m_model.pendingSource(), AddressVerificationSource::mapkit);
    EXPECT_TRUE(m_screen.writes.contains(u"source"_s));
}

TEST_F(AddressFieldBinderTest, TheStatusBesideConfirmFollowsTheModel)
{
    using Status = AddressFieldBinder::Status;
    m_binder.syncFromBindings();
    EXPECT_EQ(m_binder.status(), Status::needsInput);
    EXPECT_FALSE(m_binder.canConfirm());
    EXPECT_TRUE(m_binder.verifyLegacyAddress()); // nothing to verify: the search takes focus
    EXPECT_FALSE(m_model.verified());

    m_model.edit(AddressFieldKey::suburb, u"Bass Hill"_s);
    EXPECT_EQ(m_binder.status(), Status::none);
    EXPECT_TRUE(m_binder.canConfirm());

    m_model.pick(u"x"_s); // resolves at once to nothing, on the next turn of the event loop
    EXPECT_EQ(m_binder.status(), Status::resolving);
    EXPECT_FALSE(m_binder.canConfirm());
    m_clock.advance(10s);
    EXPECT_EQ(m_binder.status(), Status::timedOut);

    m_binder.confirmAddress();
    EXPECT_EQ(m_binder.status(), Status::verifiedBadge);
    EXPECT_EQ(AddressFieldBinder::verificationCaption(AddressVerificationSource::mapkit, std::nullopt),
              u"Verified · map service"_s);
    EXPECT_EQ(AddressFieldBinder::verificationAccessibleText(AddressVerificationSource::manual, std::nullopt),
              u"Address verified, source manual"_s);
}
