#include "intake/InsurancePolicyIntake.h"

#include "foundation/text/TextTrimming.h"
#include "intake/IntakeChecks.h"
#include "intake/IntakeField.h"
#include "intake/IntakeInstitutionMatcher.h"
#include "intake/RecordPatterns.h"
#include "intake/RecordSchema.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>
#include <QStringList>

#include <optional>

namespace {

RecordSchema insurancePolicySchema()
{
    return RecordSchema{
        QStringLiteral("InsurancePolicyExtraction"),
        {
            SchemaProperty::text(QStringLiteral("insurerName"), QStringLiteral("the insurer's name as printed")),
            SchemaProperty::text(QStringLiteral("policyNumber"), QStringLiteral("the policy number")),
            SchemaProperty::text(QStringLiteral("policyType"),
                                 QStringLiteral("the type of policy as printed, e.g. Life Insurance, Home & Contents")),
            SchemaProperty::truthValue(QStringLiteral("isLifePolicy"),
                                       QStringLiteral("whether this is a life insurance policy")),
        },
    };
}

// A line printed in capitals as its words would be written in a sentence, so that a name set in
// capitals ("EXAMPLE LIFE LIMITED") is read as one: each word's first letter kept, the rest in small
// letters, but for the registered numbers' abbreviations. The text keeps its length.
QString wordsCapitalised(const QString &line)
{
    static const QStringList abbreviations{QStringLiteral("ABN"), QStringLiteral("ACN"), QStringLiteral("ARBN"),
                                           QStringLiteral("AFSL"), QStringLiteral("AFS")};
    QStringList words = line.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (abbreviations.contains(word))
            continue;
        bool first = true;
        for (QChar &c : word) {
            if (!c.isLetter())
                continue;
            if (!first)
                c = c.toLower();
            first = false;
        }
    }
    return words.join(QLatin1Char(' '));
}

