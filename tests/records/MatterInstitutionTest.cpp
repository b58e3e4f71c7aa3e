/*
 * Checks how an institution record is read from JSON, written back, made and refreshed from a
 * catalog entry, placed in a phase and turned into template field values. The helpers at the top
 * supply the inputs: a JSON object that reads successfully, a way to vary it, UTC times and a
 * filled-in catalog entry. Each test then compares what the record's methods return with literal
 * values, often by looping over a table of cases. Methods that depend on the present time are
 * given a fixed one, so results don't change with the day of the run. The last test covers the
 * blob type that holds entries which could not be read as institutions.
 */
#include "records/MatterInstitution.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Reads successfully as it stands. It has no type, grantRequired, valueAtDeath or dates, so a test
// that needs one adds it, and the others see what an absent member turns into.
const QByteArray kBase = R"({
    "id": "0A1B2C3D-0000-4000-8000-000000000001", "source": "custom", "name": "Harbour Bank",
    "requiredDocuments": ["Death certificate"], "hardCopyRequired": false, "requiresWill": true,
    "identifiers": [], "notificationKind": "noticeOfDeath", "status": "notSent"
})";

// Parses the text afresh on each call, so a test may change the object it gets without affecting
// another.
QJsonObject base()
{
    return QJsonDocument::fromJson(kBase).object();
}

// Applies the changes to a fresh base object. An undefined value takes the key out, which is how a
// case asks for an absent member, while a null stays in as a JSON null: {"name", Undefined} leaves
// no name, but {"grantRequired", Null} leaves the key with null under it.
QJsonObject with(std::initializer_list<std::pair<const char *, QJsonValue>> changes)
{
    QJsonObject object = base();
    for (const auto &[key, value] : changes) {
        if (value.isUndefined())
            object.remove(QString::fromLatin1(key));
        else
            object.insert(QString::fromLatin1(key), value);
    }
    return object;
}

// Months count from 1 and an omitted time is midnight. The result is in UTC to match the Z in the
// JSON dates: 2024-03-05T04:00:00Z is utc(2024, 3, 5, 4).
QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// Every call makes a new random id, so tests compare against the list they stored instead of
// building the same identifier a second time.
InstitutionIdentifier identifier(InstitutionIdentifier::Kind kind, const char *label, const char *value)
{
    return {QUuid::createUuid(), kind, QString::fromLatin1(label), QString::fromLatin1(value)};
}

// Fills in both the full and the trading name, and both the general and the estates postal
// address, with different text in each pair. A test can then tell which of the two a new record
// takes.
InstitutionCatalogEntry catalogEntry()
{
    InstitutionCatalogEntry entry;
    entry.id = 42;
    entry.name = QStringLiteral("Harbour Banking Corporation Ltd");
    entry.tradingName = QStringLiteral("Harbour Bank");
    entry.type = InstitutionType::bank;
    entry.estatesEmail = QStringLiteral("estates@harbour.example");
    entry.postalAddress = QStringLiteral("GPO Box 1");
    entry.estatesPostalAddress = QStringLiteral("Locked Bag 9");
    entry.requiredDocuments = {QStringLiteral("Death certificate")};
    entry.notificationMethod = QStringLiteral("Post");
    entry.processingWeeks = 6;
    entry.notes = QStringLiteral("Allow extra time");
    entry.requiresWill = true;
    return entry;
}

} // namespace

