#include "intake/DeathCertificateIntake.h"

#include "intake/DeathCertificateFilename.h"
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

#include <algorithm>
#include <initializer_list>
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
    QStringList printed;
};

const QList<MaritalStatus> &maritalStatuses()
{
    static const QList<MaritalStatus> statuses{
        {QStringLiteral("neverMarried"),
         QStringLiteral("Never Married"),
         {QStringLiteral("Never married"), QStringLiteral("Never been married")}},
        {kMarried, QStringLiteral("Married"), {QStringLiteral("Married")}},
        {QStringLiteral("widowed"),
         QStringLiteral("Widowed"),
         {QStringLiteral("Widowed"), QStringLiteral("Widow"), QStringLiteral("Widower")}},
        {QStringLiteral("divorced"), QStringLiteral("Divorced"), {QStringLiteral("Divorced")}},
        {QStringLiteral("deFacto"),
         QStringLiteral("De Facto"),
         {QStringLiteral("De facto"), QStringLiteral("Defacto"), QStringLiteral("De facto relationship")}},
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

// A registration numbered within its year: "1028453/2025".
QString registrationOfItsYear()
{
    return QStringLiteral("\\d{4,}[ \\t]*/[ \\t]*(?:19|20)\\d\\d\\b");
}

// The registration number of what was read after its label: as read, or, where that is no number
// by itself, the number of its year it holds, the year after it or before it ("WA 8820417/2024
// District: Perth", "NSW 2024/018829": a state's letters before it and the district beside it on its
// line). Other letters set apart before the number may be the register's own, part of the number
// or not: the reader does not guess, and the value as read is held back.
std::optional<QString> registrationNumberOf(const std::optional<QString> &printed)
{
    if (!printed)
        return std::nullopt;
    const QString repaired = repairedDigits(*printed);
    if (!IntakeChecks::registrationNumberWarning(repaired))
        return repaired;
    static const QRegularExpression ofItsYear(QStringLiteral("(?<![\\w/])(?:(?<letters>[A-Za-z]+)[ \\t]+)?(?<number>")
                                              + registrationOfItsYear()
                                              + QStringLiteral("|(?:19|20)\\d\\d[ \\t]*/[ \\t]*\\d{4,}\\b)(?!/)"));
    static const QStringList states{QStringLiteral("NSW"), QStringLiteral("VIC"), QStringLiteral("QLD"),
                                    QStringLiteral("SA"),  QStringLiteral("WA"),  QStringLiteral("TAS"),
                                    QStringLiteral("ACT"), QStringLiteral("NT")};
    const QRegularExpressionMatch match = ofItsYear.match(repaired);
    if (!match.hasMatch())
        return repaired;
    const QString letters = match.captured(QStringLiteral("letters"));
    if (!letters.isEmpty() && !states.contains(letters, Qt::CaseInsensitive))
        return repaired;
    return match.captured(QStringLiteral("number"));
}

// The wordings a field's label is printed with. Registries, hospitals and funeral directors word
// each in their own way: the deceased's details with or without "of deceased", dates as "Date of
// ..." or "When ...", numbers as "No." or "number".
QStringList wordings(std::initializer_list<const char *> printed)
{
    QStringList list;
    for (const char *label : printed)
        list.append(QString::fromUtf8(label));
    return list;
}

// The start of the informant's particulars in `documentText`, if it has them: a block headed
// "Informant", "Particulars of informant", "Informant's details".
std::optional<qsizetype> informantStart(const QString &documentText)
{
    static const QRegularExpression informant(
        QStringLiteral("^[ \\t]*(?:\\d{1,2}[.)]?[ \\t]+)?(?:(?:particulars|details)[ \\t]+of[ \\t]+(?:the[ \\t]+)?)?"
                       "informant(?:'s)?\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    const QRegularExpressionMatch heading = informant.match(documentText);
    return heading.hasMatch() ? std::optional<qsizetype>(heading.capturedStart(0)) : std::nullopt;
}

// Whether `value` stands in `documentText` only in or after the informant's particulars: the
// informant's own occupation, which registries print after the deceased's particulars, is never the
// deceased's, nor the informant's name.
bool onlyAfterInformant(const QString &value, const QString &documentText)
{
    const std::optional<qsizetype> heading = informantStart(documentText);
    if (!heading || value.trimmed().isEmpty())
        return false;
    const qsizetype first = documentText.indexOf(value.trimmed(), 0, Qt::CaseInsensitive);
    return first >= *heading;
}

// `documentText` up to the informant's particulars: the deceased's.
QString beforeInformant(const QString &documentText)
{
    const std::optional<qsizetype> heading = informantStart(documentText);
    return heading ? documentText.first(*heading) : documentText;
}

// Most words a line carrying a value on from the line above holds ("Park" under "Flinders Medical
// Centre, Bedford", a family name under the given names).
constexpr qsizetype kLongestRunOn = 3;

// Whether the line under `value`, where it ends a line of `documentText`, may carry it on: a few
// words alone, with no figure and no ":", that neither are nor start with one of `labels`, nor marks
// and specks; a remark in brackets (but for `remarkApart`, a spouse's "(nee Markou)" being no part of
// the name), words that start in the middle of a phrase ("for Women"), or words of a name or a place,
// each capitalised but the words joining them ("Park", "ASHCOMBE", "Spirit of Hope"). A line of words in
// small letters after a capitalised first is a caption (a label's translation under it: "Lieu du
// décès"), not the value's. The reader cannot tell a run-on line from a heading printed under the
// value, nor is the value whole without it.
bool overRunOn(const QString &value, const QString &documentText, const QStringList &labels, bool remarkApart)
{
    const QString read = value.trimmed();
    if (read.isEmpty())
        return false;
    for (qsizetype at = documentText.indexOf(read); at >= 0; at = documentText.indexOf(read, at + 1)) {
        const qsizetype end = at + read.size();
        if (end >= documentText.size() || documentText.at(end) != QLatin1Char('\n'))
            continue;
        qsizetype lineEnd = documentText.indexOf(QLatin1Char('\n'), end + 1);
        if (lineEnd == -1)
            lineEnd = documentText.size();
        const QString next = documentText.sliced(end + 1, lineEnd - end - 1).trimmed();
        static const QRegularExpression apart(QStringLiteral("\\s+"));
        // A label, or a pair without its ":" ("Given names Jane Mary").
        const auto label = [key = RecordPatterns::labelKey(next)](const QString &known) {
            const QString printed = RecordPatterns::labelKey(known);
            return key.startsWith(printed) && (key.size() == printed.size() || key.at(printed.size()).isSpace());
        };
        const QStringList words = next.split(apart, Qt::SkipEmptyParts);
        static const QStringList joining{QStringLiteral("of"), QStringLiteral("and"), QStringLiteral("the"),
                                         QStringLiteral("at"), QStringLiteral("on"),  QStringLiteral("in")};
        const bool remark = next.startsWith(QLatin1Char('('));
        const bool named = !words.isEmpty()
            && (words.front().front().isLower() || std::all_of(words.cbegin(), words.cend(), [](const QString &word) {
                    return !word.front().isLower() || joining.contains(word);
                }));
        const auto letters = std::count_if(next.cbegin(), next.cend(), [](QChar c) { return c.isLetter(); });
        return letters >= 2 && (remark ? !remarkApart : named) && words.size() <= kLongestRunOn
            && std::none_of(next.cbegin(), next.cend(), [](QChar c) { return c.isDigit() || c == QLatin1Char(':'); })
            && std::none_of(labels.cbegin(), labels.cend(), label);
    }
    return false;
}

RecordPatterns deathCertificatePatterns()
{
    using P = RecordPatterns;
    const QStringList deathDate = wordings(
        {"Date of death", "Died on", "Date of decease", "When died", "Death date", "Date died", "Died", "Date deceased",
         "Deceased on", "Date of passing", "Date death occurred", "When death occurred", "Date of demise",
         "Date of death of deceased", "Deceased's date of death", "Death occurred on", "Date on which death occurred"});
    // What follows a range's first day: a dash or a word joining it to the last, and that day.
    const QString rangeOfDays = QStringLiteral(
        "(?![ \\t]*(?:[\\-\u2013\u2014]|to|and|or|until|till|&)[ \\t]*(?:\\d|[A-Za-z]{3,9}\\.?[ \\t]+\\d))");
    const QStringList deathPlace = wordings(
        {"Place of death", "Where died", "Place where death occurred", "Place where died", "Place of decease",
         "Death place", "Location of death", "Place died", "Where death occurred", "Place of death of deceased",
         "Died at", "Address where died", "Address where death occurred", "Hospital or address where died"});
    // A place that ends its line with a comma runs on over the next ("Royal Adelaide Hospital, North
    // Terrace," and "Adelaide" under it): its first line alone is not all of it, and is not taken. The
    // next line carries it on unless it holds a label of its own.
    const QString runsOn = QStringLiteral("[^\\n]*,[ \\t]*\\n[ \\t]*[^\\n:]*[^\\s:,](?=[ \\t]*$)");
    const QStringList birthDate =
        wordings({"Date of birth", "Birth date", "Born", "DOB", "D.O.B.", "Born on", "Date born", "Birthdate",
                  "Date of birth of deceased", "Deceased's date of birth"});
    const QStringList residence = wordings({"Usual residence",
                                            "Late of",
                                            "Usual address",
                                            "Residential address",
                                            "Usual place of residence",
                                            "Last known address",
                                            "Address",
                                            "Place of residence",
                                            "Residence",
                                            "Usual residential address",
                                            "Last residential address",
                                            "Last address",
                                            "Home address",
                                            "Address of deceased",
                                            "Deceased's address",
                                            "Usual residence of deceased",
                                            "Permanent address",
                                            "Residential address of deceased",
                                            "Domicile",
                                            "Address at time of death",
                                            "Usual home address",
                                            "Last usual residence",
                                            "Residential address at death",
                                            "Permanent residence"});
    const QStringList givenNames =
        wordings({"Given names", "Given name", "First name", "First names", "Forenames", "Forename",
                  "Christian or given names", "Christian names", "Given names of deceased", "Deceased's given names",
                  "First and middle names", "First and other names", "Given name(s) of deceased"});
    QList<P::Choice> maritalChoices;
    for (const MaritalStatus &status : maritalStatuses())
        maritalChoices.append({status.rawValue, status.printed});
    // A child's line: the name, then perhaps the child's age.
    const QRegularExpression childLine(QStringLiteral("^[ \\t]*(?<value>[^\\d\\s:][^\\d:]*?)(?:[ \\t]+\\d+"
                                                      "(?:[ \\t]+years?)?)?[ \\t]*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression childrenHeading(QStringLiteral("^[ \\t]*Children\\s+of\\s+the\\s+deceased"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::MultilineOption);
    // A registration is numbered within its year ("1028453/2025"): a label that may head another
    // number (a certificate's own serial) is taken only with a value of that shape.
    const QString numberOfItsYear = registrationOfItsYear();
    const QRegularExpression occupation = P::labelled(wordings(
        {"Usual occupation", "Occupation", "Occupation of deceased", "Usual occupation during working life",
         "Deceased's occupation", "Usual occupation of deceased", "Occupation during working life", "Main occupation",
         "Last occupation", "Former occupation", "Occupation or profession", "Profession or occupation", "Profession",
         "Occupation at death", "Usual occupation at death", "Trade or profession"}));
    P reading;
    reading
        .text(QStringLiteral("fullName"),
              {P::labelled(wordings({"Full name",
                                     "Name of deceased",
                                     "Deceased's full name",
                                     "Full name of deceased",
                                     "Name of the deceased",
                                     "Deceased's name",
                                     "Name in full",
                                     "Full name at death",
                                     "Deceased person",
                                     "Name of deceased person",
                                     "Deceased name",
                                     "Full name of the deceased person",
                                     "Names of deceased",
                                     "Name at death",
                                     "Full names",
                                     "Full name of person",
                                     "Person's full name",
                                     "Name",
                                     "Name of person who died",
                                     "Person who died",
                                     "Name of the person who died",
                                     "Deceased's full legal name",
                                     "Full legal name",
                                     "Name and surname",
                                     "Name and surname of deceased",
                                     "Christian name and surname"}))})
        .text(QStringLiteral("firstName"), {P::labelled(givenNames, QStringLiteral("\\S+"))})
        .text(QStringLiteral("familyName"),
              {P::labelled(
                  wordings({"Family name", "Surname", "Last name", "Surname of deceased", "Family name of deceased",
                            "Deceased's surname", "Deceased's family name", "Surname at death", "Family name at death",
                            "Last name of deceased", "Surname or family name", "Family name or surname"}))})
        .text(QStringLiteral("givenNames"), {P::labelled(givenNames)})
        .text(QStringLiteral("occupation"), {occupation})
        // The informant's occupation printed under the same label after the deceased's: the one before
        // the informant's particulars is the deceased's.
        .computed(QStringLiteral("occupation"),
                  [deceased = P().text(QStringLiteral("occupation"), {occupation})](const QString &text) {
                      return deceased.read(beforeInformant(text)).value(QStringLiteral("occupation"));
                  })
        .vetted(
            QStringLiteral("occupation"),
            [](const QJsonValue &value, const QString &text) { return !onlyAfterInformant(value.toString(), text); })
        .text(QStringLiteral("age"),
              {P::labelled(wordings({"Age at death", "Age last birthday", "Age (years)", "Age", "Age in years",
                                     "Age at date of death", "Age of deceased", "Age when died", "Deceased's age",
                                     "Age at time of death"}),
                           QStringLiteral("\\d{1,3}\\b[^\\n]*"))})
        .oneOf(QStringLiteral("sex"),
               {P::labelled(wordings({"Sex", "Gender", "Sex of deceased", "Gender of deceased"}))},
               {{kMale, {QStringLiteral("Male"), QStringLiteral("M")}},
                {kFemale, {QStringLiteral("Female"), QStringLiteral("F")}}})
        // A date that leads its value is the date, whatever follows it ("Died: 3 March 2025 at Example
        // Hospital", "Born: 1 May 1940, Dubbo"), unless it starts a range of days ("2 June 2024 - 5 June
        // 2024", "2 June 2024 or 3 June 2024"): a death known only so near has no date of its own, and
        // a range's first day is not it.
        .text(QStringLiteral("dateOfDeath"),
              {P::labelled(deathDate, intakeDatePattern() + rangeOfDays), P::labelled(deathDate),
               // "Date and place of death: 3 March 2025, Royal North Shore Hospital": the date that
               // leads the value.
               P::labelled(wordings({"Date and place of death", "When and where died", "Date and place of decease"}),
                           intakeDatePattern() + rangeOfDays)})
        .text(QStringLiteral("dateOfBirth"),
              {P::labelled(birthDate, intakeDatePattern()), P::labelled(birthDate),
               P::labelled(wordings({"Date and place of birth", "When and where born"}), intakeDatePattern())})
        .text(QStringLiteral("placeOfDeath"),
              {P::labelled(deathPlace, runsOn), P::labelled(deathPlace, QStringLiteral("[^\\n]*[^,\\s](?=[ \\t]*$)"))})
        .addressParts(residence)
        .vetted(QStringLiteral("streetAddress"),
                [](const QJsonValue &value, const QString &text) {
                    return IntakeChecks::streetNumberAgrees(value.toString(), text);
                })
        .oneOf(
            QStringLiteral("maritalStatus"),
            {P::labelled(wordings({"Marital status", "Conjugal status", "Relationship status",
                                   "Marital status at death", "Civil status", "Marital state",
                                   "Marital status of deceased", "Conjugal state", "Marital or relationship status",
                                   "Relationship status at death", "Marital status at time of death", "Civil state"}))},
            maritalChoices)
        .text(QStringLiteral("spouseName"),
              {P::labelled(wordings({"Name of spouse",
                                     "Spouse's name",
                                     "Name of spouse or partner",
                                     "Surviving spouse",
                                     "Spouse or partner",
                                     "Spouse",
                                     "Spouse's full name",
                                     "Name of surviving spouse",
                                     "Surviving spouse or partner",
                                     "Name of partner",
                                     "Partner's name",
                                     "Spouse/partner",
                                     "Name of husband or wife",
                                     "Husband or wife",
                                     "Spouse name",
                                     "Name of last spouse",
                                     "Married to",
                                     "Full name of spouse",
                                     "Spouse or de facto partner",
                                     "Name of spouse or de facto partner",
                                     "Husband or wife's name",
                                     "Name of widow or widower",
                                     "Surviving spouse name",
                                     "Last spouse",
                                     "Spouse's or partner's name"}))})
        .block(QStringLiteral("childrenNames"), childrenHeading, childLine)
        .text(QStringLiteral("registrationNumber"),
              {P::labelled(
                   wordings({"Registration number", "Registration No", "Reg. No", "Reg No", "Reg number",
                             "Registration no", "Reg. number", "Registration No.", "Reg. No.", "Registration #",
                             "Reg #", "Death registration number", "Death registration No.", "Registration reference",
                             "Registration ref", "Register number", "Register No.", "Entry number", "Entry No."})),
               P::labelled(wordings({"Certificate number", "Certificate No.", "Certificate No"}), numberOfItsYear)})
        .text(QStringLiteral("registrationDate"),
              {P::labelled(wordings({"Registration date", "Date of registration", "Registered on", "Date registered",
                                     "When registered", "Date of entry"}))});
    // What its documents print beside the details not read here.
    reading.printedLabels(wordings({"Place of birth",
                                    "Cause of death",
                                    "Informant",
                                    "Place of burial",
                                    "Place of burial or cremation",
                                    "Funeral director",
                                    "Relationship to deceased",
                                    "Causes of death",
                                    "Duration of last illness",
                                    "Medical practitioner",
                                    "Certifying medical practitioner",
                                    "Name of informant",
                                    "Father's name",
                                    "Mother's name",
                                    "Name of father",
                                    "Name of mother",
                                    "Place of marriage",
                                    "Age at marriage",
                                    "Informant's address",
                                    "Place of disposal",
                                    "Date of disposal",
                                    "Period of residence in Australia",
                                    "Date of marriage",
                                    "Country of birth",
                                    "Father",
                                    "Mother",
                                    "Children"}));
    // The same labels as other registries word them: a head term and its qualifier.
    reading.concepts({
        {QStringLiteral("Date of death"),
         {QStringLiteral("date when day"), QStringLiteral("death died deceased decease passing demise")},
         QStringLiteral("of on occurred occurrence deceased's"),
         QStringLiteral("birth born registration registered place where location cause burial cremation marriage age "
                        "spouse partner husband wife father mother child children informant")},
        {QStringLiteral("Place of death"),
         {QStringLiteral("place where location address hospital"), QStringLiteral("death died deceased decease")},
         QStringLiteral("of occurred at deceased's"),
         QStringLiteral(
             "date when day birth born registration cause burial cremation spouse partner husband wife father "
             "mother child children informant")},
        {QStringLiteral("Date of birth"),
         {QStringLiteral("date day"), QStringLiteral("birth born")},
         QStringLiteral("of deceased's deceased"),
         QStringLiteral("death died place where registration marriage spouse partner husband wife father mother child "
                        "children informant")},
        {QStringLiteral("Family name"),
         {QStringLiteral("surname family last")},
         QStringLiteral("name names of deceased's deceased at death"),
         QStringLiteral(
             "given first forename forenames christian spouse partner father mother informant maiden birth")},
        {QStringLiteral("Given names"),
         {QStringLiteral("given first forename forenames christian")},
         QStringLiteral("name names other middle of deceased's deceased"),
         QStringLiteral("surname family last spouse partner father mother informant")},
        {QStringLiteral("Usual residence"),
         {QStringLiteral("residence address residential domicile abode")},
         QStringLiteral("usual last permanent place of deceased's deceased known at time home"),
         QStringLiteral("died informant spouse funeral postal email hospital business")},
        {QStringLiteral("Marital status"),
         {QStringLiteral("marital conjugal civil relationship"), QStringLiteral("status state")},
         QStringLiteral("at death of deceased's deceased"),
         QStringLiteral("spouse partner to")},
        {QStringLiteral("Usual occupation"),
         {QStringLiteral("occupation profession job trade")},
         QStringLiteral("usual main last former of deceased's deceased during working life at death"),
         QStringLiteral("informant spouse partner father mother")},
        {QStringLiteral("Name of spouse"),
         {QStringLiteral("spouse partner husband wife widow widower")},
         QStringLiteral("name names of surviving last full de facto or deceased's"),
         QStringLiteral("occupation age birth date address residence marital status relationship")},
        {QStringLiteral("Registration number"),
         {QStringLiteral("registration registered register reg entry"), QStringLiteral("number no num reference ref")},
         QStringLiteral("of death"),
         QStringLiteral("date when")},
        {QStringLiteral("Date of registration"),
         {QStringLiteral("registration registered register reg"), QStringLiteral("date when day")},
         QStringLiteral("of death on"),
         QStringLiteral("number no num reference ref")},
    });
    // The informant's address, name or heading is never the deceased's: an address part is the one read
    // before the informant's particulars, and a name or the spouse's none first printed among them.
    const P deceasedAddress = P().addressParts(residence);
    for (const char *property : {"streetAddress", "suburb", "state", "postcode"}) {
        reading.vetted(
            QString::fromLatin1(property), [deceasedAddress, property](const QJsonValue &value, const QString &text) {
                return deceasedAddress.read(beforeInformant(text)).value(QString::fromLatin1(property)) == value;
            });
    }
    for (const char *property : {"fullName", "spouseName"}) {
        reading.vetted(QString::fromLatin1(property), [](const QJsonValue &value, const QString &text) {
            return !onlyAfterInformant(value.toString(), text);
        });
    }
    // A name, an occupation or a place set over two lines of its box may leave its last words on the
    // next line (the family name under the given names); the first line alone is not all of it.
    for (const char *property : {"fullName", "givenNames", "familyName", "occupation", "placeOfDeath", "spouseName"}) {
        const bool remarkApart = QLatin1String(property) == QLatin1String("spouseName");
        reading.vetted(QString::fromLatin1(property),
                       [labels = reading.labels(), remarkApart](const QJsonValue &value, const QString &text) {
                           return !overRunOn(value.toString(), text, labels, remarkApart);
                       });
    }
    return reading;
}

// A full name printed family name first, in capitals, and a comma ("CITIZEN, Jane Mary"), as the
// name is said: "Jane Mary CITIZEN". A name printed otherwise is left as printed.
std::optional<QString> givenNamesFirst(const std::optional<QString> &name)
{
    static const QRegularExpression familyFirst(
        QStringLiteral("^\\s*(?<family>\\p{Lu}[\\p{Lu}'\\-]+(?:[ \\t]+\\p{Lu}[\\p{Lu}'\\-]+)*)[ \\t]*,[ \\t]*"
                       "(?<given>\\p{Lu}[^,\\d]*\\p{Ll}[^,\\d]*?)\\s*$"));
    if (!name)
        return name;
    const QRegularExpressionMatch match = familyFirst.match(*name);
    if (!match.hasMatch())
        return name;
    return match.captured(QStringLiteral("given")) + QLatin1Char(' ') + match.captured(QStringLiteral("family"));
}

// An age printed in years is proposed as its number ("81 years" is 81); one in other units ("3
// months") as printed.
std::optional<QString> inYears(const std::optional<QString> &age)
{
    static const QRegularExpression years(QStringLiteral("^\\s*(\\d{1,3})\\s*(?:years?|yrs?\\.?)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!age)
        return age;
    const QRegularExpressionMatch match = years.match(*age);
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : age;
}

// A value read over two lines, on one.
std::optional<QString> oneLine(const std::optional<QString> &value)
{
    return value ? std::optional<QString>(value->simplified()) : value;
}

// A spouse's name without the remark a registry prints after it: "(deceased)", "(dec'd)", the
// maiden name as "(nee Markou)" or "(formerly Smith)". Any other text in brackets is left as read.
std::optional<QString> withoutRemark(const std::optional<QString> &name)
{
    static const QRegularExpression remark(
        QStringLiteral("[ \\t]*\\((?:deceased|dec'?d\\.?|dec\\.|late|n[e\\x{00E9}]e[ \\t]+[^()]+|born[ \\t]+[^()]+|"
                       "formerly[ \\t]+[^()]+)\\)[ \\t]*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!name)
        return name;
    QString kept = *name;
    kept.remove(remark);
    return kept;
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
    const std::optional<QString> printedName = givenNamesFirst(read("fullName"));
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
    const std::optional<QString> age = inYears(read("age"));
    const std::optional<QString> sex = read("sex");
    const std::optional<QString> dateOfDeath = read("dateOfDeath");
    const std::optional<QString> dateOfBirth = read("dateOfBirth");
    const std::optional<QString> maritalStatus = read("maritalStatus");
    const std::optional<QString> registrationNumber = registrationNumberOf(read("registrationNumber"));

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
    const std::optional<QString> datesProblem = IntakeChecks::deathAfterBirthWarning(dateOfBirth, dateOfDeath);
    add("deceased.date_of_death", "Date of Death", intakeISODate(dateOfDeath), datesProblem);
    add("deceased.date_of_birth", "Date of Birth", intakeISODate(dateOfBirth), datesProblem);
    add("deceased.month_of_death", "Month of Death", intakeMonthYear(dateOfDeath), datesProblem);
    add("deceased.place_of_death", "Place of Death", oneLine(read("placeOfDeath")));
    add("deceased.street_address", "Street Address", read("streetAddress"));
    add("deceased.suburb", "Suburb", read("suburb"));
    add("deceased.state", "State", read("state"));
    add("deceased.postcode", "Postcode", read("postcode"));
    add("deceased.marital_status", "Marital Status", maritalDisplayText(maritalStatus));
    const std::optional<QString> spouseName = withoutRemark(read("spouseName"));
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