// The insurer named only in the letterhead or the footer: a line of capitalised words (and the
// words that join them) ending in "Insurance", "Assurance", "Insurers", "Mutual", "Underwriting" or
// "Friendly Society" (perhaps then "Company", the country it trades in, "Group", and "Limited" or "Pty
// Ltd"), or in "Life Limited", perhaps then its registered numbers; never a line of the schedule's own wording, nor the
// name of a product ("Home and Contents Insurance"), nor the business words alone, a brand's second line beside
// the registered numbers printed to its right ("Mutual Insurance   AFSL ..."). Among the first lines, a letterhead;
// further down, only a name its registered numbers follow, as a footer prints the insurer.
QJsonValue letterheadInsurer(const QString &documentText)
{
    constexpr qsizetype kLetterheadLines = 5;
    static const QRegularExpression insurerLine(
        QStringLiteral(
            "^(?<value>(?!(?:Certificate|Policy|Schedule|Your|Insurance|Important|Dear|Mutual|Life|Assurance|"
            "Underwriting|Friendly)\\b)[A-Z][A-Za-z&'.\\-]*"
            "(?:[ ]+(?:[A-Z&][A-Za-z&'.\\-]*|of|and|the|for))*?[ ]+"
            "(?:(?:Insurance|Assurance|Insurers|Mutual|Underwriting|Friendly[ ]+Society)"
            "(?:[ ]+(?:Company|Co\\.?)(?:[ ]+of[ ]+Australia)?)?"
            "(?:[ ]+\\([A-Z][A-Za-z ]*\\)|[ ]+Australia|[ ]+Australasia)?"
            "(?:[ ]+Group)?(?:[ ]+(?:Pty\\.?[ ]+)?(?:Limited|Ltd\\.?))?"
            "|Life[ ]+(?:Pty\\.?[ ]+)?(?:Limited|Ltd\\.?)))")
        + RecordPatterns::registeredNumbersAfterName()
        // Or the insurer's web address and telephone number ("Example Insurance   example.com.au | 13 12 34"),
        // a dot of the address perhaps read as a space.
        + QStringLiteral("(?:[ ]+\\|?[ ]*(?:(?:www[. ]+)?[a-z0-9\\-]+(?:[. ]+[a-z0-9\\-]+)*?\\.?[ ]?(?:com|net|org)"
                         "(?:[. ]?au)?\\b\\S*|(?:13|1[38]00)(?:[ ]?\\d){4,6}|\\(0\\d\\)[ ]?\\d{4}[ ]?\\d{4}))*")
        // A letterhead may carry the policy's number at its right ("Example Insurance Ltd   Policy No.
        // ABC123").
        + QStringLiteral("(?:[ ]+\\|?[ ]*(?i:policy|certificate)[ ]+(?i:no\\.?|number|#)[ ]*:?[ ]*[A-Z0-9][^ ]*\\d[^ ]*"
                         "(?:[ ]+\\|[ ]+(?i:page)[ ]+\\d+[ ]+(?i:of)[ ]+\\d+)?)?$"));
    static const QRegularExpression smallLetter(QStringLiteral("[a-z]"));
    // The edge of a band or a box the letterhead is printed in, read as a bar before its first word.
    static const QRegularExpression edgeBefore(QStringLiteral("^\\|\\x{FFFD}?[ ]+"));
    // A brand's words set over two lines, the second its business ("HARBOURLINE" over "INSURANCE"):
    // a line of one or two words.
    static const QRegularExpression shortLine(QStringLiteral("^\\S+(?: \\S+)?$"));
    const auto matchOf = [](const QString &text) {
        QRegularExpressionMatch match = insurerLine.match(text);
        if (!match.hasMatch() && !smallLetter.match(text).hasMatch())
            match = insurerLine.match(wordsCapitalised(text));
        return match;
    };
    QStringList lines;
    for (const QString &line : documentText.split(QLatin1Char('\n'))) {
        if (QString trimmed = line.simplified().remove(edgeBefore); !trimmed.isEmpty())
            lines.append(trimmed);
    }
    // A letterhead's name set as a brand ("EXAMPLE MUTUAL") over the company's full name and its
    // registered numbers ("Example Mutual Insurance Ltd ABN ..."): the full name is the insurer's.
    QString brand;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QString trimmed = lines.at(index);
        const bool letterhead = index < kLetterheadLines;
        QRegularExpressionMatch match = matchOf(trimmed);
        if (!match.hasMatch() && letterhead && index + 1 < lines.size() && shortLine.match(trimmed).hasMatch()
            && shortLine.match(lines.at(index + 1)).hasMatch()) {
            trimmed += QLatin1Char(' ') + lines.at(index + 1);
            match = matchOf(trimmed);
        }
        if (!match.hasMatch())
            continue;
        const qsizetype start = match.capturedStart(QStringLiteral("value"));
        const QString name = trimmed.sliced(start, match.capturedLength(QStringLiteral("value")));
        const bool numbersFollow = match.capturedEnd(QStringLiteral("value")) < trimmed.size();
        if ((!letterhead && !numbersFollow) || IntakeChecks::namesOnlyCover(name)
            || IntakeChecks::tailOfLongerName(name, documentText))
            continue;
        if (brand.isEmpty() && letterhead && !numbersFollow) {
            brand = name;
            continue;
        }
        if (brand.isEmpty() || (numbersFollow && name.startsWith(brand + QLatin1Char(' '), Qt::CaseInsensitive)))
            return name;
        break;
    }
    if (!brand.isEmpty())
        return brand;
    return QJsonValue();
}