// Unknown words are forgiven in type, which becomes other, and in grantRequired, which becomes
// unknown. They are not forgiven in status or in an identifier's kind, where one bad word fails
// the whole read. A type that isn't text, such as 3, fails as well.
TEST(MatterInstitutionTest, ReadingIsLenientOnlyWhereItMayBe)
{
    // Type words are matched by case, so "lender" is recognised and "Lender" becomes other. A
    // numeric valueAtDeath turns into text with two decimals (1500 gives 1500.00, 2.5 gives 2.50),
    // text is kept exactly as typed, comma included, and a boolean is dropped without failing the
    // read.
    const struct
    {
        const char *label;
        QJsonObject json;
        bool reads;
        // Null in the rows where the read must fail, since there is then no record to look at. The
        // loop tests for both before calling it.
        std::function<void(const MatterInstitution &)> check;
    } cases[] = {
        {"capitalised type", with({{"type", QStringLiteral("Lender")}}), true,
         [](const auto &i) { EXPECT_EQ(i.type, InstitutionType::other); }},
        {"unknown type", with({{"type", QStringLiteral("credit-union")}}), true,
         [](const auto &i) { EXPECT_EQ(i.type, InstitutionType::other); }},
        {"known type", with({{"type", QStringLiteral("lender")}}), true,
         [](const auto &i) { EXPECT_EQ(i.type, InstitutionType::lender); }},
        {"no type", base(), true, [](const auto &i) { EXPECT_EQ(i.type, InstitutionType::other); }},
        {"type not text", with({{"type", 3}}), false, nullptr},
        {"grant yes", with({{"grantRequired", QStringLiteral("yes")}}), true,
         [](const auto &i) { EXPECT_EQ(i.grantRequired, GrantRequirement::unknown); }},
        {"grant empty", with({{"grantRequired", QString()}}), true,
         [](const auto &i) { EXPECT_EQ(i.grantRequired, GrantRequirement::unknown); }},
        {"grant null", with({{"grantRequired", QJsonValue::Null}}), true,
         [](const auto &i) { EXPECT_EQ(i.grantRequired, GrantRequirement::unknown); }},
        {"grant not required", with({{"grantRequired", QStringLiteral("notRequired")}}), true,
         [](const auto &i) { EXPECT_EQ(i.grantRequired, GrantRequirement::notRequired); }},
        {"value as number", with({{"valueAtDeath", 1500}}), true,
         [](const auto &i) { EXPECT_EQ(i.valueAtDeath, QStringLiteral("1500.00")); }},
        {"value as fraction", with({{"valueAtDeath", 2.5}}), true,
         [](const auto &i) { EXPECT_EQ(i.valueAtDeath, QStringLiteral("2.50")); }},
        {"value as text", with({{"valueAtDeath", QStringLiteral("1,500")}}), true,
         [](const auto &i) { EXPECT_EQ(i.valueAtDeath, QStringLiteral("1,500")); }},
        {"value as truth", with({{"valueAtDeath", true}}), true,
         [](const auto &i) { EXPECT_EQ(i.valueAtDeath, std::nullopt); }},
        {"no follow-ups", base(), true, [](const auto &i) { EXPECT_TRUE(i.followUpsSentAt.isEmpty()); }},
        {"no identifiers", with({{"identifiers", QJsonValue::Undefined}}), false, nullptr},
        {"no documents", with({{"requiredDocuments", QJsonValue::Undefined}}), false, nullptr},
        {"no name", with({{"name", QJsonValue::Undefined}}), false, nullptr},
        {"unknown status", with({{"status", QStringLiteral("done")}}), false, nullptr},
        {"identifier kind unknown",
         with({{"identifiers",
                QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("0A1B2C3D-0000-4000-8000-000000000009")},
                                       {QStringLiteral("kind"), QStringLiteral("iban")},
                                       {QStringLiteral("label"), QString()},
                                       {QStringLiteral("value"), QString()}}}}}),
         false, nullptr},
        {"liability not a truth value", with({{"isLiability", QStringLiteral("yes")}}), false, nullptr},
        {"fractional seconds", with({{"sentAt", QStringLiteral("2024-03-05T04:00:00.123Z")}}), false, nullptr},
        {"single-step dates fill milestones",
         with({{"sentAt", QStringLiteral("2024-03-05T04:00:00Z")},
               {"responseReceivedAt", QStringLiteral("2024-03-20T00:00:00Z")}}),
         true,
         [](const auto &i) {
             // With no milestones in the JSON, sentAt is copied to noticeSentAt and
             // responseReceivedAt to noticeResponseAt, and sentAt itself stays. A milestone that
             // is present wins: in the next row 1 March is kept over a sentAt of 5 March. In the
             // last two rows completedAt fills fundsReceivedAt when the status is complete, but
             // not when it is sent.
             EXPECT_EQ(i.noticeSentAt, utc(2024, 3, 5, 4));
             EXPECT_EQ(i.noticeResponseAt, utc(2024, 3, 20));
             EXPECT_EQ(i.sentAt, utc(2024, 3, 5, 4));
         }},
        {"an existing milestone is kept",
         with({{"sentAt", QStringLiteral("2024-03-05T04:00:00Z")},
               {"noticeSentAt", QStringLiteral("2024-03-01T00:00:00Z")}}),
         true, [](const auto &i) { EXPECT_EQ(i.noticeSentAt, utc(2024, 3, 1)); }},
        {"complete fills funds",
         with({{"status", QStringLiteral("complete")}, {"completedAt", QStringLiteral("2024-09-01T00:00:00Z")}}), true,
         [](const auto &i) { EXPECT_EQ(i.fundsReceivedAt, utc(2024, 9, 1)); }},
        {"sent does not fill funds",
         with({{"status", QStringLiteral("sent")}, {"completedAt", QStringLiteral("2024-09-01T00:00:00Z")}}), true,
         [](const auto &i) { EXPECT_EQ(i.fundsReceivedAt, std::nullopt); }},
    };
    for (const auto &c : cases) {
        const auto institution = MatterInstitution::fromJson(c.json);
        // A wrong outcome here ends the test at that row, so later rows don't run. A wrong member
        // in a check is reported and the loop goes on.
        ASSERT_EQ(institution.has_value(), c.reads) << c.label;
        if (institution && c.check) {
            // The checks are lambdas that don't know their row, so the trace adds the label to
            // whatever they report.
            SCOPED_TRACE(c.label);
            c.check(*institution);
        }
    }
}

