#include "intake/DeathCertificateIntake.h"

#include "intake/DeathCertificateFilename.h"
#include "intake/IntakeChecks.h"
#include "intake/IntakeDates.h"
#include "intake/IntakeField.h"
#include "intake/RecordPatterns.h"
#include "intake/RecordSchema.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace {

const QString kMale = QStringLiteral("male");
const QString kFemale = QStringLiteral("female");
const QString kMarried = QStringLiteral("married");

// The marital statuses in their set's order, with the text proposed and the words a certificate
// prints them with.
struct MaritalStatus
{
    QString rawValue;
    QString displayText;
    QString printed;
};

const QList<MaritalStatus> &maritalStatuses()
{
    static const QList<MaritalStatus> statuses{
        {QStringLiteral("neverMarried"), QStringLiteral("Never Married"), QStringLiteral("Never married")},
        {kMarried, QStringLiteral("Married"), QStringLiteral("Married")},
        {QStringLiteral("widowed"), QStringLiteral("Widowed"), QStringLiteral("Widowed")},
        {QStringLiteral("divorced"), QStringLiteral("Divorced"), QStringLiteral("Divorced")},
        {QStringLiteral("deFacto"), QStringLiteral("De Facto"), QStringLiteral("De facto")},
    };
    return statuses;
}

RecordSchema deathCertificateSchema()
{
    QStringList maritalValues;
    for (const MaritalStatus &status : maritalStatuses())
        maritalValues.append(status.rawValue);
    return RecordSchema{
        QStringLiteral("DeathCertificateExtraction"),
        {
            SchemaProperty::text(QStringLiteral("fullName"), QStringLiteral("deceased's full name exactly as printed")),
            SchemaProperty::text(QStringLiteral("firstName"), QStringLiteral("deceased's first (given) name")),
            SchemaProperty::text(QStringLiteral("familyName"),
                                 QStringLiteral("deceased's family name, when printed apart from the given names")),
            SchemaProperty::text(QStringLiteral("givenNames"),
                                 QStringLiteral("deceased's given names, when printed apart from the family name")),
            SchemaProperty::text(QStringLiteral("occupation"), QStringLiteral("deceased's occupation, if stated")),
            SchemaProperty::text(QStringLiteral("age"), QStringLiteral("deceased's age at death, if stated")),
            SchemaProperty::oneOf(
                QStringLiteral("sex"), QStringLiteral("sex of the deceased as printed"),
                ClosedSet{QStringLiteral("ExtractedSex"), {kMale, kFemale}, ClosedSet::Wording::value}),
            SchemaProperty::text(QStringLiteral("dateOfDeath"), QStringLiteral("date of death as printed")),
            SchemaProperty::text(QStringLiteral("dateOfBirth"), QStringLiteral("date of birth as printed, if stated")),
            SchemaProperty::text(QStringLiteral("placeOfDeath"),
                                 QStringLiteral("place of death (hospital or suburb) as printed")),
            SchemaProperty::text(QStringLiteral("streetAddress"),
                                 QStringLiteral("usual residential address: street number and name only")),
            SchemaProperty::text(QStringLiteral("suburb"), QStringLiteral("usual address suburb only")),
            SchemaProperty::text(QStringLiteral("state"), QStringLiteral("usual address state, e.g. NSW")),
            SchemaProperty::text(QStringLiteral("postcode"), QStringLiteral("usual address postcode only")),
            SchemaProperty::oneOf(
                QStringLiteral("maritalStatus"), QStringLiteral("marital status as recorded"),
                ClosedSet{QStringLiteral("ExtractedMaritalStatus"), maritalValues, ClosedSet::Wording::value}),
            SchemaProperty::text(QStringLiteral("spouseName"), QStringLiteral("surviving spouse's full name, if any")),
            SchemaProperty::textList(QStringLiteral("childrenNames"),
                                     QStringLiteral("full names of the deceased's children, if listed")),
            SchemaProperty::text(QStringLiteral("registrationNumber"),
                                 QStringLiteral("the registration number, e.g. 1028453/2025")),
            SchemaProperty::text(QStringLiteral("registrationDate"),
                                 QStringLiteral("the registration date the registrar recorded")),
        },
    };
}

