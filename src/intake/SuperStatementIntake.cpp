#include "intake/SuperStatementIntake.h"

#include "intake/IntakeChecks.h"
#include "intake/IntakeField.h"
#include "intake/IntakeInstitutionMatcher.h"
#include "intake/RecordPatterns.h"
#include "intake/RecordSchema.h"

#include <QJsonValue>
#include <QRegularExpression>

namespace {

RecordSchema superStatementSchema()
{
    return RecordSchema{
        QStringLiteral("SuperStatementExtraction"),
        {
            SchemaProperty::text(QStringLiteral("fundName"),
                                 QStringLiteral("the superannuation fund's name as printed")),
            SchemaProperty::text(QStringLiteral("memberNumber"), QStringLiteral("the member number")),
        },
    };
}

RecordPatterns superStatementPatterns()
{
    using P = RecordPatterns;
    // A fund's name: capitalised words (and the words that join them) ending in "Super" or
    // "Superannuation", in a fund's word and its kind ("Retirement Trust", "Superannuation Scheme",
    // "Pension Fund") or in "Master Trust", in capitals or not; or one word of capitalised parts
    // ending in "Super" ("CareExampleSuper").
    const QString fundName =
        QStringLiteral("(?:[A-Z][\\w'\\x{2019}.&\\-]*(?:[ \\t]+(?:[A-Z&][\\w'\\x{2019}.&\\-]*|of|and|the|for))*?"
                       "[ \\t]+(?i:(?:(?:Retirement|Pension|Provident|Superannuation|Super)[ \\t]+)?Master[ \\t]+Trust"
                       "|(?:Retirement|Pension|Provident|Superannuation|Super)[ \\t]+(?:Fund|Trust|Scheme|Plan)"
                       "|Superannuation|Super)"
                       "|(?:[A-Z][a-z]+)+Super)");
    // A line that is a fund's name, perhaps then its registered numbers. A sentence ("Welcome to
    // Example Super") or a heading ("Your Annual Statement for Super") ends so too: it holds a word in
    // lower case or a word a statement heads itself with.
    const QRegularExpression fundLine(
        QStringLiteral("^[ \\t]*(?![^\\n]*\\b(?i:statement|annual|your|welcome|report|summary|member|benefit|"
                       "balance|account|period|dear|thank|update|news|newsletter)\\b)(?<value>")
            + fundName + QLatin1Char(')') + P::registeredNumbersAfterName() + QStringLiteral("[ \\t]*$"),
        QRegularExpression::MultilineOption);
    // The trustee's sentence every statement prints, naming the fund it is trustee of: "Issued by
    // Example Trustees Pty Ltd (ABN ...) as trustee of the Example Retirement Fund (ABN ...)".
    const QRegularExpression trusteeOf(
        QStringLiteral("\\b(?i:trustee)[ \\t]+(?i:of|for)[ \\t]+(?:(?i:the)[ \\t]+)?(?<value>") + fundName
            + QStringLiteral(")(?=[ \\t]*(?:[(,.;]|ABN\\b|$))"),
        QRegularExpression::MultilineOption);
    // A statement's foot names the fund at the start of a sentence on what it is: "Example Super is
    // issued by Example Trustees Limited ABN ...", "Example Super is a public offer fund."
    const QRegularExpression fundIssued(
        QStringLiteral("^[ \\t]*(?<value>") + fundName
            + QStringLiteral(")[ \\t]+is[ \\t]+(?:issued[ \\t]+by|a[ \\t]+public[ \\t]+offer|a[ \\t]+regulated)\\b"),
        QRegularExpression::MultilineOption);
    // A number holds a digit: "Member account balance" is no member number. One printed in groups
    // of figures ("6291 0886", "NRS 004 1187": the fund's letters before them) is read whole, never
    // as its first group; nor is one that runs on after a "/" ("2024/558812"). A date under a
    // number's label is none.
    const QString memberNumber = QStringLiteral("(?!\\d{1,2}[/.\\-]\\d{1,2}[/.\\-]\\d{2,4}(?!\\d))(?:(?=[A-Z\\-/"
                                                "]*\\d)[A-Z0-9][A-Z0-9\\-/]*|(?-i:[A-Z]{1,4})(?=[ ]\\d))")
        + RecordPatterns::furtherGroupsOfFigures();
    // A letter names it in a sentence: "Your member number is 6291 0886.", "Your account number is
    // ...", "your account 44102231 has been closed".
    const QString memberInSentence = QStringLiteral("(?:your|member's)[ \\t]+(?:member(?:ship)?|account|client)");
    P reading;
    reading
        .text(QStringLiteral("fundName"),
              {P::labelled({QStringLiteral("Fund name"), QStringLiteral("Name of fund"),
                            QStringLiteral("Superannuation fund"), QStringLiteral("Fund"),
                            QStringLiteral("Name of superannuation fund"), QStringLiteral("Superannuation fund name"),
                            QStringLiteral("Scheme name")},
                           // A fund's name holds no figures: a line of them is its address or its ABN. Nor
                           // does it start with the word of another of the fund's details: "Fund ABN",
                           // "Fund SPIN" and "Fund contact" are labels, whatever follows them.
                           QStringLiteral("(?!(?i:abn|acn|usi|spin|contact|phone|telephone|fax|email|address|"
                                          "website|number|no|id|code|details|trustee|type|balance)\\b)"
                                          // Its registered numbers after it are not part of it.
                                          "[A-Za-z][^\\d\\n]*?(?=[ \\t]*\\(?")
                               + P::registeredNumbersAfterName() + QStringLiteral("[ \\t]*$)")),
               fundLine, trusteeOf, fundIssued})
        .vetted(QStringLiteral("fundName"),
                [](const QJsonValue &value, const QString &text) {
                    return !IntakeChecks::tailOfLongerName(value.toString(), text);
                })
        .text(QStringLiteral("memberNumber"),
              // The member's own number before an account's, wherever each stands: a statement that
              // prints both gives the member number as the member's.
              {P::labelled({QStringLiteral("Member number"), QStringLiteral("Member No."), QStringLiteral("Member No"),
                            QStringLiteral("Member ID"), QStringLiteral("Membership number"),
                            QStringLiteral("Membership No."), QStringLiteral("Member account number"),
                            QStringLiteral("Member account no.")},
                           memberNumber),
               P::labelled({QStringLiteral("Account number"), QStringLiteral("Account No.")}, memberNumber),
               P::numberInSentence(memberInSentence, memberNumber).at(0),
               P::numberInSentence(memberInSentence, memberNumber).at(1)});
    // What its documents print beside the details not read here.
    reading.printedLabels(
        {QStringLiteral("Member name"), QStringLiteral("Member"), QStringLiteral("Account holder"),
         QStringLiteral("Name of member"), QStringLiteral("Statement date"), QStringLiteral("Date of statement"),
         QStringLiteral("As at"), QStringLiteral("Statement issued"), QStringLiteral("Statement period"),
         QStringLiteral("Account balance"), QStringLiteral("Total account balance"), QStringLiteral("Your balance"),
         QStringLiteral("Closing balance"), QStringLiteral("Opening balance"), QStringLiteral("Withdrawal benefit"),
         QStringLiteral("Date joined fund"), QStringLiteral("USI")});
    // The same labels as other funds word them: a head term and its qualifier.
    reading.concepts(
        {{QStringLiteral("Member number"),
          {QStringLiteral("member mbr membership client customer investor"),
           QStringLiteral("number no id identifier reference ref")},
          QStringLiteral("account super superannuation fund"),
          QStringLiteral("employer abn usi spin tfn tax phone telephone bsb payment bpay biller crn policy fax "
                         "receiving previous former new other")},
         {QStringLiteral("Account number"),
          {QStringLiteral("account"), QStringLiteral("number no id identifier")},
          QStringLiteral("super superannuation fund"),
          QStringLiteral("member employer abn usi spin tfn tax phone telephone bsb payment bpay biller crn policy fax "
                         "receiving previous former new other")},
         {QStringLiteral("Fund name"),
          {QStringLiteral("fund scheme")},
          QStringLiteral("name super superannuation"),
          QStringLiteral("number no id abn usi spin address phone telephone balance date joined member employer "
                         "investment option type rollover contact tfn trustee code receiving previous former new "
                         "other")},
         {QStringLiteral("Fund name"),
          {QStringLiteral("name"), QStringLiteral("super superannuation")},
          QStringLiteral("fund scheme"),
          QStringLiteral("number no id abn usi spin address phone telephone balance date joined member employer "
                         "investment option type rollover contact tfn trustee code receiving previous former new "
                         "other")}});
    return reading;
}

} // namespace