// The input gives some members as numbers and leaves others out, so this covers both what reading
// normalises and what writing omits.
TEST(MatterInstitutionTest, WrittenBackItReadsEqualAndLeavesAbsentMembersOut)
{
    const auto read =
        MatterInstitution::fromJson(with({{"sentAt", QStringLiteral("2024-03-05T04:00:00Z")},
                                          {"followUpsSentAt", QJsonArray{QStringLiteral("2024-04-01T00:00:00Z")}},
                                          {"valueAtDeath", 10},
                                          {"catalogId", 7}}));
    ASSERT_TRUE(read);
    const QJsonObject written = *read->toJson();
    // An absent optional member must stay absent, not come back as null or false.
    EXPECT_FALSE(written.contains(QStringLiteral("isLiability")));
    EXPECT_FALSE(written.contains(QStringLiteral("logoUrl")));
    // The number 10 became text when it was read, and text is what gets written. The second read
    // keeps text unchanged, so the value settles after one pass.
    EXPECT_EQ(written.value(QStringLiteral("valueAtDeath")), QJsonValue(QStringLiteral("10.00")));
    // Unlike the optional members above, this one is written although the input lacked it, because
    // the record holds unknown as a real value.
    EXPECT_EQ(written.value(QStringLiteral("grantRequired")), QJsonValue(QStringLiteral("unknown")));
    // Compares the two results whole. Since read is known to hold a record, a second read that
    // failed would count as a difference too.
    EXPECT_EQ(MatterInstitution::fromJson(written), read);

    // Changes nothing but the follow-up dates, so an equality that skipped that list would be
    // caught.
    MatterInstitution laterFollowUp = *read;
    laterFollowUp.followUpsSentAt = {utc(2024, 4, 2)};
    EXPECT_NE(laterFollowUp, *read);
}

