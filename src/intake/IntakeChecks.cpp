#include "intake/IntakeChecks.h"

#include "foundation/text/TextTrimming.h"
#include "intake/DeathCertificateFilename.h"
#include "intake/GraphemeText.h"
#include "intake/IntakeDates.h"
#include "intake/LabelSpelling.h"
#include "intake/RecordPatterns.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace {

bool allDigits(const QString &text)
{
    const QStringList clusters = GraphemeText::clusters(text);
    return std::all_of(clusters.cbegin(), clusters.cend(),
                       [](const QString &cluster) { return GraphemeText::isDigit(cluster); });
}

// Whole years from `from` to `to` (negative when `to` comes first).
int wholeYearsBetween(const QDate &from, const QDate &to)
{
    if (to < from)
        return -wholeYearsBetween(to, from);
    int years = to.year() - from.year();
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
        --years;
    return years;
}

// Whether `value` is made only of the words labels are made of, two of them at least ("ACCOUNT
// HOLDER", "Statement issued"): the heading of the next column or pair, not a value.
bool onlyLabelWords(const QString &value, const QSet<QString> &labelKeys)
{
    const QStringList words = RecordPatterns::labelWords(value);
    if (words.size() < 2)
        return false;
    QSet<QString> vocabulary;
    for (const QString &key : labelKeys) {
        for (const QString &word : RecordPatterns::labelWords(key))
            vocabulary.insert(word);
    }
    return std::all_of(words.cbegin(), words.cend(),
                       [&vocabulary](const QString &word) { return vocabulary.contains(word); });
}

// Whether `value` holds a second "label: value" pair ("Policy No.: LF5245430"): a word and a colon
// with more text after it, so that the value was taken from across another label.
bool holdsAnotherPair(const QString &value)
{
    static const QRegularExpression pair(QStringLiteral("[\\p{L}.)][ \\t]*:[ \\t]*\\S"));
    return pair.match(value).hasMatch();
}

// The words of a form's labels that are never a word of a person's name, as labelWords() folds them:
// a name holding one was read together with a label.
const QSet<QString> &wordsNoNameHolds()
{
    static const QSet<QString> words = [] {
        QSet<QString> made;
        for (const char *word :
             {"name",      "names",     "surname",      "given",      "family",   "forenames",    "date",
              "birth",     "death",     "died",         "place",      "address",  "occupation",   "status",
              "marital",   "residence", "usual",        "sex",        "gender",   "age",          "number",
              "deceased",  "spouse",    "registration", "registered", "occurred", "passport",     "licence",
              "policy",    "account",   "holder",       "expiry",     "issued",   "relationship", "nationality",
              "signature", "witness",   "executor",     "executors",  "solicitor"}) {
            for (const QString &folded : RecordPatterns::labelWords(QString::fromLatin1(word)))
                made.insert(folded);
        }
        return made;
    }();
    return words;
}

// Whether a person's name as read is whole: it holds no label word, and a full name has two words
// at least, its last more than a letter ("Lorraine William O" lost what followed an apostrophe;
// "McAllister" alone is no full name).
bool wholePersonName(const QString &key, const QString &value)
{
    const QStringList folded = RecordPatterns::labelWords(value);
    if (std::any_of(folded.cbegin(), folded.cend(),
                    [](const QString &word) { return wordsNoNameHolds().contains(word); }))
        return false;
    if (!key.endsWith(QLatin1String(".full_name")) && !key.endsWith(QLatin1String(".full_names"))
        && !key.endsWith(QLatin1String(".spouse_name")))
        return true;
    static const QRegularExpression apart(QStringLiteral("[\\s,]+"));
    const QStringList words = value.split(apart, Qt::SkipEmptyParts);
    const qsizetype lastLetters = words.isEmpty()
        ? 0
        : std::count_if(words.back().cbegin(), words.back().cend(), [](QChar c) { return c.isLetter(); });
    return words.size() >= 2 && lastLetters >= 2;
}

