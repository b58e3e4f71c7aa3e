#include "intake/DocumentKindCues.h"

#include "intake/IntakeDocumentType.h"
#include "intake/RecordPatterns.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace {

struct Cue
{
    QList<QRegularExpression> phrases; // all must appear
    int weight = 0;
};

// Phrases shorter than this many letters are matched as written: a short one read loosely would be
// found in words that are not it.
constexpr qsizetype kLooseLetters = 8;

// A phrase of words in any case as a scan reads it: its letters as recognition confuses them ("l",
// "i" and "1", "o" and "0", "m" and "rn", "w" and "vv"), "and" as "&", and its words joined by any
// white space or marks ("Births, Deaths" read "BIRTHS DEATHS").
QRegularExpression loosePhrase(const QString &phrase)
{
    static const QRegularExpression apart(QStringLiteral("[^\\p{L}\\d']+"));
    QStringList words;
    for (const QString &word : phrase.toLower().split(apart, Qt::SkipEmptyParts)) {
        if (word == QLatin1String("and")) {
            words.append(QStringLiteral("(?:and|&)"));
            continue;
        }
        QString pattern;
        for (const QChar c : word) {
            if (c == QLatin1Char('i') || c == QLatin1Char('l'))
                pattern += QStringLiteral("[il1|!]");
            else if (c == QLatin1Char('o'))
                pattern += QStringLiteral("[o0]");
            else if (c == QLatin1Char('m'))
                pattern += QStringLiteral("(?:m|rn)");
            else if (c == QLatin1Char('w'))
                pattern += QStringLiteral("(?:w|vv)");
            else
                pattern += QRegularExpression::escape(QString(c));
        }
        words.append(pattern);
    }
    return QRegularExpression(QStringLiteral("(?<![\\p{L}\\d])") + words.join(QStringLiteral("[\\s,.;:\\-]*"))
                                  + QStringLiteral("(?![\\p{L}\\d])"),
                              QRegularExpression::CaseInsensitiveOption);
}

// A phrase in capitals only ("BSB", "CHESS") is matched in capitals; a short one ignoring case;
// a longer one as scans read it (loosePhrase()).
QRegularExpression cuePhrase(const QString &phrase)
{
    const bool capitals = phrase == phrase.toUpper() && phrase != phrase.toLower();
    if (capitals)
        return RecordPatterns::phrase(phrase, Qt::CaseSensitive);
    const auto letters = std::count_if(phrase.cbegin(), phrase.cend(), [](QChar c) { return c.isLetter(); });
    if (letters < kLooseLetters)
        return RecordPatterns::phrase(phrase, Qt::CaseInsensitive);
    return loosePhrase(phrase);
}

// A cue of a pattern of its own.
Cue patternCue(const QString &pattern, int weight)
{
    return Cue{{QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption)}, weight};
}

Cue cue(std::initializer_list<const char16_t *> phrases, int weight)
{
    Cue made;
    made.weight = weight;
    for (const char16_t *phrase : phrases)
        made.phrases.append(cuePhrase(QString::fromUtf16(phrase)));
    return made;
}

// A will's own clause in plain words: "I" (read as "|" or "l" as often) and `verb` ("I revoke",
// "I appoint"), with every one of `alongside` somewhere in the text.
Cue willClause(const char16_t *verb, std::initializer_list<const char16_t *> alongside, int weight)
{
    Cue made = cue(alongside, weight);
    made.phrases.prepend(
        QRegularExpression(QStringLiteral("(?<![\\w|])[I|l1]\\s+") + QString::fromUtf16(verb) + QStringLiteral("\\b"),
                           QRegularExpression::CaseInsensitiveOption));
    return made;
}

// The first line of a passport's machine-readable zone, which runs straight on into the surname.
Cue machineReadablePassport(int weight)
{
    return Cue{
        {QRegularExpression(QStringLiteral("^[ \\t]*P[<\u00ABK][A-Z]{3}[A-Z<]"), QRegularExpression::MultilineOption)},
        weight};
}