TEST(MatterInstitutionTest, CatalogCreationAndRefresh)
{
    const MatterInstitution created = MatterInstitution::fromCatalogEntry(catalogEntry());
    EXPECT_FALSE(created.id.isNull());
    EXPECT_EQ(created.catalogId, 42);
    EXPECT_EQ(created.source, MatterInstitution::Source::catalog);
    // The trading name is preferred to the full company name, and below the estates postal address
    // is preferred to the general one.
    EXPECT_EQ(created.name, QStringLiteral("Harbour Bank"));
    EXPECT_EQ(created.postalAddress, QStringLiteral("Locked Bag 9"));
    EXPECT_EQ(created.catalogNotes, QStringLiteral("Allow extra time"));
    EXPECT_EQ(created.status, NotificationStatus::notSent);
    EXPECT_EQ(created.notificationKind, NotificationKind::noticeOfDeath);
    // Unset, not false: the catalog entry doesn't say whether this is a liability.
    EXPECT_EQ(created.isLiability, std::nullopt);

    // Stands for a record that has been worked on since it was created. The members set here don't
    // come from the catalog, so the refresh must carry them over.
    MatterInstitution worked = created;
    worked.identifiers = {identifier(InstitutionIdentifier::Kind::accountNumber, "Cheque", "111")};
    worked.matterNotes = QStringLiteral("Call first");
    worked.valueAtDeath = QStringLiteral("100.00");
    worked.noticeSentAt = utc(2024, 3, 1);
    InstitutionCatalogEntry changed = catalogEntry();
    // Values are removed here, not altered, to show that a refresh also clears. The record still
    // holds the old email and six weeks, and a refresh that copied only filled-in values would
    // leave them behind.
    changed.estatesEmail.reset();
    changed.tradingName.reset();
    changed.processingWeeks.reset();
    const MatterInstitution refreshed = worked.refreshedFromCatalog(changed);
    EXPECT_EQ(refreshed.estatesEmail, std::nullopt);
    // With no trading name left in the entry, the name falls back to the full company name.
    EXPECT_EQ(refreshed.name, QStringLiteral("Harbour Banking Corporation Ltd"));
    EXPECT_EQ(refreshed.processingWeeks, std::nullopt);
    EXPECT_EQ(refreshed.identifiers, worked.identifiers);
    EXPECT_EQ(refreshed.matterNotes, worked.matterNotes);
    EXPECT_EQ(refreshed.valueAtDeath, worked.valueAtDeath);
    EXPECT_EQ(refreshed.noticeSentAt, worked.noticeSentAt);
    // The refreshed record keeps the old id, where creating one from the entry would have made a
    // new one.
    EXPECT_EQ(refreshed.id, worked.id);
}

// The earliest missing step decides the phase, whatever is set after it. In the first row
// everything but the notice is there, and the phase is still toNotify.
TEST(MatterInstitutionTest, PhaseFollowsTheMilestones)
{
    // One date serves for all the milestones, so the outcomes here turn on which are set and not
    // on their order in time.
    const QDateTime day = utc(2024, 5, 1);
    const auto make = [&](bool notice, bool response, GrantRequirement grant, bool grantLetter, bool funds) {
        MatterInstitution i;
        if (notice)
            i.noticeSentAt = day;
        if (response)
            i.noticeResponseAt = day;
        i.grantRequired = grant;
        if (grantLetter)
            i.grantLetterSentAt = day;
        if (funds)
            i.fundsReceivedAt = day;
        return i;
    };
    using G = GrantRequirement;
    using P = InstitutionPhase;
    // When a grant is required, a missing grant date gives awaitingGrant even if the letter is
    // marked as sent; a date without the letter gives readyForGrant; both give awaitingFunds, and
    // funds then give complete. When it isn't required, neither the date nor the letter is needed.
    // An unknown requirement holds the phase at awaitingResponse even after a response has come
    // in.
    const struct
    {
        MatterInstitution institution;
        // Passed to phase() by the caller, because the grant date is not a member of the
        // institution.
        std::optional<QDateTime> grantDate;
        P phase;
    } cases[] = {
        {make(false, true, G::required, true, true), day, P::toNotify},
        {make(true, false, G::notRequired, false, false), day, P::awaitingResponse},
        {make(true, true, G::unknown, false, false), day, P::awaitingResponse},
        {make(true, true, G::required, true, false), std::nullopt, P::awaitingGrant},
        {make(true, true, G::required, false, false), day, P::readyForGrant},
        {make(true, true, G::required, true, false), day, P::awaitingFunds},
        {make(true, true, G::required, true, true), day, P::complete},
        {make(true, true, G::notRequired, false, false), std::nullopt, P::awaitingFunds},
        {make(true, true, G::notRequired, false, true), std::nullopt, P::complete},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.institution.phase(c.grantDate), c.phase) << rawValue(c.phase).toStdString();
}

