#include "intake/PassportIntake.h"

#include "intake/IdentityDocumentProposal.h"
#include "intake/IntakeChecks.h"
#include "intake/IntakeDates.h"
#include "intake/IntakeField.h"
#include "intake/MachineReadableZone.h"
#include "intake/RecordPatterns.h"
#include "intake/RecordSchema.h"

#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>
#include <QStringList>

#include <algorithm>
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

// Whether each word of `name` also stands in the page's printed text outside the zone, as a word
// of its own (a doubt mark after it allowed): no check digit vouches for the zone's names, and a
// letter misread there ("FATRWEATHER") is caught only by a second reading that agrees. With
// `misreadPrinted`, a printed word that is the zone's with letters recognition confuses in it
// ("CAKLEY" for "OAKLEY") agrees too: the zone's face is made to be read, the printed one often not.
bool printedAlso(const QString &documentText, const QString &name, bool misreadPrinted)
{
    static const QRegularExpression printedWord(QStringLiteral("(?<![\\w<])\\w+(?![\\w<])"));
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return !words.isEmpty() && std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
        // In the zone a name runs on from the issuing state's capitals or stands between "<" marks.
        const QRegularExpression printed(QStringLiteral("(?<![A-Z<])(?i:") + QRegularExpression::escape(word)
                                         + QStringLiteral(")\\x{FFFD}?(?![\\w<])"));
        if (printed.match(documentText).hasMatch())
            return true;
        if (!misreadPrinted)
            return false;
        for (QRegularExpressionMatchIterator it = printedWord.globalMatch(documentText); it.hasNext();) {
            if (MachineReadableZone::readAlike(it.next().captured(), word))
                return true;
        }
        return false;
    });
}

// A name's letters alone, in capitals and without accents: how the zone and a printed label are compared
// ("O'Brien" and "OBRIEN", "Zoë" and "ZOE", "Lefebvre-Martin" and "LEFEBVRE MARTIN" alike).
QString nameLetters(const QString &name)
{
    QString letters;
    for (const QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (c.isLetter())
            letters += c.toUpper();
    }
    return letters;
}

// A part of the machine-readable zone: with `checkedOnly`, only from a zone whose number and dates
// agree with their check digits (it is then preferred to the printed labels, and a printed name read
// with a letter confused names the zone's); otherwise from any zone, for when the labels are not
// read (a number only when its checks agree). A name only when the page prints it too (printedAlso()).
QJsonValue fromZone(const QString &documentText, QString MachineReadableZone::*part, bool checkedOnly)
{
    const std::optional<MachineReadableZone> zone = MachineReadableZone::find(documentText);
    if (!zone || (checkedOnly && !zone->checked()))
        return QJsonValue();
    const QString value = (*zone).*part;
    if (part != &MachineReadableZone::passportNumber && !printedAlso(documentText, value, checkedOnly))
        return QJsonValue();
    return QJsonValue(value);
}

// Whether a name a label gives may be offered beside a zone whose check digits agree and whose names
// were read whole and without doubt: when it is the zone's name, letter for letter, or begins with it
// where the zone's line is too short for the whole of the names, or is a letter away from it. A name
// that differs otherwise is another name or a misreading beyond a letter, and which of the two is
// right no check digit tells.
bool zoneAllowsName(const QJsonValue &value, const QString &documentText, QString MachineReadableZone::*part)
{
    // The names the zone's first line holds beside its type and issuing state.
    constexpr qsizetype kNamesRoom = 39;
    const std::optional<MachineReadableZone> zone = MachineReadableZone::find(documentText);
    if (!zone || !zone->checked() || !zone->namesSure || ((*zone).*part).isEmpty())
        return true;
    const QString read = nameLetters(value.toString());
    const QString zoneName = nameLetters((*zone).*part);
    const bool full = zone->surname.size() + zone->givenNames.size() + 2 >= kNamesRoom - 2;
    if (read == zoneName || (full && read.startsWith(zoneName)))
        return true;
    // One letter apart, either may be the misread one ("FATRWEATHER" in the zone): the print stands.
    if (read.size() != zoneName.size())
        return false;
    qsizetype apart = 0;
    for (qsizetype index = 0; index < read.size(); ++index)
        apart += read.at(index) != zoneName.at(index) ? 1 : 0;
    return apart <= 1;
}