IntakeDocumentType SuperStatementIntake::type()
{
    IntakeDocumentType type;
    type.kind = DocumentKind::superStatement;
    type.instruction = QStringLiteral(
        "The following is the OCR text of a superannuation statement (first page). Extract only what is explicitly "
        "printed: the fund's name and the member number. If a value is not present, leave it blank — never infer "
        "or guess. Do not extract balances.\n\n");
    type.schema = superStatementSchema();
    type.patterns = superStatementPatterns();
    type.propose = &SuperStatementIntake::proposal;
    return type;
}

IntakeProposal SuperStatementIntake::proposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                              const QList<MatterInstitution> &institutions)
{
    const QString fundName =
        IntakeChecks::mendedCompanySuffix(record.text(QStringLiteral("fundName")).value_or(QString()).trimmed());
    const QString memberNumber = record.text(QStringLiteral("memberNumber")).value_or(QString()).trimmed();

    IntakeProposal proposal;
    proposal.kind = DocumentKind::superStatement;
    proposal.addField(makeField(QStringLiteral("super.fund_name"), QStringLiteral("Fund"), fundName, existing));
    proposal.addField(
        makeField(QStringLiteral("super.member_number"), QStringLiteral("Member Number"), memberNumber, existing));
    proposal.filename = QStringLiteral("Superannuation Statement");
    if (!fundName.isEmpty())
        proposal.filename += QStringLiteral(" - ") + fundName;
    proposal.folderName = QStringLiteral("Correspondence");
    proposal.institution = IntakeInstitutionMatcher::makeInstitutionProposal(
        fundName, memberNumber, InstitutionType::superFund, InstitutionIdentifier::Kind::memberNumber, institutions);
    return proposal;
}