TEST(MatterInstitutionTest, LastContactAndTheNextLetterFollowTheClock)
{
    const QDateTime now = utc(2024, 6, 30, 12);

    MatterInstitution institution;
    EXPECT_EQ(institution.lastContactDate(), std::nullopt);
    EXPECT_EQ(institution.daysSinceLastContact(now), std::nullopt);
    EXPECT_EQ(institution.suggestedNotificationKind(std::nullopt, now), NotificationKind::noticeOfDeath);

    // With no milestones set, sentAt alone counts as a contact.
    institution.sentAt = utc(2024, 1, 1);
    EXPECT_EQ(institution.lastContactDate(), utc(2024, 1, 1));
    institution.noticeSentAt = utc(2024, 2, 1);
    institution.grantLetterSentAt = utc(2024, 3, 1);
    // The latest date is placed in the middle, so taking the first or the last entry would give
    // the wrong answer.
    institution.followUpsSentAt = {utc(2024, 4, 3), utc(2024, 4, 9), utc(2024, 4, 1)};
    EXPECT_EQ(institution.lastContactDate(), utc(2024, 4, 9));

    // Days are whole spans of 24 hours, cut off towards zero: 23 hours is 0 and 25 hours is 1. A
    // contact 25 hours ahead gives -1, where rounding down would give -2.
    const std::pair<qint64, long> elapsed[] = {{23 * 3600, 0}, {25 * 3600, 1}, {-25 * 3600, -1}, {10 * 86400, 10}};
    for (const auto &[seconds, days] : elapsed) {
        // The minus sign puts positive spans in the past. Even the longest, ten days, is later
        // than the March grant letter, so the follow-up stays the latest contact.
        institution.followUpsSentAt = {now.addSecs(-seconds)};
        EXPECT_EQ(institution.daysSinceLastContact(now), days) << seconds;
    }

    // Funds awaited after a grant letter: asset collection only once strictly more than 21 days have passed.
    institution.noticeResponseAt = utc(2024, 2, 10);
    institution.grantRequired = GrantRequirement::required;
    // 1,814,400 seconds is 21 days of 86,400 seconds, and at exactly that age nothing is
    // suggested. One second more brings the asset collection letter, although both ages are 21
    // whole days, so the rule can't work on a day count. The wait runs from the grant letter: the
    // loop above left a follow-up only ten days old, and it doesn't hold the suggestion back.
    institution.grantLetterSentAt = now.addSecs(-1'814'400);
    EXPECT_EQ(institution.suggestedNotificationKind(utc(2024, 1, 1), now), std::nullopt);
    institution.grantLetterSentAt = now.addSecs(-1'814'401);
    EXPECT_EQ(institution.suggestedNotificationKind(utc(2024, 1, 1), now), NotificationKind::assetCollection);
    // With a grant date but no grant letter the phase goes back to readyForGrant, and the letter
    // itself is what comes next.
    institution.grantLetterSentAt.reset();
    EXPECT_EQ(institution.suggestedNotificationKind(utc(2024, 1, 1), now), NotificationKind::grantLetter);
    EXPECT_EQ(institution.suggestedNotificationKind(std::nullopt, now), std::nullopt); // awaiting the grant

    EXPECT_EQ(latestDate({}), std::nullopt);
    EXPECT_EQ(latestDate({utc(2024, 1, 1)}), utc(2024, 1, 1));
}

