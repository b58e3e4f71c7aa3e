#include "intake/DriverLicenceIntake.h"

#include "intake/IntakeChecks.h"
#include "intake/IntakeDates.h"
#include "intake/IntakeField.h"
#include "intake/RecordPatterns.h"
#include "intake/RecordSchema.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace {

RecordSchema driverLicenceSchema()
{
    return RecordSchema{
        QStringLiteral("DriverLicenceExtraction"),
        {
            SchemaProperty::text(QStringLiteral("surname"), QStringLiteral("family name / surname as printed")),
            SchemaProperty::text(QStringLiteral("givenNames"), QStringLiteral("given names as printed")),
            SchemaProperty::text(QStringLiteral("licenceNumber"), QStringLiteral("the licence number")),
            SchemaProperty::text(QStringLiteral("expiryDate"), QStringLiteral("expiry date as printed")),
            SchemaProperty::text(QStringLiteral("dateOfBirth"), QStringLiteral("date of birth as printed")),
            SchemaProperty::text(QStringLiteral("streetAddress"),
                                 QStringLiteral("residential address: street number and name only")),
            SchemaProperty::text(QStringLiteral("suburb"), QStringLiteral("address suburb only")),
            SchemaProperty::text(QStringLiteral("state"), QStringLiteral("address state, e.g. NSW")),
            SchemaProperty::text(QStringLiteral("postcode"), QStringLiteral("address postcode only")),
        },
    };
}

RecordPatterns driverLicencePatterns()
{
    using P = RecordPatterns;
    const QStringList address{QStringLiteral("Residential address"), QStringLiteral("Address")};
    P reading;
    reading
        .text(QStringLiteral("surname"),
              {P::labelled({QStringLiteral("Surname"), QStringLiteral("Family name"), QStringLiteral("Last name")})})
        .text(QStringLiteral("givenNames"),
              {P::labelled({QStringLiteral("Given names"), QStringLiteral("Given name"), QStringLiteral("First names"),
                            QStringLiteral("First name")})})
        .text(
            QStringLiteral("licenceNumber"),
            {P::labelled({QStringLiteral("Licence number"), QStringLiteral("Licence No."), QStringLiteral("Licence No"),
                          QStringLiteral("License number"), QStringLiteral("License No.")},
                         QStringLiteral("[A-Z0-9]+"))})
        .text(QStringLiteral("expiryDate"),
              {P::labelled({QStringLiteral("Expiry date"), QStringLiteral("Date of expiry"), QStringLiteral("Expiry"),
                            QStringLiteral("Expires")})})
        .text(QStringLiteral("dateOfBirth"),
              {P::labelled({QStringLiteral("Date of birth"), QStringLiteral("Birth date"), QStringLiteral("DOB")})})
        .addressParts(address);
    return reading;
}

} // namespace

IntakeDocumentType DriverLicenceIntake::type()
{
    IntakeDocumentType type;
    type.kind = DocumentKind::driverLicence;
    type.instruction = QStringLiteral(
        "The following is the OCR text of an Australian driver licence (front). Extract only what is explicitly "
        "printed. If a value is not present, leave it blank — never infer or guess.\n\n");
    type.schema = driverLicenceSchema();
    type.patterns = driverLicencePatterns();
    type.propose = [](const ModelRecord &record, const QHash<QString, QString> &existing,
                      const QList<MatterInstitution> &) { return proposal(record, existing); };
    return type;
}

IntakeProposal DriverLicenceIntake::proposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                             const Clock &clock)
{
    const auto read = [&record](const char *name) { return record.text(QString::fromLatin1(name)); };
    const std::optional<QString> surname = read("surname");
    const std::optional<QString> givenNames = read("givenNames");
    const std::optional<QString> expiryDate = read("expiryDate");
    const QString fullName = joinedParts({givenNames, surname}, QStringLiteral(" "));

    IntakeProposal proposal;
    proposal.kind = DocumentKind::driverLicence;
    const auto add = [&proposal, &existing](const char *key, const char *label, const std::optional<QString> &value,
                                            const std::optional<QString> &warning = std::nullopt) {
        proposal.addField(makeField(QString::fromLatin1(key), QString::fromLatin1(label), value, existing, warning));
    };
    add("client.full_name", "Full Name", fullName);
    add("client.given_names", "Given Names", givenNames);
    add("client.surname", "Surname", surname);
    add("client.dob", "Date of Birth", intakeISODate(read("dateOfBirth")));
    add("client.street_address", "Street Address", read("streetAddress"));
    add("client.suburb", "Suburb", read("suburb"));
    add("client.state", "State", read("state"));
    add("client.postcode", "Postcode", read("postcode"));
    add("aml.primary_id_type", "ID Type", QStringLiteral("Australian Driver Licence"));
    add("aml.primary_id_number", "Licence Number", read("licenceNumber"));
    add("aml.primary_id_expiry", "Licence Expiry", intakeISODate(expiryDate),
        IntakeChecks::expiryWarning(expiryDate, clock));

    proposal.filename = QStringLiteral("Driver Licence");
    if (!fullName.isEmpty())
        proposal.filename += QStringLiteral(" - ") + fullName;
    proposal.folderName = QStringLiteral("Important Documents");
    return proposal;
}