const QHash<DocumentKind, QList<Cue>> &cueTable()
{
    static const QHash<DocumentKind, QList<Cue>> table{
        {DocumentKind::deathCertificate,
         {
             cue({u"Registry of Births, Deaths"}, 5),
             cue({u"Births, Deaths and Marriages"}, 4),
             cue({u"death certificate"}, 4),
             cue({u"certificate of death"}, 4),
             cue({u"date of death"}, 2),
             cue({u"place of death"}, 2),
             cue({u"cause of death"}, 2),
             cue({u"informant"}, 1),
             cue({u"death registration"}, 3),
             cue({u"registration of death"}, 3),
             cue({u"particulars of death"}, 3),
             cue({u"certified copy"}, 1),
             cue({u"deceased"}, 1),
             cue({u"died"}, 1),
             cue({u"funeral director"}, 1),
             cue({u"usual residence"}, 1),
             cue({u"Registrar"}, 1),
             cue({u"Births Deaths and Marriages"}, 4),
             cue({u"date of death", u"place of death"}, 1),
             cue({u"Registry of Births"}, 4),
         }},
        {DocumentKind::will,
         {
             cue({u"Last Will and Testament"}, 6),
             cue({u"this is the last will"}, 6),
             cue({u"this is my last will"}, 6),
             cue({u"my last will"}, 5),
             cue({u"this will is made by"}, 6),
             cue({u"willmaker"}, 4),
             cue({u"will-maker"}, 4),
             cue({u"will maker"}, 4),
             cue({u"revoke", u"wills"}, 3),
             cue({u"codicil"}, 4),
             cue({u"I revoke all"}, 3),
             cue({u"testator"}, 2),
             cue({u"testatrix"}, 2),
             cue({u"bequeath"}, 2),
             cue({u"residue of my estate"}, 2),
             cue({u"appoint", u"executor"}, 1),
             willClause(u"revoke", {}, 3),
             willClause(u"appoint", {u"executor"}, 3),
             cue({u"last will"}, 4),
             cue({u"testamentary"}, 3),
             cue({u"residuary estate"}, 2),
             cue({u"executor"}, 2),
             cue({u"executors"}, 1),
             cue({u"executrix"}, 2),
             cue({u"trustee", u"executor"}, 1),
             cue({u"signed by the willmaker"}, 3),
             cue({u"signed by the testator"}, 3),
             cue({u"signed by the will-maker"}, 3),
             cue({u"presence of", u"witness"}, 1),
             cue({u"attestation"}, 2),
             cue({u"beneficiaries"}, 1),
             cue({u"guardian"}, 1),
             cue({u"revocation"}, 2),
             willClause(u"give", {u"estate"}, 2),
             willClause(u"bequeath", {}, 2),
             willClause(u"devise", {}, 2),
             // Plain-language wills: "I, Mary Example, of ... make this will. I cancel all my earlier
             // wills.", "I nominate Alan Example to be the executor and trustee of my will".
             cue({u"make this will"}, 4),
             willClause(u"cancel", {u"wills"}, 3),
             patternCue(QStringLiteral("(?<![\\w|])[I|l1]\\s+nominate\\b[^.]{0,200}\\bexecut(?:ors?|rix)\\b"), 3),
             patternCue(QStringLiteral("\\bexecut(?:ors?|rix)\\s+and\\s+trustees?\\b"), 2),
         }},
        {DocumentKind::driverLicence,
         {
             cue({u"driver licence"}, 4),
             cue({u"driver's licence"}, 4),
             cue({u"drivers licence"}, 4),
             cue({u"driving licence"}, 4),
             cue({u"licence to drive"}, 4),
             cue({u"DL No"}, 2),
             cue({u"licence class"}, 2),
             cue({u"licence no"}, 2),
             cue({u"licence number"}, 2),
             cue({u"card number"}, 1),
             cue({u"Transport for NSW"}, 1),
             cue({u"driver license"}, 4),
             cue({u"driver's license"}, 4),
             cue({u"drivers license"}, 4),
             cue({u"driving licence"}, 4),
             cue({u"licence to drive"}, 4),
             cue({u"permis de conduire"}, 4),
             cue({u"learner licence"}, 3),
             cue({u"provisional licence"}, 3),
             cue({u"licence expiry"}, 2),
             cue({u"licence type"}, 1),
             cue({u"licence", u"class"}, 2),
             cue({u"licence", u"conditions"}, 1),
             cue({u"organ donor"}, 1),
             cue({u"Roads and Maritime"}, 1),
             cue({u"Service NSW"}, 1),
             cue({u"VicRoads"}, 1),
             cue({u"Department of Transport"}, 1),
             cue({u"Main Roads"}, 1),
             cue({u"motor vehicle"}, 1),
             cue({u"licence"}, 2),
             cue({u"DL"}, 1),
         }},
        {DocumentKind::passport,
         {
             machineReadablePassport(6),
             cue({u"Australian passport"}, 5),
             cue({u"passport"}, 3),
             cue({u"passport no"}, 2),
             cue({u"nationality"}, 1),
             cue({u"place of birth"}, 1),
             cue({u"date of expiry"}, 1),
             cue({u"passeport"}, 3),
             cue({u"pasaporte"}, 3),
             cue({u"travel document"}, 2),
             cue({u"issuing authority"}, 1),
             cue({u"date of issue"}, 1),
             cue({u"place of birth", u"nationality"}, 1),
         }},
        {DocumentKind::bankStatement,
         {
             cue({u"bank statement"}, 4),
             cue({u"term deposit"}, 3),
             cue({u"BSB", u"statement"}, 4),
             cue({u"opening balance"}, 2),
             cue({u"closing balance"}, 2),
             cue({u"statement period"}, 2),
             cue({u"account number"}, 1),
             cue({u"transaction"}, 1),
             cue({u"statement of account"}, 3),
             cue({u"account statement"}, 3),
             cue({u"BSB"}, 2),
             cue({u"balance brought forward"}, 2),
             cue({u"balance carried forward"}, 2),
             cue({u"Banking Group"}, 1),
             cue({u"Banking Corporation"}, 1),
             cue({u"credit union"}, 1),
             cue({u"building society"}, 1),
         }},
        {DocumentKind::superStatement,
         {
             cue({u"superannuation"}, 3),
             cue({u"super fund"}, 2),
             cue({u"member statement"}, 2),
             cue({u"member number"}, 2),
             cue({u"preservation"}, 2),
             cue({u"preserved benefits"}, 2),
             cue({u"death benefit"}, 1),
             cue({u"contributions"}, 1),
             cue({u"Super"}, 2),
             cue({u"member benefit"}, 3),
             cue({u"benefit statement"}, 2),
             cue({u"withdrawal benefit"}, 2),
             cue({u"member ID"}, 2),
             cue({u"membership number"}, 2),
             cue({u"member no"}, 2),
             cue({u"rollover"}, 1),
             // A fund's unique superannuation identifier, printed by its name.
             cue({u"USI"}, 3),
             cue({u"retirement fund"}, 2),
             cue({u"date joined"}, 1),
         }},
        {DocumentKind::shareStatement,
         {
             cue({u"CHESS"}, 4),
             cue({u"holding statement"}, 3),
             cue({u"Holder Identification Number"}, 3),
             cue({u"Securityholder Reference Number"}, 3),
             cue({u"issuer sponsored"}, 3),
             cue({u"HIN"}, 2),
             cue({u"SRN"}, 2),
             cue({u"ASX"}, 1),
             cue({u"securityholder"}, 3),
             cue({u"shareholder"}, 2),
             cue({u"share registry"}, 3),
             cue({u"registrar"}, 1),
             cue({u"investor services"}, 2),
             cue({u"security code"}, 2),
             cue({u"ordinary shares"}, 2),
             cue({u"statement of holdings"}, 3),
             cue({u"holding balance"}, 2),
             cue({u"shares held"}, 2),
             cue({u"units held"}, 2),
             cue({u"securities held"}, 2),
             cue({u"number of shares"}, 2),
             cue({u"fully paid"}, 2),
             cue({u"security class"}, 2),
             cue({u"class of securities"}, 2),
             cue({u"Shareholder Reference Number"}, 3),
             cue({u"Holder Reference Number"}, 3),
             cue({u"sponsoring broker"}, 2),
             cue({u"shareholding"}, 3),
             cue({u"unitholder"}, 2),
             cue({u"holder number"}, 2),
             cue({u"registered holder"}, 2),
             cue({u"sponsoring participant"}, 3),
             cue({u"participant ID"}, 2),
             cue({u"dividend reinvestment"}, 2),
             cue({u"security description"}, 2),
             cue({u"FPO"}, 2),
             cue({u"securities"}, 1),
             cue({u"dividend"}, 1),
             cue({u"issuer"}, 1),
         }},
        {DocumentKind::insurancePolicy,
         {
             cue({u"certificate of insurance"}, 5),
             // What an insurer issues to show a policy is in force.
             cue({u"certificate of currency"}, 5),
             cue({u"policy schedule"}, 3),
             cue({u"policy number"}, 2),
             cue({u"sum insured"}, 2),
             cue({u"period of insurance"}, 2),
             cue({u"premium"}, 1),
             cue({u"insured"}, 1),
             cue({u"insurer"}, 2),
             cue({u"insurance"}, 2),
             cue({u"policyholder"}, 2),
             cue({u"policy holder"}, 2),
             cue({u"policy owner"}, 2),
             cue({u"type of cover"}, 2),
             cue({u"cover type"}, 2),
             cue({u"schedule of cover"}, 3),
             cue({u"your policy"}, 2),
             cue({u"underwritten by"}, 2),
             cue({u"life insured"}, 2),
             cue({u"cover amount"}, 2),
             cue({u"policy no"}, 2),
             cue({u"excess"}, 1),
             cue({u"claims"}, 1),
             cue({u"renewal"}, 1),
             // A life office's and a friendly society's words for their policies and the cover they give.
             cue({u"assurance"}, 2),
             cue({u"policy certificate"}, 3),
             cue({u"friendly society"}, 2),
             cue({u"funeral plan"}, 2),
             cue({u"life cover"}, 2),
             cue({u"income protection"}, 2),
         }},
        {DocumentKind::titleSearch,
         {
             cue({u"folio identifier"}, 6),
             cue({u"title search"}, 4),
             cue({u"registered proprietor"}, 3),
             cue({u"first schedule"}, 2),
             cue({u"second schedule"}, 2),
             cue({u"land registry services"}, 2),
             cue({u"search date"}, 1),
             cue({u"certificate of title"}, 3),
             cue({u"search of register"}, 3),
             cue({u"FOLIO"}, 3),
             cue({u"folio"}, 1),
             cue({u"title reference"}, 3),
             cue({u"Real Property Act"}, 3),
             cue({u"deposited plan"}, 3),
             cue({u"strata plan"}, 3),
             cue({u"proprietor"}, 2),
             cue({u"land titles"}, 2),
             cue({u"land registry"}, 1),
             cue({u"search of the register"}, 3),
             cue({u"register search"}, 3),
             cue({u"title particulars"}, 3),
             cue({u"computer folio"}, 3),
             cue({u"volume", u"folio"}, 3),
             cue({u"unregistered dealings"}, 2),
             cue({u"registered dealings"}, 1),
             cue({u"notations"}, 1),
             cue({u"encumbrances"}, 1),
             cue({u"Crown grant"}, 2),
             cue({u"Torrens"}, 2),
             cue({u"Land Titles Office"}, 2),
             cue({u"edition"}, 1),
             cue({u"parish"}, 1),
             cue({u"local government area"}, 1),
             cue({u"LGA"}, 1),
             patternCue(QStringLiteral("\\b(?:DP|SP)[ \\t]?\\d{3,}\\b"), 2),
             cue({u"land title"}, 2),
             cue({u"title register"}, 2),
             cue({u"registered owner"}, 2),
             cue({u"fee simple"}, 2),
             cue({u"plan of subdivision"}, 2),
             cue({u"survey plan"}, 2),
             cue({u"easements"}, 1),
             cue({u"caveat"}, 1),
             // The land as other registries describe it: "Lot 3 on SP123456", "Lot 1 on Plan of
             // Subdivision 123456A", "Lot 3 on Registered Plan 12345".
             patternCue(QStringLiteral("\\bLOT\\s+\\d+[A-Z]?\\s+(?:ON|IN|OF)\\s+(?:(?:DEPOSITED|STRATA|SURVEY|"
                                       "REGISTERED|TITLE)\\s+PLAN\\b|PLAN\\s+OF\\s+SUBDIVISION\\b|(?:DP|SP|RP|PS)"
                                       "[ \\t]?\\d)"),
                        3),
             // The land as a search describes it: "LOT 12 IN DEPOSITED PLAN 848392".
             patternCue(
                 QStringLiteral("\\bLOT\\s+\\d+[A-Z]?\\s+(?:(?:IN|OF|ON)\\s+)?(?:THE\\s+)?(?:DEPOSITED|STRATA)\\s+"
                                "PLAN\\b"),
                 4),
         }},
    };
    return table;
}

