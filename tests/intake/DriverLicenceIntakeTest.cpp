/*
 * Checks how the raw strings read from a driver licence become a proposal of client and identity
 * fields. Each test passes a JSON record through one helper, which wraps it as a licence record
 * and asks for the proposal against the client's existing values and a fixed clock. The clock
 * matters because a birth date's plausibility and the expiry warning both hang on today's date.
 * Results are compared as whole lists, so the order of the rows is part of what is expected.
 */
#include "intake/DriverLicenceIntake.h"
#include "ExtractorTesting.h"
#include "FakeClock.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QTime>

#include <gtest/gtest.h>

namespace {

// Leaving `existing` out stands for a client with nothing on record. Its keys are the proposal's
// field keys, such as aml.primary_id_type, not the record's property names, such as licenceNumber.
IntakeProposal licenceProposal(const QJsonObject &values, const QHash<QString, QString> &existing = {})
{
    return DriverLicenceIntake::proposal(extractorRecord(DocumentKind::driverLicence, values), existing, fixedClock());
}

} // namespace

TEST(DriverLicenceIntakeTest, ProposesTheClientAndTheLicenceAsPrimaryIdentity)
{
    // Spaces around the names go before they are joined: " JANE MARY" and "CITIZEN " give "JANE
    // MARY CITIZEN", which also ends the filename. 01/02/1980 is read day first, so it becomes
    // 1980-02-01.
    const IntakeProposal proposal = licenceProposal(QJsonObject{
        {QStringLiteral("surname"), QStringLiteral("CITIZEN ")},
        {QStringLiteral("givenNames"), QStringLiteral(" JANE MARY")},
        {QStringLiteral("licenceNumber"), QStringLiteral("12345678")},
        {QStringLiteral("expiryDate"), QStringLiteral("12 Aug 2029")},
        {QStringLiteral("dateOfBirth"), QStringLiteral("01/02/1980")},
        {QStringLiteral("streetAddress"), QStringLiteral("12 EXAMPLE ST")},
        {QStringLiteral("suburb"), QStringLiteral("CHATSWOOD")},
        {QStringLiteral("state"), QStringLiteral("NSW")},
        {QStringLiteral("postcode"), QStringLiteral("2067")},
    });
    const QList<FieldRow> expected{
        tickedRow("client.full_name", "Full Name", "JANE MARY CITIZEN"),
        tickedRow("client.given_names", "Given Names", "JANE MARY"),
        tickedRow("client.surname", "Surname", "CITIZEN"),
        tickedRow("client.dob", "Date of Birth", "1980-02-01"),
        tickedRow("client.street_address", "Street Address", "12 EXAMPLE ST"),
        tickedRow("client.suburb", "Suburb", "CHATSWOOD"),
        tickedRow("client.state", "State", "NSW"),
        tickedRow("client.postcode", "Postcode", "2067"),
        tickedRow("aml.primary_id_type", "ID Type", "Australian Driver Licence"),
        tickedRow("aml.primary_id_number", "Licence Number", "12345678"),
        tickedRow("aml.primary_id_expiry", "Licence Expiry", "2029-08-12"),
    };
    EXPECT_EQ(fieldRows(proposal), expected);
    EXPECT_EQ(proposal.kind, DocumentKind::driverLicence);
    EXPECT_EQ(proposal.filename, QStringLiteral("Driver Licence - JANE MARY CITIZEN"));
    EXPECT_EQ(proposal.folderName, QStringLiteral("Important Documents"));
    EXPECT_EQ(proposal.institution, std::nullopt);
}

TEST(DriverLicenceIntakeTest, ProposesWhatWasReadAndAlwaysTheIdType)
{
    // ID Type stands in all three lists because it follows from the kind of document, not from a
    // value read. A surname alone still makes a Full Name and ends the filename; with no name the
    // filename has no dash either.
    const struct
    {
        QJsonObject values;
        QStringList labels;
        QString filename;
    } cases[] = {
        {{{QStringLiteral("surname"), QStringLiteral("CITIZEN")}},
         {QStringLiteral("Full Name"), QStringLiteral("Surname"), QStringLiteral("ID Type")},
         QStringLiteral("Driver Licence - CITIZEN")},
        {{}, {QStringLiteral("ID Type")}, QStringLiteral("Driver Licence")},
        // An expiry that is not read as a date proposes no expiry, and so no warning.
        {{{QStringLiteral("expiryDate"), QStringLiteral("12/13/29")}},
         {QStringLiteral("ID Type")},
         QStringLiteral("Driver Licence")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filename.toStdString());
        const IntakeProposal proposal = licenceProposal(c.values);
        EXPECT_EQ(fieldLabels(proposal), c.labels);
        EXPECT_EQ(proposal.filename, c.filename);
    }
}

TEST(DriverLicenceIntakeTest, ADateOfBirthNotYetComeOrAnExpiryBeyondALicencesTermIsNotOffered)
{
    // The two dates are not treated alike. A birth in 2075 takes the expiry down with it and
    // leaves ID Type alone, while an expiry in 2058 is dropped by itself and the 1975 birth stays.
    const struct
    {
        const char *dateOfBirth;
        const char *expiry;
        QStringList labels;
    } cases[] = {
        {"02/09/1975",
         "14 JUN 2028",
         {QStringLiteral("Date of Birth"), QStringLiteral("ID Type"), QStringLiteral("Licence Expiry")}},
        // Today is 4 March 2025: figures misread into a later year, or the other date read for the
        // birth.
        {"02/09/2075", "14 JUN 2028", {QStringLiteral("ID Type")}},
        {"14/06/2028", "14 JUN 2028", {QStringLiteral("ID Type")}},
        {"02/09/1975", "14 JUN 2058", {QStringLiteral("Date of Birth"), QStringLiteral("ID Type")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dateOfBirth + std::string(" ") + c.expiry);
        const IntakeProposal proposal = licenceProposal(QJsonObject{
            {QStringLiteral("dateOfBirth"), QString::fromLatin1(c.dateOfBirth)},
            {QStringLiteral("expiryDate"), QString::fromLatin1(c.expiry)},
        });
        EXPECT_EQ(fieldLabels(proposal), c.labels);
    }
}

TEST(DriverLicenceIntakeTest, WarnsOfAnExpiredLicenceAndLeavesAnotherIdTypeAlone)
{
    // The expiry is the clock's own day, which pins the boundary: a licence already counts as
    // expired on its expiry date.
    const IntakeProposal proposal =
        licenceProposal(QJsonObject{{QStringLiteral("expiryDate"), QStringLiteral("4 March 2025")}},
                        {{QStringLiteral("aml.primary_id_type"), QStringLiteral("Passport")}});
    // Written out in full because these rows carry an existing value or a warning. The type
    // differs from the Passport on record, so it is shown but left unticked; the expiry replaces
    // nothing, so it stays ticked despite its warning.
    const QList<FieldRow> expected{
        {QStringLiteral("aml.primary_id_type"), QStringLiteral("ID Type"), QStringLiteral("Australian Driver Licence"),
         QStringLiteral("Passport"), false, std::nullopt},
        {QStringLiteral("aml.primary_id_expiry"), QStringLiteral("Licence Expiry"), QStringLiteral("2025-03-04"),
         QString(), true, QStringLiteral("This document appears to be expired")},
    };
    EXPECT_EQ(fieldRows(proposal), expected);
}