RecordPatterns deathCertificatePatterns()
{
    using P = RecordPatterns;
    const QStringList residence{QStringLiteral("Usual residence"),     QStringLiteral("Usual address"),
                                QStringLiteral("Residential address"), QStringLiteral("Usual place of residence"),
                                QStringLiteral("Last known address"),  QStringLiteral("Address")};
    QList<P::Choice> maritalChoices;
    for (const MaritalStatus &status : maritalStatuses())
        maritalChoices.append({status.rawValue, {status.printed}});
    // A child's line: the name, then perhaps the child's age.
    const QRegularExpression childLine(QStringLiteral("^[ \\t]*(?<value>[^\\d\\s:][^\\d:]*?)(?:[ \\t]+\\d+"
                                                      "(?:[ \\t]+years?)?)?[ \\t]*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression childrenHeading(QStringLiteral("^[ \\t]*Children\\s+of\\s+the\\s+deceased"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::MultilineOption);
    P reading;
    reading
        .text(QStringLiteral("fullName"),
              {P::labelled({QStringLiteral("Full name"), QStringLiteral("Name of deceased"),
                            QStringLiteral("Deceased's full name"), QStringLiteral("Full name of deceased"),
                            QStringLiteral("Name of the deceased"), QStringLiteral("Deceased's name"),
                            QStringLiteral("Name in full"), QStringLiteral("Full name at death")})})
        .text(QStringLiteral("firstName"),
              {P::labelled({QStringLiteral("Given names"), QStringLiteral("Given name"), QStringLiteral("First name"),
                            QStringLiteral("First names"), QStringLiteral("Forenames"),
                            QStringLiteral("Christian or given names")},
                           QStringLiteral("\\S+"))})
        .text(QStringLiteral("familyName"),
              {P::labelled({QStringLiteral("Family name"), QStringLiteral("Surname"), QStringLiteral("Last name"),
                            QStringLiteral("Surname of deceased"), QStringLiteral("Family name of deceased")})})
        .text(QStringLiteral("givenNames"),
              {P::labelled({QStringLiteral("Given names"), QStringLiteral("Given name"), QStringLiteral("First names"),
                            QStringLiteral("Forenames"), QStringLiteral("Christian or given names")})})
        .text(QStringLiteral("occupation"),
              {P::labelled({QStringLiteral("Usual occupation"), QStringLiteral("Occupation"),
                            QStringLiteral("Occupation of deceased"),
                            QStringLiteral("Usual occupation during working life"),
                            QStringLiteral("Deceased's occupation")})})
        .text(QStringLiteral("age"),
              {P::labelled({QStringLiteral("Age at death"), QStringLiteral("Age last birthday"),
                            QStringLiteral("Age (years)"), QStringLiteral("Age")},
                           QStringLiteral("\\d{1,3}\\b[^\\n]*"))})
        .oneOf(QStringLiteral("sex"),
               {P::labelled({QStringLiteral("Sex"), QStringLiteral("Gender"), QStringLiteral("Sex of deceased")})},
               {{kMale, {QStringLiteral("Male")}}, {kFemale, {QStringLiteral("Female")}}})
        .text(
            QStringLiteral("dateOfDeath"),
            {P::labelled({QStringLiteral("Date of death"), QStringLiteral("Died on"), QStringLiteral("Date of decease"),
                          QStringLiteral("When died"), QStringLiteral("Death date")})})
        .text(QStringLiteral("dateOfBirth"),
              {P::labelled({QStringLiteral("Date of birth"), QStringLiteral("Birth date"), QStringLiteral("Born"),
                            QStringLiteral("DOB")})})
        .text(QStringLiteral("placeOfDeath"),
              {P::labelled({QStringLiteral("Place of death"), QStringLiteral("Where died"),
                            QStringLiteral("Place where death occurred"), QStringLiteral("Place where died"),
                            QStringLiteral("Place of decease")})})
        .addressParts(residence)
        .oneOf(QStringLiteral("maritalStatus"),
               {P::labelled({QStringLiteral("Marital status"), QStringLiteral("Conjugal status"),
                             QStringLiteral("Relationship status"), QStringLiteral("Marital status at death")})},
               maritalChoices)
        .text(QStringLiteral("spouseName"),
              {P::labelled({QStringLiteral("Name of spouse"), QStringLiteral("Spouse's name"),
                            QStringLiteral("Name of spouse or partner"), QStringLiteral("Surviving spouse"),
                            QStringLiteral("Spouse or partner"), QStringLiteral("Spouse")})})
        .block(QStringLiteral("childrenNames"), childrenHeading, childLine)
        .text(QStringLiteral("registrationNumber"),
              {P::labelled({QStringLiteral("Registration number"), QStringLiteral("Registration No"),
                            QStringLiteral("Reg. No"), QStringLiteral("Reg No"), QStringLiteral("Reg number"),
                            QStringLiteral("Registration no"), QStringLiteral("Reg. number")})})
        .text(QStringLiteral("registrationDate"),
              {P::labelled({QStringLiteral("Registration date"), QStringLiteral("Date of registration"),
                            QStringLiteral("Registered on"), QStringLiteral("Date registered")})});
    // What its documents print beside the details not read here.
    reading.printedLabels({QStringLiteral("Place of birth"), QStringLiteral("Cause of death"),
                           QStringLiteral("Informant"), QStringLiteral("Place of burial"),
                           QStringLiteral("Place of burial or cremation"), QStringLiteral("Funeral director"),
                           QStringLiteral("Relationship to deceased")});
    return reading;
}

std::optional<QString> maritalDisplayText(const std::optional<QString> &rawValue)
{
    for (const MaritalStatus &status : maritalStatuses()) {
        if (rawValue == status.rawValue)
            return status.displayText;
    }
    return std::nullopt;
}

} // namespace

IntakeDocumentType DeathCertificateIntake::type()
{
    IntakeDocumentType type;
    type.kind = DocumentKind::deathCertificate;
    type.instruction = QStringLiteral(
        "The following is the OCR text of a NSW death certificate. The layout is label/value pairs in two columns, "
        "with sections for the deceased's particulars, marriage particulars, children, and registration details. "
        "Extract only fields explicitly present; if a field is not stated, leave it blank — never infer or guess. "
        "Do not extract cause of death.\n\n");
    type.schema = deathCertificateSchema();
    type.patterns = deathCertificatePatterns();
    type.propose = [](const ModelRecord &record, const QHash<QString, QString> &existing,
                      const QList<MatterInstitution> &) { return proposal(record, existing); };
    return type;
}

IntakeProposal DeathCertificateIntake::proposal(const ModelRecord &record, const QHash<QString, QString> &existing)
{
    const auto read = [&record](const char *name) { return record.text(QString::fromLatin1(name)); };
    // The full name as printed, or made of the given names and the family name printed apart. The
    // two readings must agree, ignoring case: when they do not, neither is offered.
    const std::optional<QString> printedName = read("fullName");
    const std::optional<QString> givenNames = read("givenNames");
    const std::optional<QString> familyName = read("familyName");
    const QString composed =
        givenNames && familyName ? joinedParts({givenNames, familyName}, QStringLiteral(" ")) : QString();
    const bool twoNames = printedName && !composed.isEmpty()
        && printedName->simplified().compare(composed.simplified(), Qt::CaseInsensitive) != 0;
    const std::optional<QString> fullName = printedName ? printedName
        : composed.isEmpty()                            ? std::nullopt
                                                        : std::optional<QString>(composed);
    const std::optional<QString> firstName = read("firstName");
    const std::optional<QString> age = read("age");
    const std::optional<QString> sex = read("sex");
    const std::optional<QString> dateOfDeath = read("dateOfDeath");
    const std::optional<QString> dateOfBirth = read("dateOfBirth");
    const std::optional<QString> maritalStatus = read("maritalStatus");
    const std::optional<QString> printedNumber = read("registrationNumber");
    const std::optional<QString> registrationNumber =
        printedNumber ? std::optional<QString>(repairedDigits(*printedNumber)) : std::nullopt;

    std::optional<QString> title;
    std::optional<QString> pronoun;
    if (sex == kMale) {
        title = QStringLiteral("Mr");
        pronoun = QStringLiteral("his");
    } else if (sex == kFemale) {
        title = maritalStatus == kMarried ? QStringLiteral("Mrs") : QStringLiteral("Ms");
        pronoun = QStringLiteral("her");
    }

    IntakeProposal proposal;
    proposal.kind = DocumentKind::deathCertificate;
    // A value that fails its check is held back with the check's warning as the reason.
    const auto add = [&proposal, &existing](const char *key, const char *label, const std::optional<QString> &value,
                                            const std::optional<QString> &problem = std::nullopt) {
        proposal.addField(checkedField(QString::fromLatin1(key), QString::fromLatin1(label), value, existing, problem));
    };
    std::optional<QString> nameProblem = IntakeChecks::nameWarning(fullName);
    for (const std::optional<QString> &part : {givenNames, familyName}) {
        if (!nameProblem)
            nameProblem = IntakeChecks::nameWarning(part);
    }
    if (twoNames)
        nameProblem = QStringLiteral("The document gives two different full names \u2014 check it");
    else if (!nameProblem)
        nameProblem = IntakeChecks::firstNameWarning(fullName, firstName);
    add("deceased.full_name", "Full Name", fullName, nameProblem);
    add("deceased.first_name", "First Name", firstName, nameProblem);
    add("deceased.usual_name", "Usual Name", firstName, nameProblem);
    add("deceased.occupation", "Occupation", read("occupation"));
    add("deceased.age", "Age at Death", age, IntakeChecks::ageWarning(age, dateOfBirth, dateOfDeath));
    add("deceased.date_of_death", "Date of Death", intakeISODate(dateOfDeath));
    add("deceased.date_of_birth", "Date of Birth", intakeISODate(dateOfBirth));
    add("deceased.month_of_death", "Month of Death", intakeMonthYear(dateOfDeath));
    add("deceased.place_of_death", "Place of Death", read("placeOfDeath"));
    add("deceased.street_address", "Street Address", read("streetAddress"));
    add("deceased.suburb", "Suburb", read("suburb"));
    add("deceased.state", "State", read("state"));
    add("deceased.postcode", "Postcode", read("postcode"));
    add("deceased.marital_status", "Marital Status", maritalDisplayText(maritalStatus));
    const std::optional<QString> spouseName = read("spouseName");
    add("deceased.spouse_name", "Spouse Name", spouseName, IntakeChecks::nameWarning(spouseName));
    add("deceased.title", "Title", title);
    add("deceased.his_her", "His/Her", pronoun);
    add("estate.death_cert_number", "Death Certificate Number", registrationNumber,
        IntakeChecks::registrationNumberWarning(registrationNumber));

    // The first four children, proposed unticked whatever the matter holds. A blank entry keeps its
    // number, so the later children keep theirs.
    const QStringList children = record.texts(QStringLiteral("childrenNames")).mid(0, 4);
    for (qsizetype index = 0; index < children.size(); ++index) {
        const QString number = QString::number(index + 1);
        std::optional<IntakeField> child =
            makeField(QStringLiteral("surviving_child") + number + QStringLiteral(".full_name"),
                      QStringLiteral("Child ") + number, children.at(index), existing);
        if (child)
            child->apply = false;
        proposal.addField(child);
    }

    proposal.filename = deathCertificateFilename(registrationNumber, read("registrationDate"));
    proposal.folderName = QStringLiteral("Important Documents");
    return proposal;
}