TEST(MatterInstitutionTest, DocumentFields)
{
    MatterInstitution institution = MatterInstitution::fromCatalogEntry(catalogEntry());
    institution.type = InstitutionType::superFund;
    institution.sentAt = utc(2024, 3, 5, 4);

    // No identifiers are set yet, so this shows which fields are there regardless and which appear
    // only with an identifier.
    const QHash<QString, QString> bare = institution.templateFieldValues();
    EXPECT_EQ(bare.value(QStringLiteral("institution.type")), QStringLiteral("Superannuation Fund"));
    EXPECT_EQ(bare.value(QStringLiteral("institution.hard_copy_required")), QStringLiteral("false"));
    EXPECT_EQ(bare.value(QStringLiteral("institution.notification_kind")), QStringLiteral("Notice of Death"));
    EXPECT_EQ(bare.value(QStringLiteral("institution.status")), QStringLiteral("Not Sent"));
    EXPECT_EQ(bare.value(QStringLiteral("institution.source")), QStringLiteral("catalog"));
    EXPECT_EQ(bare.value(QStringLiteral("institution.processing_weeks")), QStringLiteral("6"));
    EXPECT_EQ(bare.value(QStringLiteral("institution.sent_at")), QStringLiteral("2024-03-05T04:00:00Z"));
    EXPECT_EQ(bare.value(QStringLiteral("institution.completed_at")), QString());
    EXPECT_EQ(bare.value(QStringLiteral("institution.notice_sent_date")), QString()); // sentAt is not used
    EXPECT_EQ(bare.value(QStringLiteral("institution.required_documents")), QStringLiteral("Death certificate"));
    // value() returns an empty string for a missing key as well, so contains() is needed to show
    // that the field is there with nothing in it.
    EXPECT_TRUE(bare.contains(QStringLiteral("institution.identifier.label")));
    EXPECT_EQ(bare.value(QStringLiteral("institution.identifier.value")), QString());
    EXPECT_FALSE(bare.contains(QStringLiteral("institution.identifier1.kind")));
    EXPECT_FALSE(bare.contains(QStringLiteral("institution.account_number")));

    institution.source = MatterInstitution::Source::custom;
    institution.processingWeeks.reset();
    institution.requiredDocuments.append(QStringLiteral("Will"));
    // Noon local time is 5 March on the machine's own calendar in whatever zone the test runs. A
    // fixed UTC time could fall on another day there.
    institution.noticeSentAt = QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::LocalTime);
    // Two account numbers stand on either side of another kind, to show how repeats and numbering
    // are handled.
    institution.identifiers = {identifier(InstitutionIdentifier::Kind::accountNumber, "Cheque", "111"),
                               identifier(InstitutionIdentifier::Kind::other, "Locker", "L9"),
                               identifier(InstitutionIdentifier::Kind::accountNumber, "Savings", "222")};
    const QHash<QString, QString> full = institution.templateFieldValues();
    EXPECT_EQ(full.value(QStringLiteral("institution.source")), QStringLiteral("custom"));
    EXPECT_EQ(full.value(QStringLiteral("institution.processing_weeks")), QString());
    EXPECT_EQ(full.value(QStringLiteral("institution.required_documents")), QStringLiteral("Death certificate, Will"));
    EXPECT_EQ(full.value(QStringLiteral("institution.notice_sent_date")), QStringLiteral("5 March 2024"));
    // Both account numbers write to this one field, and the later in the list wins.
    EXPECT_EQ(full.value(QStringLiteral("institution.account_number")), QStringLiteral("222"));
    // Numbering starts at 1 and follows the list across kinds, so the locker is 2 and the savings
    // account 3. The field without a number repeats the first identifier.
    EXPECT_EQ(full.value(QStringLiteral("institution.identifier1.value")), QStringLiteral("111"));
    EXPECT_EQ(full.value(QStringLiteral("institution.identifier2.kind")), QStringLiteral("Other"));
    EXPECT_EQ(full.value(QStringLiteral("institution.identifier3.label")), QStringLiteral("Savings"));
    EXPECT_EQ(full.value(QStringLiteral("institution.identifier.label")), QStringLiteral("Cheque"));
    EXPECT_FALSE(full.contains(QStringLiteral("institution.member_number")));
}