QJsonValue zoneDate(const QString &documentText, std::optional<QDate> MachineReadableZone::*part)
{
    const std::optional<MachineReadableZone> zone = MachineReadableZone::find(documentText);
    if (!zone || !((*zone).*part))
        return QJsonValue();
    return QJsonValue(((*zone).*part)->toString(Qt::ISODate));
}

// Whether the number or date read for `field` may be offered beside the page's machine-readable
// zone, if it has one (MachineReadableZone::allowsNumber(), allowsDate()).
bool zoneAllows(const QJsonValue &value, const QString &documentText, MachineReadableZone::Field field)
{
    const std::optional<MachineReadableZone> zone = MachineReadableZone::find(documentText);
    if (!zone)
        return true;
    if (field == MachineReadableZone::Field::passportNumber)
        return zone->allowsNumber(value.toString());
    const std::optional<QDate> date = parseIntakeDate(value.toString());
    return date && zone->allowsDate(field, *date);
}

RecordPatterns passportPatterns()
{
    using P = RecordPatterns;
    using Zone = MachineReadableZone;
    P reading;
    reading
        .computed(QStringLiteral("surname"), [](const QString &text) { return fromZone(text, &Zone::surname, true); })
        .text(QStringLiteral("surname"),
              {P::labelled({QStringLiteral("Surname"), QStringLiteral("Family name"), QStringLiteral("Last name"),
                            QStringLiteral("Nom"), QStringLiteral("Apellidos"), QStringLiteral("Family names"),
                            QStringLiteral("Surname of holder"), QStringLiteral("Holder's surname"),
                            QStringLiteral("Nom de famille")})})
        .vetted(
            QStringLiteral("surname"),
            [](const QJsonValue &value, const QString &text) { return zoneAllowsName(value, text, &Zone::surname); })
        .computed(QStringLiteral("surname"), [](const QString &text) { return fromZone(text, &Zone::surname, false); })
        .computed(QStringLiteral("givenNames"),
                  [](const QString &text) { return fromZone(text, &Zone::givenNames, true); })
        .text(QStringLiteral("givenNames"),
              {P::labelled({QStringLiteral("Given names"), QStringLiteral("Given name"), QStringLiteral("First names"),
                            QStringLiteral("Forenames"), QStringLiteral("Pr\u00e9noms"), QStringLiteral("Nombres"),
                            QStringLiteral("First name"), QStringLiteral("Other names"),
                            QStringLiteral("Christian names"), QStringLiteral("Forename"),
                            QStringLiteral("Holder's given names"), QStringLiteral("First and middle names")})})
        .vetted(
            QStringLiteral("givenNames"),
            [](const QJsonValue &value, const QString &text) { return zoneAllowsName(value, text, &Zone::givenNames); })
        .computed(QStringLiteral("givenNames"),
                  [](const QString &text) { return fromZone(text, &Zone::givenNames, false); })
        .computed(QStringLiteral("passportNumber"),
                  [](const QString &text) { return fromZone(text, &Zone::passportNumber, false); })
        .text(
            QStringLiteral("passportNumber"),
            {P::labelled(
                {QStringLiteral("Passport No."), QStringLiteral("Passport No"), QStringLiteral("Passport number"),
                 QStringLiteral("Document No"), QStringLiteral("Document No."), QStringLiteral("Document number"),
                 QStringLiteral("No. du passeport"), QStringLiteral("No."), QStringLiteral("Passport #"),
                 QStringLiteral("Passport no"), QStringLiteral("Passport Nº"), QStringLiteral("Travel document number"),
                 QStringLiteral("Travel document No."), QStringLiteral("Doc. No."), QStringLiteral("Document #")},
                // A passport number's shape: a letter or two and seven digits, or eight or
                // nine digits; a number that lost a letter is none, and one run on by the zone's
                // filler is the zone's, unchecked.
                QStringLiteral("(?:[A-Z]{1,2}\\d{7}|\\d{8,9})(?![A-Z0-9<])"))})
        .vetted(QStringLiteral("passportNumber"),
                [](const QJsonValue &value, const QString &text) {
                    return zoneAllows(value, text, Zone::Field::passportNumber);
                })
        .computed(QStringLiteral("expiryDate"), [](const QString &text) { return zoneDate(text, &Zone::dateOfExpiry); })
        .text(QStringLiteral("expiryDate"),
              {P::labelled(
                  {QStringLiteral("Date of expiry"), QStringLiteral("Expiry date"), QStringLiteral("Expiry"),
                   QStringLiteral("Expires"), QStringLiteral("Date of expiration"), QStringLiteral("Valid until"),
                   QStringLiteral("Date d'expiration"), QStringLiteral("Valid to"), QStringLiteral("Expiration date"),
                   QStringLiteral("Date of expiry of passport"), QStringLiteral("Expiry of passport"),
                   QStringLiteral("Passport expires"), QStringLiteral("Valid till"), QStringLiteral("Valid through"),
                   QStringLiteral("Expiration"), QStringLiteral("Expires on"), QStringLiteral("Fecha de caducidad")})})
        .vetted(QStringLiteral("expiryDate"),
                [](const QJsonValue &value, const QString &text) {
                    return zoneAllows(value, text, Zone::Field::dateOfExpiry);
                })
        .computed(QStringLiteral("dateOfBirth"), [](const QString &text) { return zoneDate(text, &Zone::dateOfBirth); })
        .text(QStringLiteral("dateOfBirth"),
              {P::labelled({QStringLiteral("Date of birth"), QStringLiteral("Birth date"), QStringLiteral("Born"),
                            QStringLiteral("DOB"), QStringLiteral("D.O.B."), QStringLiteral("Date de naissance"),
                            QStringLiteral("Born on"), QStringLiteral("Birthdate"),
                            QStringLiteral("Fecha de nacimiento"), QStringLiteral("Holder's date of birth")})})
        .vetted(QStringLiteral("dateOfBirth"), [](const QJsonValue &value, const QString &text) {
            return zoneAllows(value, text, Zone::Field::dateOfBirth);
        });
    // What its documents print beside the details not read here.
    reading.printedLabels({QStringLiteral("Type"), QStringLiteral("Document type"), QStringLiteral("Country code"),
                           QStringLiteral("Issuing state"), QStringLiteral("Nationality"),
                           QStringLiteral("Citizenship"), QStringLiteral("Place of birth"),
                           QStringLiteral("Birthplace"), QStringLiteral("Sex"), QStringLiteral("Date of issue"),
                           QStringLiteral("Issue date"), QStringLiteral("Issued"), QStringLiteral("Authority"),
                           QStringLiteral("Issuing authority"), QStringLiteral("Issuing office"),
                           QStringLiteral("Holder's signature")});
    // The same labels as other passport offices word them: a head term and its qualifier.
    reading.concepts({
        {QStringLiteral("Passport No."),
         {QStringLiteral("passport document travel"), QStringLiteral("number no num")},
         QStringLiteral("of the"),
         QStringLiteral("type code issue issued authority")},
        {QStringLiteral("Date of expiry"),
         {QStringLiteral("expiry expires expiration valid")},
         QStringLiteral("date to until till through thru on of passport"),
         QStringLiteral("issue issued birth")},
    });
    reading.concepts(IdentityDocumentProposal::holderLabelConcepts());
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
    IdentityDocumentProposal proposal(DocumentKind::passport, record, existing);
    proposal.addHolder(clock);
    const std::optional<QString> passportNumber = proposal.read("passportNumber");
    const std::optional<QString> expiryDate = proposal.readExpiry(clock);
    const std::optional<QString> expiryWarning = IntakeChecks::expiryWarning(expiryDate, clock);
    const QString passport = QStringLiteral("Australian Passport");
    if (existing.value(QStringLiteral("aml.primary_id_type")).isEmpty()) {
        proposal.add("aml.primary_id_type", "ID Type", passport);
        proposal.add("aml.primary_id_number", "Passport Number", passportNumber);
        proposal.add("aml.primary_id_expiry", "Passport Expiry", intakeISODate(expiryDate), expiryWarning);
    } else {
        proposal.add("aml.secondary_id_type", "Secondary ID Type", passport);
        proposal.add("aml.secondary_id_number", "Passport Number", passportNumber, expiryWarning);
    }
    return proposal.filedAs(QStringLiteral("Passport"));
}
