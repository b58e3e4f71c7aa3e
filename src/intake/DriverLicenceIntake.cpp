#include "intake/DriverLicenceIntake.h"

#include "intake/IdentityDocumentProposal.h"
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
    IdentityDocumentProposal proposal(DocumentKind::driverLicence, record, existing);
    proposal.addHolder();
    proposal.add("client.street_address", "Street Address", proposal.read("streetAddress"));
    proposal.add("client.suburb", "Suburb", proposal.read("suburb"));
    proposal.add("client.state", "State", proposal.read("state"));
    proposal.add("client.postcode", "Postcode", proposal.read("postcode"));
    proposal.add("aml.primary_id_type", "ID Type", QStringLiteral("Australian Driver Licence"));
    proposal.add("aml.primary_id_number", "Licence Number", proposal.read("licenceNumber"));
    const std::optional<QString> expiryDate = proposal.read("expiryDate");
    proposal.add("aml.primary_id_expiry", "Licence Expiry", intakeISODate(expiryDate),
                 IntakeChecks::expiryWarning(expiryDate, clock));
    return proposal.filedAs(QStringLiteral("Driver Licence"));
}