// Blobs that read as institutions come back as records and the rest come back untouched, so
// nothing is dropped: seven go in, two are readable and five are not.
TEST(MatterInstitutionTest, SplittingKeepsEveryValueInOrder)
{
    QJsonObject second = base();
    second.remove(QStringLiteral("identifiers"));
    QJsonObject third = base();
    third.insert(QStringLiteral("name"), QStringLiteral("Third"));
    QJsonObject fractional = with({{"sentAt", QStringLiteral("2024-03-05T04:00:00.123Z")}});
    // Positions 0 and 2 can be read. The others lack identifiers, are text, a number or a default
    // blob, or have a date with fractional seconds.
    const QList<AnyCodableBlob> blobs{AnyCodableBlob(base()),        AnyCodableBlob(second),
                                      AnyCodableBlob(third),         AnyCodableBlob(QJsonValue(QStringLiteral("text"))),
                                      AnyCodableBlob(QJsonValue(3)), AnyCodableBlob(),
                                      AnyCodableBlob(fractional)};
    const auto [readable, unreadable] = splitInstitutionBlobs(blobs);
    ASSERT_EQ(readable.size(), 2);
    EXPECT_EQ(readable.at(1).name, QStringLiteral("Third"));
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separate macro arguments.
    EXPECT_EQ(unreadable, (QList<AnyCodableBlob>{blobs.at(1), blobs.at(3), blobs.at(4), blobs.at(5), blobs.at(6)}));

    const auto [none, nothing] = splitInstitutionBlobs({});
    EXPECT_TRUE(none.isEmpty() && nothing.isEmpty());
}

TEST(AnyCodableBlobTest, KindsEqualityAndHashing)
{
    // QJsonDocument expects an array or object at the top level, so a bare value such as 3 is
    // wrapped in brackets and taken out again.
    const auto parsed = [](const char *json) {
        return AnyCodableBlob(QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0));
    };
    EXPECT_EQ(parsed("3").kind(), AnyCodableBlob::Kind::integer);
    EXPECT_EQ(parsed("3.5").kind(), AnyCodableBlob::Kind::floating);
    EXPECT_EQ(parsed("\"3\"").kind(), AnyCodableBlob::Kind::string);
    EXPECT_EQ(parsed("true").kind(), AnyCodableBlob::Kind::boolean);
    EXPECT_EQ(parsed("null").kind(), AnyCodableBlob::Kind::null);
    // A whole number is read as an integer first, as 3.0 is; 64-bit integers keep every digit.
    EXPECT_EQ(parsed("3.0").kind(), AnyCodableBlob::Kind::integer);
    // The first number is 2^53 + 1, which a double can't hold. Read as doubles, both would be
    // 9007199254740992 and compare equal.
    EXPECT_NE(parsed("9007199254740993"), parsed("9007199254740992"));
    EXPECT_NE(parsed("3"), parsed("3.5"));
    EXPECT_NE(parsed("true"), parsed("1"));
    EXPECT_NE(parsed("[1, 2]"), parsed("[2, 1]"));
    // The order of keys in an object doesn't count, unlike the order of an array's elements above.
    // Equal objects must then also hash alike, or lookups in a hash would miss them.
    EXPECT_EQ(parsed("{\"a\": 1, \"b\": [true, null]}"), parsed("{\"b\": [true, null], \"a\": 1}"));
    EXPECT_EQ(qHash(parsed("{\"a\": 1, \"b\": 2}")), qHash(parsed("{\"b\": 2, \"a\": 1}")));
    // As doubles the two zeros compare equal but differ in their bits, so a hash taken from the
    // raw bits would tell them apart.
    EXPECT_EQ(qHash(parsed("0.0")), qHash(parsed("-0.0")));
    // Undefined means there is no value at all, so no blob results, whereas null is a value with a
    // kind of its own.
    EXPECT_FALSE(AnyCodableBlob::fromJson(QJsonValue(QJsonValue::Undefined)));
}
