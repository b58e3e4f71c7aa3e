#include "intake/DriverLicenceIntake.h"

#include "intake/IdentityDocumentProposal.h"
#include "intake/IntakeChecks.h"
#include "intake/IntakeDates.h"
#include "intake/IntakeField.h"
#include "intake/RecordPatterns.h"
#include "intake/RecordSchema.h"

#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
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

// A card prints its holder's name and address without labels: the name on a line of its own in
// capitals, directly over the street and the line of suburb, state and postcode. The part asked for
// (a group of the pattern below: "name", "street", "suburb", "state" or "postcode"), when the card
// has such a block.
QJsonValue unlabelledHolder(const QString &documentText, const QString &part)
{
    static const QRegularExpression block(
        QStringLiteral("^[ \\t]*(?<name>[A-Z][A-Z'\\-]+(?:[ \\t]+[A-Z][A-Z'\\-]+){1,4})[ \\t]*\\n"
                       "[ \\t]*(?<street>(?:\\d+[A-Z]?/)?\\d+[A-Z]?[ \\t]+[A-Za-z][A-Za-z' \\-]*[A-Za-z])[ \\t]*\\n"
                       "[ \\t]*(?<suburb>[A-Za-z][A-Za-z' \\-]*[A-Za-z]),?[ \\t]+(?<state>NSW|VIC|QLD|SA|WA|TAS|ACT|NT)"
                       "[ \\t]+(?<postcode>\\d{4})[ \\t]*$"),
        QRegularExpression::MultilineOption);
    // Words of the card's own printing, never a holder's name.
    static const QRegularExpression cardWords(
        QStringLiteral("\\b(?:LICENCE|LICENSE|DRIVER|DRIVERS|CARD|AUSTRALIA|WALES|VICTORIA|QUEENSLAND|TASMANIA|"
                       "TERRITORY|GOVERNMENT|TRANSPORT|ROADS|CLASS|CONDITIONS)\\b"));
    const QRegularExpressionMatch match = block.match(documentText);
    if (!match.hasMatch() || cardWords.match(match.captured(QStringLiteral("name"))).hasMatch())
        return QJsonValue();
    const QStringList words = match.captured(QStringLiteral("name")).simplified().split(QLatin1Char(' '));
    if (part == QLatin1String("surname"))
        return words.last();
    if (part == QLatin1String("givenNames"))
        return words.mid(0, words.size() - 1).join(QLatin1Char(' '));
    return match.captured(part).simplified();
}

RecordPatterns driverLicencePatterns()
{
    using P = RecordPatterns;
    const QStringList address{QStringLiteral("Residential address"), QStringLiteral("Home address"),
                              QStringLiteral("Address")};
    P reading;
    reading
        .text(QStringLiteral("surname"),
              {P::labelled({QStringLiteral("Surname"), QStringLiteral("Family name"), QStringLiteral("Last name")})})
        .text(QStringLiteral("givenNames"),
              {P::labelled({QStringLiteral("Given names"), QStringLiteral("Given name"), QStringLiteral("First names"),
                            QStringLiteral("First name"), QStringLiteral("Forenames"), QStringLiteral("Forename"),
                            QStringLiteral("Christian or given names"), QStringLiteral("Other names")})})
        .text(
            QStringLiteral("licenceNumber"),
            {P::labelled({QStringLiteral("Licence number"), QStringLiteral("Licence No."), QStringLiteral("Licence No"),
                          QStringLiteral("License number"), QStringLiteral("License No."),
                          QStringLiteral("Driver licence number"), QStringLiteral("DL No."), QStringLiteral("DL No"),
                          QStringLiteral("DL number"), QStringLiteral("Licence no"), QStringLiteral("Lic. No.")},
                         // A number holds a digit.
                         QStringLiteral("(?=[A-Z]*\\d)[A-Z0-9]+"))})
        .text(QStringLiteral("expiryDate"),
              {P::labelled({QStringLiteral("Expiry date"), QStringLiteral("Date of expiry"), QStringLiteral("Expiry"),
                            QStringLiteral("Expires"), QStringLiteral("Valid to"), QStringLiteral("Valid until"),
                            QStringLiteral("Expires on"), QStringLiteral("Expiration date"),
                            QStringLiteral("Valid till")})})
        .text(QStringLiteral("dateOfBirth"),
              {P::labelled({QStringLiteral("Date of birth"), QStringLiteral("Birth date"), QStringLiteral("DOB"),
                            QStringLiteral("Born"), QStringLiteral("D.O.B.")})})
        .addressParts(address);
    const auto holder = [](const char *part) {
        return [part](const QString &text) { return unlabelledHolder(text, QString::fromLatin1(part)); };
    };
    reading.computed(QStringLiteral("surname"), holder("surname"))
        .computed(QStringLiteral("givenNames"), holder("givenNames"))
        .computed(QStringLiteral("streetAddress"), holder("street"))
        .computed(QStringLiteral("suburb"), holder("suburb"))
        .computed(QStringLiteral("state"), holder("state"))
        .computed(QStringLiteral("postcode"), holder("postcode"));
    // What its documents print beside the details not read here.
    reading.printedLabels({QStringLiteral("Class"), QStringLiteral("Licence class"), QStringLiteral("Classes"),
                           QStringLiteral("Conditions"), QStringLiteral("Card number"),
                           QStringLiteral("Licence type")});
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
