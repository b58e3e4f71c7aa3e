#include "intake/PassportIntake.h"

#include "intake/IntakeChecks.h"
#include "intake/IntakeDates.h"
#include "intake/IntakeField.h"
#include "intake/MachineReadableZone.h"
#include "intake/RecordPatterns.h"
#include "intake/RecordSchema.h"

#include <QJsonValue>
#include <QList>

#include <optional>

namespace {

RecordSchema passportSchema()
{
    return RecordSchema{
        QStringLiteral("PassportExtraction"),
        {
            SchemaProperty::text(QStringLiteral("surname"), QStringLiteral("family name / surname as printed")),
            SchemaProperty::text(QStringLiteral("givenNames"), QStringLiteral("given names as printed")),
            SchemaProperty::text(QStringLiteral("passportNumber"), QStringLiteral("the passport number")),
            SchemaProperty::text(QStringLiteral("expiryDate"), QStringLiteral("date of expiry as printed")),
            SchemaProperty::text(QStringLiteral("dateOfBirth"), QStringLiteral("date of birth as printed")),
        },
    };
}

// A part of the machine-readable zone, for when the printed label is not read.
QJsonValue fromZone(const QString &documentText, QString MachineReadableZone::*part)
{
    const std::optional<MachineReadableZone> zone = MachineReadableZone::find(documentText);
    return zone ? QJsonValue((*zone).*part) : QJsonValue();
}

RecordPatterns passportPatterns()
{
    using P = RecordPatterns;
    P reading;
    reading.text(QStringLiteral("surname"), {P::labelled({QStringLiteral("Surname"), QStringLiteral("Family name")})})
        .computed(QStringLiteral("surname"),
                  [](const QString &text) { return fromZone(text, &MachineReadableZone::surname); })
        .text(QStringLiteral("givenNames"),
              {P::labelled({QStringLiteral("Given names"), QStringLiteral("Given name")})})
        .computed(QStringLiteral("givenNames"),
                  [](const QString &text) { return fromZone(text, &MachineReadableZone::givenNames); })
        .text(QStringLiteral("passportNumber"),
              {P::labelled({QStringLiteral("Passport No."), QStringLiteral("Passport No"),
                            QStringLiteral("Passport number"), QStringLiteral("Document No")},
                           QStringLiteral("[A-Z0-9]+"))})
        .computed(QStringLiteral("passportNumber"),
                  [](const QString &text) { return fromZone(text, &MachineReadableZone::passportNumber); })
        .text(QStringLiteral("expiryDate"),
              {P::labelled({QStringLiteral("Date of expiry"), QStringLiteral("Expiry date")})})
        .text(QStringLiteral("dateOfBirth"), {P::labelled({QStringLiteral("Date of birth")})});
    return reading;
}

} // namespace

IntakeDocumentType PassportIntake::type()
{
    IntakeDocumentType type;
    type.kind = DocumentKind::passport;
    type.instruction = QStringLiteral(
        "The following is the OCR text of a passport photo page. Extract only what is explicitly printed. If a "
        "value is not present, leave it blank — never infer or guess.\n\n");
    type.schema = passportSchema();
    type.patterns = passportPatterns();
    type.propose = [](const ModelRecord &record, const QHash<QString, QString> &existing,
                      const QList<MatterInstitution> &) { return proposal(record, existing); };
    return type;
}

IntakeProposal PassportIntake::proposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                        const Clock &clock)
{
    const auto read = [&record](const char *name) { return record.text(QString::fromLatin1(name)); };
    const std::optional<QString> surname = read("surname");
    const std::optional<QString> givenNames = read("givenNames");
    const std::optional<QString> passportNumber = read("passportNumber");
    const std::optional<QString> expiryDate = read("expiryDate");
    const QString fullName = joinedParts({givenNames, surname}, QStringLiteral(" "));
    const std::optional<QString> expiryWarning = IntakeChecks::expiryWarning(expiryDate, clock);

    IntakeProposal proposal;
    proposal.kind = DocumentKind::passport;
    const auto add = [&proposal, &existing](const char *key, const char *label, const std::optional<QString> &value,
                                            const std::optional<QString> &warning = std::nullopt) {
        proposal.addField(makeField(QString::fromLatin1(key), QString::fromLatin1(label), value, existing, warning));
    };
    add("client.full_name", "Full Name", fullName);
    add("client.given_names", "Given Names", givenNames);
    add("client.surname", "Surname", surname);
    add("client.dob", "Date of Birth", intakeISODate(read("dateOfBirth")));
    const QString passport = QStringLiteral("Australian Passport");
    if (existing.value(QStringLiteral("aml.primary_id_type")).isEmpty()) {
        add("aml.primary_id_type", "ID Type", passport);
        add("aml.primary_id_number", "Passport Number", passportNumber);
        add("aml.primary_id_expiry", "Passport Expiry", intakeISODate(expiryDate), expiryWarning);
    } else {
        add("aml.secondary_id_type", "Secondary ID Type", passport);
        add("aml.secondary_id_number", "Passport Number", passportNumber, expiryWarning);
    }

    proposal.filename = QStringLiteral("Passport");
    if (!fullName.isEmpty())
        proposal.filename += QStringLiteral(" - ") + fullName;
    proposal.folderName = QStringLiteral("Important Documents");
    return proposal;
}