// The keys (RecordPatterns::labelKey) of the labels each kind's reading reads and no other kind's
// does: "Member No." is a super statement's, "Date of birth" everyone's. Labels a kind only prints
// (RecordPatterns::printedOnlyLabels()) are no evidence either way.
const QHash<DocumentKind, QSet<QString>> &ownLabelKeys()
{
    static const QHash<DocumentKind, QSet<QString>> keys = [] {
        QHash<DocumentKind, QSet<QString>> byKind;
        QHash<QString, int> kindsKnowing;
        for (const IntakeDocumentType &type : intakeDocumentTypes()) {
            QSet<QString> own;
            for (const QString &label : type.patterns.labels()) {
                if (!type.patterns.printedOnlyLabels().contains(label))
                    own.insert(RecordPatterns::labelKey(label));
            }
            own.remove(QString());
            for (const QString &key : std::as_const(own))
                ++kindsKnowing[key];
            byKind.insert(type.kind, own);
        }
        for (QSet<QString> &own : byKind)
            own.removeIf([&kindsKnowing](const QString &key) { return kindsKnowing.value(key) > 1; });
        return byKind;
    }();
    return keys;
}

// How many of the labels only `kind` knows head a line of the text with a value after a ":"
// ("Member No.: 97473783"), each counted once and at most kLabelWeightCap: a form whose pairs are
// a kind's own is that kind's, whatever its heading calls it.
constexpr int kLabelWeightCap = 4;