// The words that name what a kind of insurance covers.
const QString &coverWords()
{
    static const QString words =
        QStringLiteral("life|home|contents|building|buildings|motor|vehicle|car|travel|income|protection|"
                       "TPD|disability|trauma|landlord|health|pet|business|liability|funeral|accident|boat|"
                       "caravan|strata|professional|indemnity|workers|compensation|mortgage|term|marine|cargo|"
                       "fire|property|cyber|farm|rural|crop|motorcycle|fleet|truck|renters|tenants|hospital|extras|"
                       "sickness|illness|salary|valuables|jewellery|bicycle|machinery|equipment|management");
    return words;
}

// Whether `value` names a kind of insurance cover by what it covers.
bool namesCover(const QString &value)
{
    static const QRegularExpression cover(QStringLiteral("\\b(?:") + coverWords() + QStringLiteral(")\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return cover.match(value).hasMatch();
}

// The years a printed date on these documents falls in: a year outside them was misread.
constexpr int kEarliestPrintedYear = 1880;
constexpr int kLatestPrintedYear = 2100;
// The oldest age a person is recorded with.
constexpr int kGreatestAge = 120;

} // namespace

namespace IntakeChecks {

std::optional<QString> bsbWarning(const std::optional<QString> &bsb)
{
    if (!bsb || bsb->isEmpty())
        return std::nullopt;
    const QStringList clusters = GraphemeText::clusters(*bsb);
    const auto digits = std::count_if(clusters.cbegin(), clusters.cend(),
                                      [](const QString &cluster) { return GraphemeText::isDigit(cluster); });
    const bool onlyDigitsAndSeparators = std::all_of(clusters.cbegin(), clusters.cend(), [](const QString &cluster) {
        return GraphemeText::isDigit(cluster) || cluster == QStringLiteral("-") || cluster == QStringLiteral(" ");
    });
    if (digits == 6 && onlyDigitsAndSeparators)
        return std::nullopt;
    return QStringLiteral("Doesn't look like a BSB — check the document");
}

std::optional<QString> firstNameWarning(const std::optional<QString> &fullName, const std::optional<QString> &firstName)
{
    if (!fullName || !firstName)
        return std::nullopt;
    const QString full = fullName->toLower();
    const QString first = firstName->toLower();
    if (full.isEmpty() || first.isEmpty() || full.contains(first))
        return std::nullopt;
    return QStringLiteral("First name doesn't appear in the full name");
}

std::optional<QString> nameWarning(const std::optional<QString> &name)
{
    if (!name || trimmedSpacesAndTabs(*name).isEmpty())
        return std::nullopt;
    const QStringList clusters = GraphemeText::clusters(*name);
    const auto letters = std::count_if(clusters.cbegin(), clusters.cend(),
                                       [](const QString &cluster) { return cluster.front().isLetter(); });
    if (letters >= 2)
        return std::nullopt;
    return QStringLiteral("Doesn't look like a name \u2014 check the document");
}

std::optional<QString> ageWarning(const std::optional<QString> &age, const std::optional<QString> &dateOfBirth,
                                  const std::optional<QString> &dateOfDeath)
{
    if (!age)
        return std::nullopt;
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString stated = trimmedSpacesAndTabs(*age).toString();
    if (!wholeNumber.match(stated).hasMatch())
        return std::nullopt;
    bool readable = false;
    const qlonglong years = stated.toLongLong(&readable);
    if (!readable)
        return std::nullopt;
    const std::optional<QDate> birth = parseIntakeDate(dateOfBirth);
    const std::optional<QDate> death = parseIntakeDate(dateOfDeath);
    if (!birth || !death)
        return std::nullopt;
    if (std::llabs(qlonglong(wholeYearsBetween(*birth, *death)) - years) < 2)
        return std::nullopt;
    return QStringLiteral("Age doesn't match the dates of birth and death");
}

std::optional<QString> deathAfterBirthWarning(const std::optional<QString> &dateOfBirth,
                                              const std::optional<QString> &dateOfDeath)
{
    const std::optional<QDate> birth = parseIntakeDate(dateOfBirth);
    const std::optional<QDate> death = parseIntakeDate(dateOfDeath);
    if (!birth || !death || *death >= *birth)
        return std::nullopt;
    return QStringLiteral("The date of death is before the date of birth \u2014 check both");
}

std::optional<QString> registrationNumberWarning(const std::optional<QString> &registrationNumber)
{
    if (!registrationNumber || trimmedSpacesAndTabs(*registrationNumber).isEmpty())
        return std::nullopt;
    const std::optional<RegistrationParts> parts = registrationParts(registrationNumber);
    // A register's letters may lead the number, set against it ("D192728/2025").
    static const QRegularExpression number(QStringLiteral("^[A-Z]{0,3}\\d{4,}$"));
    const bool plausible = parts && number.match(parts->number).hasMatch()
        && (!parts->year || (GraphemeText::count(*parts->year) == 4 && allDigits(*parts->year)));
    if (plausible)
        return std::nullopt;
    return QStringLiteral("Doesn't look like a registration number — check the document");
}

std::optional<QString> expiryWarning(const std::optional<QString> &expiryDate, const Clock &clock)
{
    const std::optional<QDate> expiry = parseIntakeDate(expiryDate);
    if (!expiry || expiry->startOfDay() >= clock.now())
        return std::nullopt;
    return QStringLiteral("This document appears to be expired");
}

bool bornByToday(const std::optional<QString> &dateOfBirth, const Clock &clock)
{
    const std::optional<QDate> born = parseIntakeDate(dateOfBirth);
    return !born || *born <= clock.now().date();
}

bool expiresWithinTerm(const std::optional<QString> &expiryDate, const Clock &clock, int longestYears)
{
    const std::optional<QDate> expiry = parseIntakeDate(expiryDate);
    return !expiry || *expiry <= clock.now().date().addYears(longestYears + 1);
}

std::optional<QString> asxCodeWarning(const std::optional<QString> &code)
{
    if (!code || code->isEmpty())
        return std::nullopt;
    const QStringList clusters = GraphemeText::clusters(*code);
    const bool plausible = clusters.size() >= 3 && clusters.size() <= 5
        && std::all_of(clusters.cbegin(), clusters.cend(), [](const QString &cluster) {
                               return GraphemeText::isUpper(cluster) || GraphemeText::isDigit(cluster);
                           });
    if (plausible)
        return std::nullopt;
    return QStringLiteral("Doesn't look like an ASX code — check the document");
}

bool isPersonNameKey(const QString &key)
{
    static const QStringList suffixes{QStringLiteral(".full_name"),   QStringLiteral(".full_names"),
                                      QStringLiteral(".surname"),     QStringLiteral(".given_names"),
                                      QStringLiteral(".spouse_name"), QStringLiteral(".first_name")};
    return std::any_of(suffixes.cbegin(), suffixes.cend(),
                       [&key](const QString &suffix) { return key.endsWith(suffix); });
}

namespace {

// The words of `name` starting with a lower-case "l" that are no particle of a name.
QList<QRegularExpressionMatch> misreadNameWords(const QString &name)
{
    static const QRegularExpression word(QStringLiteral("(?<![\\w'\\-])l[a-z]+\\b"));
    static const QStringList particles{QStringLiteral("la"), QStringLiteral("le"), QStringLiteral("les"),
                                       QStringLiteral("los"), QStringLiteral("lo")};
    QList<QRegularExpressionMatch> found;
    for (QRegularExpressionMatchIterator words = word.globalMatch(name); words.hasNext();) {
        QRegularExpressionMatch match = words.next();
        if (!particles.contains(match.captured(0)))
            found.append(std::move(match));
    }
    return found;
}

} // namespace

std::optional<QString> misreadNameWarning(const QString &name)
{
    const QList<QRegularExpressionMatch> words = misreadNameWords(name);
    if (words.isEmpty())
        return std::nullopt;
    return QStringLiteral("\u201c") + words.front().captured(0)
        + QStringLiteral("\u201d may be misread \u2014 check the document");
}

QString likelyName(const QString &name)
{
    QString likely = name;
    for (const QRegularExpressionMatch &word : misreadNameWords(name))
        likely[word.capturedStart(0)] = QLatin1Char('I');
    return likely;
}

bool fitsFieldType(const QString &key, const QString &value, const QSet<QString> &labelKeys)
{
    const QString label = RecordPatterns::labelKey(value);
    if (label.isEmpty())
        return false;
    // A beneficiary's relationship is the name of one of its set's values, written by the extractor, never
    // text read: that a label is worded the same ("Spouse", a death certificate's) makes it none.
    if (key.endsWith(QLatin1String(".relationship")))
        return true;
    // A plan is named by its kind and its number, and its kind's words are a label's too ("Plan of
    // subdivision 512345K" starts as the label "Plan" does): a plan so named is one.
    if (key.endsWith(QLatin1String(".plan"))) {
        static const QRegularExpression namedPlan(
            QStringLiteral("^(?:(?:deposited|strata|survey|registered|title|community)[ \\t]+plan|plan[ \\t]+of[ \\t]+"
                           "subdivision)[ \\t]+\\d+[A-Z]?$"),
            QRegularExpression::CaseInsensitiveOption);
        if (namedPlan.match(value.trimmed()).hasMatch())
            return true;
    }
    for (const QString &known : labelKeys) {
        if (label == known
            || (label.startsWith(known) && label.size() > known.size() && label.at(known.size()).isSpace()))
            return false;
    }
    if (holdsAnotherPair(value))
        return false;
    // A kind of cover is named in the words labels use too ("Life insurance"): it names what it covers.
    if (key == QLatin1String("insurance.type"))
        return namesCover(value);
    if (onlyLabelWords(value, labelKeys))
        return false;
    const auto endsWith = [&key](std::initializer_list<const char *> suffixes) {
        return std::any_of(suffixes.begin(), suffixes.end(),
                           [&key](const char *suffix) { return key.endsWith(QLatin1String(suffix)); });
    };
    if (endsWith({".dob", "date_of_birth", "date_of_death", "_expiry", ".will_date"})) {
        const std::optional<QDate> date = parseIntakeDate(value);
        return date && date->year() >= kEarliestPrintedYear && date->year() <= kLatestPrintedYear;
    }
    // A member's number runs to four figures at least, and is none of the numbers a fund's letterhead
    // prints beside it: fewer is a day, a page or the start of an amount; "12 345 678 901" is an ABN
    // (a telephone number is no number of any kind, below).
    if (key.endsWith(QLatin1String("member_number"))) {
        static const QRegularExpression otherNumber(QStringLiteral("^\\d{2} \\d{3} \\d{3} \\d{3}$"));
        if (std::count_if(value.cbegin(), value.cend(), [](QChar c) { return c.isDigit(); }) < 4
            || otherNumber.match(value.trimmed()).hasMatch())
            return false;
    }
    // A number, a reference or an account holds digits, whatever letters it has; a letter "O" beside
    // a digit may as well be a zero, and a number that may be misread is left to the user.
    if (endsWith({"_number", ".srn", ".hin", ".number_figures"}) || key.startsWith(QLatin1String("bank.account"))) {
        // Nor is it a date ("14 06 2028", "05/02/2030") or a telephone number printed in its
        // groups ("13 23 80", "1300 360 941", "(02) 9876 5432", "0412 345 678").
        static const QRegularExpression otherShape(QStringLiteral(
            "^(?:\\d{1,2}[ ./\\-](?:\\d{1,2}|[A-Za-z]{3,9})[ ./\\-](?:19|20)\\d{2}|13 \\d{2} \\d{2}"
            "|1[38]00 \\d{3} \\d{3}|\\(0[2378]\\) ?\\d{4} \\d{4}|0[2378] \\d{4} \\d{4}|04\\d{2} \\d{3} \\d{3})$"));
        if (otherShape.match(value.trimmed()).hasMatch())
            return false;
        // Nor is an identifier an amount: a premium, an excess, a duty or a balance read beside its
        // label ("$1,245.60", "450,000", "118.20"). A count of shares is printed as amounts are.
        static const QRegularExpression amount(
            QStringLiteral("^(?:\\$|AUD[ \\t]*)|^\\d{1,3}(?:,\\d{3})+(?:\\.\\d{2})?$|^\\d+\\.\\d{2}$"));
        if (!key.endsWith(QLatin1String(".number_figures")) && amount.match(value.trimmed()).hasMatch())
            return false;
        // An identity document's number runs to five letters and figures at least: four are a
        // postcode or a year read beside its label.
        if (key == QLatin1String("aml.primary_id_number")
            && std::count_if(value.cbegin(), value.cend(), [](QChar c) { return c.isLetterOrNumber(); }) < 5)
            return false;
        // A bank account's number runs to five figures at least: fewer is a page, a day, a postcode or
        // the first group of a number whose other groups were read apart from it.
        if (key.startsWith(QLatin1String("bank.account"))
            && std::count_if(value.cbegin(), value.cend(), [](QChar c) { return c.isDigit(); }) < 5)
            return false;
        static const QRegularExpression zeroOrO(QStringLiteral("\\d[Oo]|[Oo]\\d"));
        return std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.isDigit(); })
            && !zeroOrO.match(value).hasMatch();
    }
    if (isPersonNameKey(key)) {
        // A colon is what is left of a label, and a slash what is left of a label's translation
        // ("Given names / Prénoms"): no name holds either. Nor does it hold a mark recognition reads
        // for a letter ("ME! LING", "WI|SON") or for a speck.
        static const QString notInNames = QStringLiteral(":/!?|@#$%*=+<>[]{}\\;_~^");
        const bool foreign =
            std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.isDigit() || notInNames.contains(c); });
        const qsizetype letters = std::count_if(value.cbegin(), value.cend(), [](QChar c) { return c.isLetter(); });
        return !foreign && letters >= 2 && wholePersonName(key, value);
    }
    static const QRegularExpression postcode(QStringLiteral("^\\d{4}$"));
    static const QRegularExpression age(QStringLiteral("^\\d{1,3}\\b"));
    static const QRegularExpression state(QStringLiteral("^(?:NSW|VIC|QLD|SA|WA|TAS|ACT|NT)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (key.endsWith(QLatin1String(".postcode")))
        return postcode.match(value.trimmed()).hasMatch();
    if (key.endsWith(QLatin1String(".age"))) {
        const QRegularExpressionMatch years = age.match(value.trimmed());
        return years.hasMatch() && years.captured(0).toInt() <= kGreatestAge;
    }
    if (key.endsWith(QLatin1String(".state")))
        return state.match(value.trimmed()).hasMatch();
    // A place, a suburb or an occupation is named in words: a letter or two alone is a speck, a seal's
    // letter or a box's edge read beside the label.
    if (key.endsWith(QLatin1String(".place_of_death")) || key.endsWith(QLatin1String(".place_of_birth"))
        || key.endsWith(QLatin1String(".suburb")) || key.endsWith(QLatin1String(".occupation"))) {
        static const QRegularExpression word(QStringLiteral("\\p{L}{3}"));
        return word.match(value).hasMatch();
    }
    return true;
}

bool bornBeforeExpiry(const QString &dateOfBirth, const QString &expiry, int leastYears)
{
    const std::optional<QDate> born = parseIntakeDate(dateOfBirth);
    const std::optional<QDate> expires = parseIntakeDate(expiry);
    return !born || !expires || (*born < *expires && born->addYears(leastYears) <= *expires);
}

bool boundsPrintedDates(const QString &date, const QString &documentText, DateBound bound)
{
    static const QRegularExpression printedDate(QStringLiteral("(?<![\\w/.\\-])") + intakeDatePattern());
    const std::optional<QDate> read = parseIntakeDate(date);
    if (!read)
        return true;
    for (QRegularExpressionMatchIterator it = printedDate.globalMatch(documentText); it.hasNext();) {
        const std::optional<QDate> printed = parseIntakeDate(it.next().captured(0));
        if (printed && (bound == DateBound::last ? *printed > *read : *printed < *read))
            return false;
    }
    return true;
}

bool streetNumberAgrees(const QString &street, const QString &documentText)
{
    static const QRegularExpression numbered(QStringLiteral(
        "(?<number>\\d+[A-Z]?)(?:-\\d+[A-Z]?)?[ \\t]+(?<name>[A-Za-z][A-Za-z' \\-]*[A-Za-z])\\.?[ \\t]*$"));
    const QRegularExpressionMatch read = numbered.match(street.trimmed());
    if (!read.hasMatch())
        return true;
    const QString number = read.captured(QStringLiteral("number"));
    // The street's name as printed anywhere, after a number (perhaps read in doubt) that begins no
    // longer one.
    const QRegularExpression printed(QStringLiteral("(?<![\\w/])(?<number>\\d+[A-Z]?)\\x{FFFD}?[ \\t]+")
                                         + QRegularExpression::escape(read.captured(QStringLiteral("name")))
                                               .replace(QStringLiteral("\\ "), QStringLiteral("[ \\t]+"))
                                         + QStringLiteral("\\b"),
                                     QRegularExpression::CaseInsensitiveOption);
    for (QRegularExpressionMatchIterator it = printed.globalMatch(documentText); it.hasNext();) {
        if (it.next().captured(QStringLiteral("number")).compare(number, Qt::CaseInsensitive) != 0)
            return false;
    }
    // Nor is it printed under its number again with its name a letter apart at most, or as recognition
    // confuses letters ("27 Beuiah Road" and, for the informant at the same house, "27 Beulah Road"):
    // one of the two is misread.
    const QString name = read.captured(QStringLiteral("name")).simplified();
    const qsizetype words = name.count(QLatin1Char(' ')) + 1;
    const QRegularExpression again(QStringLiteral("(?<![\\w/])") + QRegularExpression::escape(number)
                                       + QStringLiteral("\\x{FFFD}?[ \\t]+(?<name>[A-Za-z][A-Za-z'\\-]*(?:[ \\t]+"
                                                        "[A-Za-z][A-Za-z'\\-]*){")
                                       + QString::number(words - 1) + QStringLiteral("})(?![\\w\\-'])"),
                                   QRegularExpression::CaseInsensitiveOption);
    constexpr int kMisreadHalfLetters = 2;
    for (QRegularExpressionMatchIterator it = again.globalMatch(documentText); it.hasNext();) {
        const QString other = it.next().captured(QStringLiteral("name")).simplified();
        if (other.compare(name, Qt::CaseInsensitive) != 0
            && LabelSpelling::distance(other, name) <= kMisreadHalfLetters)
            return false;
    }
    return true;
}

QString mendedCompanySuffix(const QString &name)
{
    static const QRegularExpression misreadLtd(QStringLiteral("(?<=[ \\t])(?:Lid|Lld|Itd|L1d|Ltcl)(?=\\.?[ \\t]*$)"));
    return QString(name).replace(misreadLtd, QStringLiteral("Ltd"));
}

bool namesOnlyCover(const QString &value)
{
    // "Home and Contents Insurance", "Comprehensive Car Insurance", "Term Life Cover": the cover's
    // words, the words a product's name qualifies it with, and the words that join them.
    static const QRegularExpression product(
        QStringLiteral("^(?:(?:") + coverWords()
            + QStringLiteral(
                "|and|&|of|the|your|our|comprehensive|third|party|theft|premium|standard|basic|classic|"
                "essentials?|plus|top|private|personal|general|combined|total|permanent|critical|damage|accidental|"
                "public|product|pack|compulsory|only|seniors|"
                "insurance|assurance|cover|policy|plan)(?:\\s+|$))+$"),
        QRegularExpression::CaseInsensitiveOption);
    return product.match(value.simplified()).hasMatch();
}

bool tailOfLongerName(const QString &name, const QString &documentText)
{
    static const QRegularExpression suffix(QStringLiteral("[ \\t]+(?:Pty\\.?[ \\t]+)?(?:Limited|Ltd\\.?)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString core = name.simplified().remove(suffix);
    if (core.isEmpty())
        return false;
    QStringList words = core.split(QLatin1Char(' '));
    for (QString &word : words)
        word = QRegularExpression::escape(word);
    // A name is preceded in sentences by the words that lead to it, capitalised where they start one.
    const QRegularExpression longer(
        QStringLiteral("(?<![\\w&'.\\-])(?!(?:The|This|By|Of|From|To|With|For|And|Dear|Your|Our|Welcome|Thank|"
                       "Issued|Underwritten|Trustee|Insurer|Fund|Bank)\\b)(?-i:[A-Z][\\w&'.\\-]*)[ \\t]+")
            + words.join(QStringLiteral("[ \\t]+")) + QStringLiteral("\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return longer.match(documentText).hasMatch();
}

} // namespace IntakeChecks
