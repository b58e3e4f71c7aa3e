#include "intake/BankStatementIntake.h"

#include "intake/IntakeChecks.h"
#include "intake/IntakeDates.h"
#include "intake/IntakeField.h"
#include "intake/IntakeInstitutionMatcher.h"
#include "intake/RecordPatterns.h"
#include "intake/RecordSchema.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace {

RecordSchema schema()
{
    return RecordSchema{
        QStringLiteral("BankStatementExtraction"),
        {
            SchemaProperty::text(QStringLiteral("institutionName"), QStringLiteral("the bank's name as printed")),
            SchemaProperty::text(QStringLiteral("bsb"), QStringLiteral("the BSB, e.g. 062-000")),
            SchemaProperty::text(QStringLiteral("accountNumber"), QStringLiteral("the account number")),
        },
    };
}

RecordPatterns patterns()
{
    using P = RecordPatterns;
    // A bank's name: capitalised words ending in "Bank", "Banking Corporation", "Banking Group",
    // "Credit Union" or "Building Society", perhaps "of" a place or "Australia", or the bank's word
    // first and the place it is of ("Bank of Queensland", "Bank Australia", "Credit Union SA"); then
    // perhaps its country in brackets and "Limited".
    const QString bankName = QStringLiteral(
        "(?:[A-Z][^\\n]*?\\b(?:Bank|Banking Corporation|Banking Group|Credit Union|Building Society)"
        "(?:[ \\t]+of[ \\t]+[A-Z][A-Za-z]*|[ \\t]+Australia)?"
        "|(?:Bank|Credit Union|Building Society)[ \\t]+(?:of[ \\t]+[A-Z][A-Za-z]*|Australia|[A-Z]{2,3}\\b))"
        "(?:[ \\t]+\\([A-Z][A-Za-z ]*\\))?(?:[ \\t]+(?:Limited|Ltd))?");
    // A line that is a bank's name, perhaps then the bank it is a division of and its registered
    // numbers. A line that only names the bank a brand is a division of names no bank of the
    // statement's own; a heading, a greeting or a sentence that ends with a bank's word names none.
    const QRegularExpression bankLine(
        QStringLiteral("^[ \\t]*(?!(?i:a[ \\t]+division|a[ \\t]+part|part[ \\t]+of|a[ \\t]+member)\\b)"
                       "(?![^\\n]*\\b(?i:your|statement|welcome|dear|thank|from|contact|call|visit|with|by)\\b)"
                       "(?<value>")
            + bankName
            + QStringLiteral(
                ")"
                // A brand's letterhead naming the bank it is part of after it: "- A Division of ...".
                "(?:[ \\t]*[\\-\\x{2013}\\x{2014},|][ \\t]*(?i:a[ \\t]+division|a[ \\t]+part|part)\\b[^\\n]*)?"
                // The brand it trades as, in brackets after its full name: "... Group Limited (EXB) ABN ...".
                "(?:[ \\t]+\\([A-Z]{2,5}\\))?")
            + P::registeredNumbersAfterName() + QStringLiteral("[ \\t]*$"),
        QRegularExpression::MultilineOption);
    // The sentence a statement's foot names its issuer in: "Issued by Example Bank Limited ABN ...".
    const QRegularExpression issuedBy(QStringLiteral("\\b(?i:issued|provided)[ \\t]+(?i:by)[ \\t]*:?[ \\t]*(?<value>")
                                          + bankName + QStringLiteral(")(?=[ \\t]*(?:[,.;(]|(?:ABN|ACN|AFSL)\\b|$))"),
                                      QRegularExpression::MultilineOption);
    // A number in groups, read whole: the BSB before a "/" and the number after it ("062-000 / 1234
    // 5678") are two numbers, and the first is no account number.
    const QString wholeNumber = QStringLiteral("(?>\\d(?:[\\d \\-]*\\d)?)(?![ \\t]*[/|][ \\t]*\\d)");
    // What stands between a BSB and the number after it: a space, or a "/" or "|".
    const QString betweenBsbAndNumber = QStringLiteral("(?:[ \\t]*[/|][ \\t]*|[ \\t]+)");
    // Statements print the account number beside the BSB as often as on a line of its own.
    const QRegularExpression accountNumber(
        QStringLiteral("(?<![\\w/])(?:Account|Acct|Acc|A/C)\\.?\\s*(?:number|no\\.?|#)[ \\t]*[:\\-]?[ \\t]*(?<value>")
            + wholeNumber + QLatin1Char(')'),
        QRegularExpression::CaseInsensitiveOption);
    // Or under the BSB's label after the BSB, the rest of the line: "BSB/Account number: 062-692
    // 1044 8812".
    const QRegularExpression afterBsb(QStringLiteral("\\bBSB\\b[^\\n\\d]*\\d{3}[ \\-]?\\d{3}") + betweenBsbAndNumber
                                          + QStringLiteral("(?<value>\\d(?:[\\d \\-]*\\d)?)[ \\t]*$"),
                                      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // A bank's name after a label holds letters: "Bank: 062-000" is a BSB under a short label. Its
    // registered numbers after it are not part of it.
    const QString lettered = QStringLiteral("[A-Za-z][^\\d\\n]*?(?=[ \\t]*\\(?") + P::registeredNumbersAfterName()
        + QStringLiteral("[ \\t]*$)");
    // A name after a label that does not say it is a bank's (the issuer's) is read only where it
    // names a bank by its word.
    const QString namesABank = QStringLiteral(
        "(?=[^\\n]*\\b(?:Bank|Banking|Credit Union|Building Society|Mutual)\\b)(?=[^\\n\\d]*$)[A-Z][^\\n]*");
    // The BSB after its label anywhere on a line ("Account details: BSB 062-000 Account number ..."),
    // or before the number under a label of both ("BSB/Acc no:", "BSB and account number"): six
    // figures in two groups after the label's own words only, never a telephone number after other
    // words ("BSB enquiries 1300 655 505").
    const QRegularExpression bsbAnywhere(
        QStringLiteral("\\bB\\.?S\\.?B\\b\\.?(?:[ \\t]*(?:number|no\\.?|code|and|account|acct|acc|[&/:#\\-]))*[ \\t]*"
                       "(?<!\\d)(?<value>\\d{3}[ \\-]?\\d{3})(?!\\d|[.,/]\\d)"),
        QRegularExpression::CaseInsensitiveOption);
    // A BSB printed with the number under the account's label ("Account: 062-000 1234 5678",
    // "Account Number 06 2140 10234567"): six figures split three and three by a hyphen, or two and
    // four, before six figures at least. No account number alone runs to twelve figures.
    const QRegularExpression bsbUnderAccount(
        QStringLiteral("\\bAcc(?:oun)?t?\\.?(?:[ \\t]+(?:number|no\\.?|#))?[ \\t]*[:\\-#]?[ \\t]*"
                       "(?<value>\\d{3}-\\d{3}|\\d{2} \\d{4})(?=")
            + betweenBsbAndNumber + QStringLiteral("\\d(?:[ \\-]?\\d){5,}[ \\t]*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // "Account" alone at a line's start (or after the BSB), perhaps the BSB and a "/" first, before a number in groups
    // of two figures or more, five in all, that ends the line: never an amount, a date or a count ("Account 2 of 3").
    // Not a label of its own: a word this common would head cells of every kind's pages.
    const QRegularExpression accountAlone(
        QStringLiteral("^[ \\t]*(?:BSB[^\\n\\d]*\\d{3}[ \\-]?\\d{3}[ \\t]*[|,;]?[ \\t]*)?Account[ \\t]*[:\\-#]?[ "
                       "\\t]*(?:\\d{3}-\\d{3}[ \\t]*[/|][ \\t]*)?(?<value>(?=(?:[ \\-]*\\d){5})\\d{2,}(?:[ "
                       "\\-]\\d{2,})*)[ \\t]*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    P reading;
    reading
        .text(QStringLiteral("institutionName"),
              {P::labelled({QStringLiteral("Bank name"), QStringLiteral("Financial institution")}, lettered),
               P::labelled({QStringLiteral("Issuer"), QStringLiteral("Product issuer")}, namesABank), bankLine,
               issuedBy})
        .vetted(QStringLiteral("institutionName"),
                [](const QJsonValue &value, const QString &text) {
                    return !IntakeChecks::tailOfLongerName(value.toString(), text);
                })
        .text(QStringLiteral("bsb"),
              {P::labelled({QStringLiteral("BSB number"), QStringLiteral("Branch number (BSB)"),
                            QStringLiteral("BSB No."), QStringLiteral("BSB No"), QStringLiteral("BSB"),
                            QStringLiteral("BSB code"), QStringLiteral("B.S.B."), QStringLiteral("BSB#")},
                           QStringLiteral("(?:\\d{2,3}[ .\\-]?\\d{3}|\\d{2} \\d{4})(?!\\d|[.,/]\\d)")),
               bsbAnywhere, bsbUnderAccount})
        .text(QStringLiteral("accountNumber"),
              {P::labelled({QStringLiteral("Account number"), QStringLiteral("Account No."),
                            QStringLiteral("Account No"), QStringLiteral("Acc. no."), QStringLiteral("Acc no"),
                            QStringLiteral("Acct no"), QStringLiteral("Acct number")},
                           wholeNumber),
               accountNumber, afterBsb, accountAlone});
    // What its documents print beside the details not read here.
    reading.printedLabels({QStringLiteral("Account name"), QStringLiteral("Account holder"),
                           QStringLiteral("Name of account"), QStringLiteral("Customer name"),
                           QStringLiteral("Statement period"), QStringLiteral("Statement dates"),
                           QStringLiteral("Period covered"), QStringLiteral("For the period"),
                           QStringLiteral("Opening balance"), QStringLiteral("Balance brought forward"),
                           QStringLiteral("Starting balance"), QStringLiteral("Closing balance"),
                           QStringLiteral("Balance carried forward"), QStringLiteral("Balance at end of period"),
                           QStringLiteral("Statement number"), QStringLiteral("Statement date")});
    // The same labels as other banks word them: a head term and its qualifier.
    reading.concepts({{QStringLiteral("BSB"),
                       {QStringLiteral("bsb")},
                       QStringLiteral("number no code branch bank state"),
                       QStringLiteral("account acct acc")},
                      {QStringLiteral("BSB"),
                       {QStringLiteral("bank"), QStringLiteral("state"), QStringLiteral("branch")},
                       QStringLiteral("number no code"),
                       QStringLiteral("account acct acc name address phone")},
                      {QStringLiteral("BSB"),
                       {QStringLiteral("branch"), QStringLiteral("number no code id")},
                       QStringLiteral("bank state"),
                       QStringLiteral("account acct acc name address phone transit")},
                      {QStringLiteral("Account number"),
                       {QStringLiteral("account acct acc"), QStringLiteral("number no num")},
                       QStringLiteral("bank savings cheque transaction everyday"),
                       QStringLiteral("name holder type balance bsb member customer client title period opening "
                                      "closing statement card branch reference ref payment bpay crn biller")},
                      {QStringLiteral("Bank name"),
                       {QStringLiteral("bank institution banker lender")},
                       QStringLiteral("name financial issuing"),
                       QStringLiteral("account acct number no bsb branch address statement balance code fees fee "
                                      "details phone state transfer cheque interest charges")}});
    return reading;
}

} // namespace

IntakeDocumentType BankStatementIntake::type()
{
    IntakeDocumentType type;
    type.kind = DocumentKind::bankStatement;
    type.instruction = QStringLiteral(
        "The following is the OCR text of a bank statement (first page). Extract only what is explicitly printed: "
        "the bank's name, BSB and account number. If a value is not present, leave it blank — never infer or guess. "
        "Do not extract balances or transactions.\n\n");
    type.schema = schema();
    type.patterns = patterns();
    type.propose = &BankStatementIntake::proposal;
    return type;
}

std::optional<QString> BankStatementIntake::accountKey(const QString &bankName)
{
    // In this order: the first row whose words the name contains decides.
    static const QList<std::pair<QStringList, QString>> keys{
        {{QStringLiteral("commonwealth"), QStringLiteral("commbank"), QStringLiteral("cba")},
         QStringLiteral("bank.account_cba")},
        {{QStringLiteral("anz"), QStringLiteral("australia and new zealand")}, QStringLiteral("bank.account_anz")},
        {{QStringLiteral("nab"), QStringLiteral("national australia")}, QStringLiteral("bank.account_nab")},
        {{QStringLiteral("westpac")}, QStringLiteral("bank.account_westpac")},
        {{QStringLiteral("st george"), QStringLiteral("st.george"), QStringLiteral("stgeorge")},
         QStringLiteral("bank.account_stgeorge")},
        {{QStringLiteral("bcu")}, QStringLiteral("bank.account_bcub")},
    };
    const QString name = bankName.toLower();
    for (const auto &[words, key] : keys) {
        for (const QString &word : words) {
            if (name.contains(word))
                return key;
        }
    }
    return std::nullopt;
}

IntakeProposal BankStatementIntake::proposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                             const QList<MatterInstitution> &institutions)
{
    const QString bankName = record.text(QStringLiteral("institutionName")).value_or(QString()).trimmed();
    // Digits read as letters are put right; a BSB that still fails its check keeps the account
    // number from being offered at all.
    const auto digits = [&record](const char *name) -> std::optional<QString> {
        const std::optional<QString> printed = record.text(QString::fromLatin1(name));
        return printed ? std::optional<QString>(repairedDigits(*printed)) : std::nullopt;
    };
    const std::optional<QString> bsb = digits("bsb");
    const std::optional<QString> bsbProblem = IntakeChecks::bsbWarning(bsb);
    // Some banks print the BSB again before the account number under the account number's label
    // ("Account number: 062-000 1234 5678", "06 2140 10234567"): the number is what follows it.
    std::optional<QString> accountNumber = digits("accountNumber");
    if (bsb && accountNumber) {
        static const QRegularExpression bsbFirst(
            QStringLiteral("^(\\d{3}[ \\-]?\\d{3}|\\d{2}[ \\-]?\\d{4})(?:[ \\t]*[/|][ \\t]*|[ \\t]+)(\\d.*)$"));
        static const QRegularExpression notDigit(QStringLiteral("\\D"));
        const QString bsbDigits = QString(*bsb).remove(notDigit);
        if (const QRegularExpressionMatch match = bsbFirst.match(accountNumber->trimmed());
            match.hasMatch() && match.captured(1).remove(notDigit) == bsbDigits)
            accountNumber = match.captured(2);
        // The BSB read again under the number's label, and nothing after it, is no account number.
        else if (QString(*accountNumber).remove(notDigit) == bsbDigits)
            accountNumber.reset();
    }
    const QString identifier = joinedParts({bsb, accountNumber}, QStringLiteral(" "));

    IntakeProposal proposal;
    proposal.kind = DocumentKind::bankStatement;
    proposal.filename = QStringLiteral("Bank Statement");
    if (!bankName.isEmpty()) {
        proposal.addField(makeField(QStringLiteral("bank.name"), QStringLiteral("Bank"), bankName, existing));
        // The account is its BSB and its number together: a number whose BSB was not read, or a BSB
        // whose number was not, is half of it, and is not offered. The number is checked alone: a
        // telephone number or a date after the BSB makes no account.
        if (const std::optional<QString> key = accountKey(bankName); key && bsb && accountNumber
            && !accountNumber->trimmed().isEmpty() && IntakeChecks::fitsFieldType(*key, accountNumber->trimmed(), {}))
            proposal.addField(checkedField(*key, QStringLiteral("Account (") + bankName + QLatin1Char(')'), identifier,
                                           existing, bsbProblem));
        proposal.filename += QStringLiteral(" - ") + bankName;
    }
    proposal.folderName = QStringLiteral("Correspondence");
    proposal.institution = IntakeInstitutionMatcher::makeInstitutionProposal(
        bankName, identifier, InstitutionType::bank, InstitutionIdentifier::Kind::accountNumber, institutions);
    return proposal;
}
