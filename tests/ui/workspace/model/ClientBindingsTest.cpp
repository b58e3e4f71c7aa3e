/*
 * Checks the typed bindings through which a matter's client fields are read from and written to
 * its form data, where they are stored as text under keys such as "client1.suburb" or
 * "client.suburb". A test loads a matter with chosen texts, asks ClientFields for a binding by
 * client number, field name and kind, and compares the value it reads or the text it stores. The
 * cases cover the fallback between numbered and unnumbered keys, texts that do not parse, the
 * stored form of written values, and a binding whose model has gone.
 */
#include "WorkspaceFixture.h"

#include "ui/workspace/model/ClientFields.h"

namespace {

// Client fields of a matter with no template pack (the model's own edit path).
class ClientBindingsTest : public WorkspaceTest
{
protected:
    MatterWorkspace &matter(const QHash<QString, QString> &values)
    {
        // The counter is padded to three digits, so the first matter of a test is 2025-00001 and
        // the second 2025-00002; matters loaded in one test do not share a number.
        return loadedWorkspace(writeMatter(matterRecord(
            QStringLiteral("2025-00%1").arg(++m_matters, 3, 10, QLatin1Char('0')), QStringLiteral("Misc"), values)));
    }

private:
    int m_matters = 0;
};

TEST_F(ClientBindingsTest, ANumberedFieldReadsTheUnnumberedOneWhenEmptyAndWritesBoth)
{
    const struct
    {
        const char *name;
        QHash<QString, QString> values;
        // No value means the unnumbered "client." key; 1 means "client1.", with "client." as the
        // fallback when it is missing or empty.
        std::optional<int> index;
        const char *read;
    } cases[] = {
        {"only the unnumbered key", {{QStringLiteral("client.suburb"), QStringLiteral("Bondi")}}, 1, "Bondi"},
        {"the numbered key empty",
         {{QStringLiteral("client1.suburb"), QString()}, {QStringLiteral("client.suburb"), QStringLiteral("Manly")}},
         1,
         "Manly"},
        {"the numbered key first",
         {{QStringLiteral("client1.suburb"), QStringLiteral("Bronte")},
          {QStringLiteral("client.suburb"), QStringLiteral("Manly")}},
         1,
         "Bronte"},
        {"no number reads the unnumbered key only",
         {{QStringLiteral("client1.suburb"), QStringLiteral("Bronte")}},
         std::nullopt,
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MatterWorkspace &model = matter(c.values);
        EXPECT_EQ(ClientFields(model.matter()).text(c.index, QStringLiteral("suburb")).value(),
                  QString::fromLatin1(c.read));
    }

    MatterWorkspace &model = matter({{QStringLiteral("client.suburb"), QStringLiteral("Bondi")}});
    // Only the unnumbered key was stored. Writing client 1 fills both keys, so readers of either
    // one see the same suburb.
    ClientFields(model.matter()).text(1, QStringLiteral("suburb")).setValue(QStringLiteral("Coogee"));
    EXPECT_EQ(model.matter().formData().value(QStringLiteral("client1.suburb")), QStringLiteral("Coogee"));
    EXPECT_EQ(model.matter().formData().value(QStringLiteral("client.suburb")), QStringLiteral("Coogee"));

    MatterWorkspace &unnumbered = matter({});
    // A write without a number stays with the unnumbered key and creates no entry for client 1.
    ClientFields(unnumbered.matter()).text(std::nullopt, QStringLiteral("state")).setValue(QStringLiteral("NSW"));
    EXPECT_EQ(unnumbered.matter().formData().value(QStringLiteral("client.state")), QStringLiteral("NSW"));
    EXPECT_FALSE(unnumbered.matter().formData().contains(QStringLiteral("client1.state")));
}

TEST_F(ClientBindingsTest, StoredTextsReadAsTheirKindOrAsNothing)
{
    MatterWorkspace &model =
        matter({{QStringLiteral("client1.address_verified"), QStringLiteral("TRUE")},
                {QStringLiteral("client1.verified_latitude"), QStringLiteral("-33.8688")},
                {QStringLiteral("client1.verified_longitude"), QStringLiteral("151.2 ")},
                {QStringLiteral("client1.address_verified_source"), QStringLiteral("google")},
                {QStringLiteral("client1.address_verified_at"), QStringLiteral("2025-03-01")},
                {QStringLiteral("client2.address_verified_at"), QStringLiteral("2025-03-01T04:05:06Z")},
                {QStringLiteral("client2.verified_latitude"), QStringLiteral("1,000.5")}});
    // Only the exact spelling counts: "TRUE" reads as false, while a written flag is stored as
    // "true".
    EXPECT_FALSE(ClientFields(model.matter()).flag(1, QStringLiteral("address_verified")).value());
    EXPECT_EQ(ClientFields(model.matter()).number(1, QStringLiteral("verified_latitude")).value(), -33.8688);
    // The trailing space in "151.2 " makes the text no number; it is not trimmed first. Client 2's
    // "1,000.5" fails likewise for its group separator.
    EXPECT_EQ(ClientFields(model.matter()).number(1, QStringLiteral("verified_longitude")).value(), std::nullopt);
    EXPECT_EQ(ClientFields(model.matter()).number(2, QStringLiteral("verified_latitude")).value(), std::nullopt);
    // A stored but unrecognised source reads as unknown. Client 3 below has no stored source at
    // all, which reads as no value, so the two states stay apart.
    EXPECT_EQ(ClientFields(model.matter()).verificationSource(1, QStringLiteral("address_verified_source")).value(),
              AddressVerificationSource::unknown);
    EXPECT_EQ(ClientFields(model.matter()).verificationSource(3, QStringLiteral("address_verified_source")).value(),
              std::nullopt);
    // A bare day without a time is not accepted as a moment; client 2's full UTC text is.
    EXPECT_EQ(ClientFields(model.matter()).date(1, QStringLiteral("address_verified_at")).value(), std::nullopt);
    EXPECT_EQ(ClientFields(model.matter()).date(2, QStringLiteral("address_verified_at")).value(),
              QDateTime(QDate(2025, 3, 1), QTime(4, 5, 6), Qt::UTC));
    EXPECT_EQ(ClientFields(model.matter()).optionalText(1, QStringLiteral("address_single_line")).value(),
              std::nullopt);
}

TEST_F(ClientBindingsTest, ValuesAreWrittenInTheirStoredForm)
{
    MatterWorkspace &model = matter({});
    ClientFields(model.matter()).flag(1, QStringLiteral("address_verified")).setValue(true);
    ClientFields(model.matter()).number(1, QStringLiteral("verified_latitude")).setValue(-33.8688);
    ClientFields(model.matter()).number(1, QStringLiteral("verified_longitude")).setValue(151.2093);
    // Clearing replaces the longitude written just above, so empty text is expected below rather
    // than the old number.
    ClientFields(model.matter()).number(1, QStringLiteral("verified_longitude")).setValue(std::nullopt);
    ClientFields(model.matter())
        .verificationSource(1, QStringLiteral("address_verified_source"))
        .setValue(AddressVerificationSource::manual);
    // 15:05:06 at ten hours ahead of UTC is stored as 05:05:06Z, so the stored text does not
    // depend on the zone the value came in.
    ClientFields(model.matter())
        .date(1, QStringLiteral("address_verified_at"))
        .setValue(QDateTime(QDate(2025, 3, 1), QTime(15, 5, 6), QTimeZone(10 * 3600)));
    ClientFields(model.matter()).optionalText(1, QStringLiteral("address_single_line")).setValue(std::nullopt);

    // Numbers are stored with seven decimals, so -33.8688 becomes "-33.8688000", and a value of
    // nothing reads back as empty text.
    const struct
    {
        const char *field;
        const char *stored;
    } cases[] = {
        {"address_verified", "true"},
        {"verified_latitude", "-33.8688000"},
        {"verified_longitude", ""},
        {"address_verified_source", "manual"},
        {"address_verified_at", "2025-03-01T05:05:06Z"},
        {"address_single_line", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // Writes for client 1 must show up under both prefixes for each kind of binding, not just
        // for plain text.
        for (const QString &prefix : {QStringLiteral("client1."), QStringLiteral("client.")})
            EXPECT_EQ(model.matter().formData().value(prefix + QLatin1String(c.field)), QString::fromLatin1(c.stored));
    }
}

TEST_F(ClientBindingsTest, ABindingOutlivingItsModelReadsEmptyAndWritesNothing)
{
    // Held by the test itself, not the fixture, so that it can be destroyed while the bindings
    // live on.
    auto workspace = std::make_unique<MatterWorkspace>(services());
    const ClientFieldBinding<bool> flag = ClientFields(workspace->matter()).flag(1, QStringLiteral("address_verified"));
    const ClientFieldBinding<QString> text = ClientFields(workspace->matter()).text(1, QStringLiteral("suburb"));
    workspace.reset();
    EXPECT_FALSE(flag.value());
    EXPECT_EQ(text.value(), QString());
    // Nothing is left to compare; the write passes by returning without touching the destroyed
    // model.
    text.setValue(QStringLiteral("Coogee"));
}

} // namespace