// The kind of cover a letter names in a sentence, where no label gives it: "Your home buildings
// policy renews on ...", "This landlord insurance policy ...", "It's time to renew your Home and
// Contents insurance": the words between "your", "the" or "this" and "policy" (or "insurance" in
// small letters: "Your Car Insurance" names a product, of which "Car" is not the whole name) when
// each of them names what is covered or qualifies it, one naming a cover ("your insurance policy"
// names none; "your renewed policy" is no kind of cover).
QJsonValue coverInSentence(const QString &documentText)
{
    static const QRegularExpression sentence(
        QStringLiteral("\\b(?:your|the|this)[ \\t]+(?<value>(?:[A-Za-z&]+[ \\t]+){0,4}?[A-Za-z&]+)[ \\t]+"
                       "(?:policy|(?-i:insurance))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator matches = sentence.globalMatch(documentText);
    while (matches.hasNext()) {
        const QString cover = matches.next().captured(QStringLiteral("value"));
        if (IntakeChecks::namesOnlyCover(cover)
            && IntakeChecks::fitsFieldType(QStringLiteral("insurance.type"), cover, {}))
            return cover;
    }
    return QJsonValue();
}

RecordPatterns insurancePolicyPatterns()
{
    using P = RecordPatterns;
    // A number holds a digit: its first group does, or letters stand before groups of figures
    // ("IP 0045 1278"). A date under a number's label is none.
    const QString policyNumber = QStringLiteral("(?!\\d{1,2}[/.\\-]\\d{1,2}[/.\\-]\\d{2,4}(?!\\d))"
                                                "(?:(?=[A-Z\\-/]*\\d)[A-Z0-9][A-Z0-9\\-/]*|(?-i:[A-Z]{1,4})(?=[ ]\\d))")
        + P::furtherGroupsOfFigures();
    P reading;
    reading
        // The insurer's name up to the registered numbers printed after it ("Example Insurance Limited
        // ABN 12 345 678 901", "... (AFSL 234567)").
        .text(
            QStringLiteral("insurerName"),
            {P::labelled(
                {QStringLiteral("Insurer"), QStringLiteral("Issued by"), QStringLiteral("Underwritten by"),
                 QStringLiteral("Insurance company"), QStringLiteral("Insurer name"), QStringLiteral("Name of insurer"),
                 QStringLiteral("Insurer's name"), QStringLiteral("Insurance provider"), QStringLiteral("Underwriter")},
                QStringLiteral("\\S(?:(?![ \\t]*[|,(\\-\\x{2013}\\x{2014}]?[ \\t]*\\(?\\b(?-i:ABN|ACN|ARBN|AFSL|"
                               "AFS[ \\t]+Licence)\\b)[^\\n])*"))})
        .computed(QStringLiteral("insurerName"), &letterheadInsurer)
        // A letter names the insurer in a sentence: "This policy is underwritten by Example Insurance
        // Limited ABN ...".
        .text(QStringLiteral("insurerName"),
              {QRegularExpression(
                  QStringLiteral("\\b(?:underwritten|issued)[ \\t]+by[ \\t]+(?:the[ \\t]+insurer[ \\t]*,?[ \\t]*)?"
                                 "(?<value>(?-i:[A-Z][A-Za-z&'.\\-]*(?:[ \\t]+[A-Z(][A-Za-z&'.()\\-]*)*"
                                 "[ \\t]+(?:Insurance|Assurance|Insurers|Limited|Ltd)))\\b"),
                  QRegularExpression::CaseInsensitiveOption)})
        .vetted(QStringLiteral("insurerName"),
                [](const QJsonValue &value, const QString &text) {
                    return !IntakeChecks::tailOfLongerName(value.toString(), text);
                })
        .text(
            QStringLiteral("policyNumber"),
            {P::labelled({QStringLiteral("Policy number"), QStringLiteral("Policy No."), QStringLiteral("Policy No"),
                          QStringLiteral("Policy ID"), QStringLiteral("Policy reference"), QStringLiteral("Policy ref"),
                          QStringLiteral("Certificate number"), QStringLiteral("Certificate No."),
                          QStringLiteral("Policy/Certificate number"), QStringLiteral("Policy/Certificate No.")},
                         policyNumber),
             // A renewal letter's sentence: "Your policy number is HOM123456789.", "Your home policy
             // 40718263 renews on 12 February 2026."
             P::numberInSentence(QStringLiteral("policy"), policyNumber).at(0),
             P::numberInSentence(QStringLiteral("policy"), policyNumber).at(1)})
        .text(QStringLiteral("policyType"),
              {P::labelled({QStringLiteral("Policy type"), QStringLiteral("Type of policy"),
                            QStringLiteral("Type of cover"), QStringLiteral("Cover type"), QStringLiteral("Product"),
                            QStringLiteral("Product name"), QStringLiteral("Type of insurance"),
                            QStringLiteral("Insurance type"), QStringLiteral("Policy name"), QStringLiteral("Plan")})})
        .computed(QStringLiteral("policyType"), &coverInSentence)
        .flag(QStringLiteral("isLifePolicy"),
              {P::phrase(QStringLiteral("life insurance")), P::phrase(QStringLiteral("life cover"))});
    // What its documents print beside the details not read here. A letter's own reference is no
    // policy number: an insurer writing about a claim gives the claim's, a practice's scan its file's.
    reading.printedLabels({QStringLiteral("Policy owner"),
                           QStringLiteral("Policyholder"),
                           QStringLiteral("Policy holder"),
                           QStringLiteral("Insured"),
                           QStringLiteral("Name of insured"),
                           QStringLiteral("Life insured"),
                           QStringLiteral("Sum insured"),
                           QStringLiteral("Amount insured"),
                           QStringLiteral("Benefit amount"),
                           QStringLiteral("Cover amount"),
                           QStringLiteral("Commencement date"),
                           QStringLiteral("Start date"),
                           QStringLiteral("Date of commencement"),
                           QStringLiteral("Period of insurance"),
                           QStringLiteral("Policy start date"),
                           QStringLiteral("Premium"),
                           QStringLiteral("Annual premium"),
                           QStringLiteral("Renewal date"),
                           QStringLiteral("Our reference"),
                           QStringLiteral("Your reference"),
                           QStringLiteral("Claim number"),
                           QStringLiteral("Excess"),
                           QStringLiteral("Expiry date"),
                           QStringLiteral("Amount of cover"),
                           QStringLiteral("Insured persons"),
                           QStringLiteral("Stamp duty"),
                           QStringLiteral("GST")});
    // The same labels as other insurers word them: a head term and its qualifier.
    reading.concepts({{QStringLiteral("Policy number"),
                       {QStringLiteral("policy certificate contract cover insurance plan"),
                        QStringLiteral("number no id reference ref identifier")},
                       QStringLiteral("life"),
                       QStringLiteral("holder owner type name date period claim customer client member account abn "
                                      "afsl quote premium phone telephone bsb payment bpay crn biller tax")},
                      {QStringLiteral("Insurer"),
                       {QStringLiteral("insurer insurers underwriter underwriters underwritten issuer issued assurer")},
                       QStringLiteral("name by policy insurance life company product"),
                       QStringLiteral("address abn afsl acn number no phone telephone contact date agent broker "
                                      "intermediary distributor promoter arranged sold email website licence")},
                      {QStringLiteral("Insurer"),
                       {QStringLiteral("insurance life"), QStringLiteral("company provider")},
                       QStringLiteral("name"),
                       QStringLiteral("address abn afsl acn number no phone contact")},
                      {QStringLiteral("Policy type"),
                       {QStringLiteral("policy cover insurance product plan benefit"),
                        QStringLiteral("type kind class description name category")},
                       QString(),
                       QStringLiteral("number no id date holder owner insured amount sum premium period start end "
                                      "commencement expiry renewal status excess limit abn")}});
    return reading;
}

} // namespace

IntakeDocumentType InsurancePolicyIntake::type()
{
    IntakeDocumentType type;
    type.kind = DocumentKind::insurancePolicy;
    type.instruction = QStringLiteral(
        "The following is the OCR text of an insurance policy schedule or certificate. Extract only what is "
        "explicitly printed. If a value is not present, leave it blank — never infer or guess.\n\n");
    type.schema = insurancePolicySchema();
    type.patterns = insurancePolicyPatterns();
    type.propose = &InsurancePolicyIntake::proposal;
    return type;
}

IntakeProposal InsurancePolicyIntake::proposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                               const QList<MatterInstitution> &institutions)
{
    const QString insurer =
        IntakeChecks::mendedCompanySuffix(record.text(QStringLiteral("insurerName")).value_or(QString()).trimmed());
    const std::optional<QString> policyNumber = record.text(QStringLiteral("policyNumber"));

    IntakeProposal proposal;
    proposal.kind = DocumentKind::insurancePolicy;
    proposal.addField(makeField(QStringLiteral("insurer.name"), QStringLiteral("Insurer"), insurer, existing));
    proposal.addField(
        makeField(QStringLiteral("insurance.policy_number"), QStringLiteral("Policy Number"), policyNumber, existing));
    proposal.addField(makeField(QStringLiteral("insurance.type"), QStringLiteral("Policy Type"),
                                record.text(QStringLiteral("policyType")), existing));
    proposal.filename = QStringLiteral("Insurance Policy");
    if (!insurer.isEmpty())
        proposal.filename += QStringLiteral(" - ") + insurer;
    proposal.folderName = QStringLiteral("Correspondence");
    const bool life = record.truthValue(QStringLiteral("isLifePolicy")).value_or(false);
    proposal.institution = IntakeInstitutionMatcher::makeInstitutionProposal(
        insurer, policyNumber ? trimmedSpacesAndTabs(*policyNumber).toString() : QString(),
        life ? InstitutionType::lifeInsurance : InstitutionType::generalInsurer,
        InstitutionIdentifier::Kind::policyNumber, institutions);
    return proposal;
}