int ownLabelsFound(DocumentKind kind, const QString &documentText)
{
    const QSet<QString> own = ownLabelKeys().value(kind);
    if (own.isEmpty())
        return 0;
    QSet<QString> found;
    for (const QStringView line : QStringView(documentText).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0 || line.sliced(colon + 1).trimmed().isEmpty())
            continue;
        if (const QString key = RecordPatterns::labelKey(line.first(colon).toString()); own.contains(key))
            found.insert(key);
    }
    return std::min(int(found.size()), kLabelWeightCap);
}

} // namespace

int DocumentKindCues::score(DocumentKind kind, const QString &documentText)
{
    // The licence an insurer, a bank or a fund prints its number under ("AFS Licence No. 241 993",
    // "Australian credit licence 234945") is a licence to trade, no driver's: it is read as the
    // abbreviation it stands for.
    static const QRegularExpression tradeLicence(
        QStringLiteral("\\b(?:AFS|(?:Australian[ \\t]+)?(?:financial[ \\t]+services|credit))[ \\t]+licen[cs]e"
                       "(?:[ \\t]+(?:no\\.?|number))?"),
        QRegularExpression::CaseInsensitiveOption);
    const QString read = QString(documentText).replace(tradeLicence, QStringLiteral("AFSL"));
    int total = 0;
    for (const Cue &candidate : cueTable().value(kind)) {
        bool found = true;
        for (const QRegularExpression &phrase : candidate.phrases)
            found = found && phrase.match(read).hasMatch();
        if (found)
            total += candidate.weight;
    }
    return total + ownLabelsFound(kind, read);
}

DocumentKind DocumentKindCues::classify(const QString &documentText)
{
    DocumentKind best = DocumentKind::other;
    int bestScore = kThreshold - 1;
    for (const DocumentKind kind : allCases<DocumentKind>()) {
        if (const int kindScore = score(kind, documentText); kindScore > bestScore) {
            best = kind;
            bestScore = kindScore;
        }
    }
    return best;
}
