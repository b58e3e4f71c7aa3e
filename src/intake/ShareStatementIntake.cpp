#include "intake/ShareStatementIntake.h"

#include "foundation/text/TextTrimming.h"
#include "intake/GraphemeText.h"
#include "intake/IntakeChecks.h"
#include "intake/IntakeField.h"
#include "intake/IntakeInstitutionMatcher.h"
#include "intake/RecordPatterns.h"
#include "intake/RecordSchema.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>
#include <QStringList>
#include <QStringView>

#include <unicode/fieldpos.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace {

RecordSchema shareStatementSchema()
{
    return RecordSchema{
        QStringLiteral("ShareStatementExtraction"),
        {
            SchemaProperty::text(
                QStringLiteral("registryName"),
                QStringLiteral("the share registry's name (Computershare, Link, MUFG, Boardroom), if printed")),
            SchemaProperty::text(QStringLiteral("companyName"), QStringLiteral("the company whose shares are held")),
            SchemaProperty::text(QStringLiteral("asxCode"), QStringLiteral("the ASX ticker code, e.g. CBA")),
            SchemaProperty::text(QStringLiteral("srn"),
                                 QStringLiteral("the SRN or HIN, e.g. I1234567890 or X1234567890")),
            SchemaProperty::text(QStringLiteral("unitsHeld"),
                                 QStringLiteral("the number of shares/units held, digits only")),
        },
    };
}

// The holder number where no label the statement prints before it is known ("Shareholder No.
// I0012345678", "Your SRN is X0012345678"): the one "X" or "I" and ten digits the statement holds, a
// space after the letter taken out. None when it holds two different ones.
QJsonValue onlyHolderNumber(const QString &documentText)
{
    static const QRegularExpression number(QStringLiteral("(?<![\\w/\\-])([XI])[ ]?(\\d{10})(?![\\w/\\-])"));
    QString found;
    QRegularExpressionMatchIterator matches = number.globalMatch(documentText);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString read = match.captured(1) + match.captured(2);
        if (!found.isEmpty() && found != read)
            return QJsonValue();
        found = read;
    }
    return found.isEmpty() ? QJsonValue() : QJsonValue(found);
}

// The issuer named only in the letterhead: among the first lines, a line that is a public company's
// name (capitalised words ending in "Limited", "Ltd" or "NL", in capitals or not) with its
// registered numbers or its ASX code after it, on its line or the next. A proprietary company
// ("Pty Ltd") is never listed, and a registry's name is the registry's, not the issuer's.
QJsonValue letterheadIssuer(const QString &documentText)
{
    constexpr qsizetype kLetterheadLines = 5;
    static const QString numbers = QStringLiteral(
        "[ \\t]*(?:[|,\\-\\x{2013}\\x{2014}][ \\t]*)?\\(?(?:(?-i:ABN|ACN|ARBN)\\b|ASX(?:[ \\t]+code)?[ \\t]*:)");
    static const QRegularExpression issuerLine(
        QStringLiteral("^(?<value>(?-i:[A-Z][A-Za-z&'.\\-]*)(?:[ ]+(?:(?-i:[A-Z&][A-Za-z&'.\\-]*)|of|and|the))*?"
                       "[ ]+(?:Limited|Ltd\\.?|NL))(?<numbers>")
            + numbers + QStringLiteral("[^\\n]*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression numbersLine(QStringLiteral("^") + numbers,
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression notTheIssuer(
        QStringLiteral("\\b(?:Pty|Proprietary|Registry|Registries|Registrar|Computershare|Link|Boardroom|MUFG|"
                       "Automic|Services)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Further down, under the statement's heading, the issuer's name is taken only with its ASX code
    // beside it or on the next line ("Example Mining Limited (ASX: EXM)"): a broker or an adviser is
    // printed with registered numbers too, but with no code.
    constexpr qsizetype kHeadingLines = 20;
    static const QRegularExpression codeBeside(QStringLiteral("^[^\\n]*\\bASX\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList lines;
    for (const QString &line : documentText.split(QLatin1Char('\n'))) {
        if (QString trimmed = line.simplified(); !trimmed.isEmpty())
            lines.append(std::move(trimmed));
        if (lines.size() > kHeadingLines)
            break;
    }
    // Or the name with another cell of the letterhead beside it on its line ("COASTAL TIMBER PRODUCTS
    // LIMITED   ISSUER SPONSORED"): taken only with its registered numbers on the next line.
    static const QRegularExpression issuerBeside(
        QStringLiteral("^(?<value>(?-i:[A-Z][A-Za-z&'.\\-]*)(?:[ ]+(?:(?-i:[A-Z&][A-Za-z&'.\\-]*)|of|and|the))*?"
                       "[ ]+(?:Limited|Ltd\\.?|NL))[ ]+\\S[^\\n]*$"),
        QRegularExpression::CaseInsensitiveOption);
    for (qsizetype index = 0; index < std::min<qsizetype>(lines.size(), kHeadingLines); ++index) {
        const bool numbersNext = index + 1 < lines.size() && numbersLine.match(lines.at(index + 1)).hasMatch();
        QRegularExpressionMatch match = issuerLine.match(lines.at(index));
        if (!match.hasMatch() && numbersNext)
            match = issuerBeside.match(lines.at(index));
        if (!match.hasMatch())
            continue;
        const QString name = match.captured(QStringLiteral("value"));
        const bool numbersFollow = match.hasCaptured(QStringLiteral("numbers")) || numbersNext;
        const bool codeFollows = codeBeside.match(match.captured(QStringLiteral("numbers"))).hasMatch()
            || (index + 1 < lines.size() && codeBeside.match(lines.at(index + 1)).hasMatch());
        if (numbersFollow && (index < kLetterheadLines || codeFollows) && !notTheIssuer.match(name).hasMatch())
            return name;
    }
    return QJsonValue();
}

// The holding a transaction table ends with: its column of running balances read as a column, its
// heading and first count on one line and a count on each line under it ("Holding balance: 4,000",
// "4,112", "2,612", "2,612"), the last count printed twice, as the closing line repeats the last
// balance, on a statement that prints a closing line. A column that ends otherwise is not read: its
// order (oldest first or newest first) cannot be told.
QJsonValue closingOfBalances(const QString &documentText)
{
    static const QString count = QStringLiteral("(?:\\d{1,3}(?:,\\d{3})+|\\d{1,6})");
    static const QRegularExpression column(
        QStringLiteral(
            "^[ \\t]*(?:(?:holding|running|shares?|units?|securities)[ \\t]+)?(?:holding|balance|held)[ \\t]*:[ \\t]*")
            + count + QStringLiteral("[ \\t]*(?<rest>(?:\\n[ \\t]*") + count + QStringLiteral("[ \\t]*(?=\\n|$)){2,})"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    static const QRegularExpression closing(QStringLiteral("\\b(?:closing|carried[ \\t]+forward)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = column.match(documentText);
    if (!match.hasMatch() || !closing.match(documentText).hasMatch())
        return QJsonValue();
    const QStringList counts = match.captured(QStringLiteral("rest")).simplified().split(QLatin1Char(' '));
    if (counts.size() < 2 || counts.at(counts.size() - 1) != counts.at(counts.size() - 2))
        return QJsonValue();
    return QJsonValue(counts.back());
}

// Whether the statement lists holdings in more than one security (a portfolio's summary, a table of
// issuers): two or more ASX codes, each after its label ("Code: ABC" ... "Code: XYZ"), in a column
// under one ("Code: ABC", "XYZ" on the next line), or each after an issuer's name on a table's row
// ("Example Mining Limited  EXM  1,250"; a proprietary company, a registry, is never listed). No
// issuer, code or holding of such a statement is the one the matter holds.
bool severalSecurities(const QString &documentText)
{
    static const QRegularExpression labelled(
        QStringLiteral("^[ \\t]*(?:(?:ASX|security|stock|share)[ \\t]+)?(?:code|ticker)[ \\t]*:[ \\t]*"
                       "(?<code>(?-i:[A-Z][A-Z0-9]{2,5}))\\b(?![\\-/])(?<column>(?:\\n[ \\t]*(?-i:[A-Z][A-Z0-9]{2,5})"
                       "\\x{FFFD}?[ \\t]*(?=\\n|$))*)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    static const QRegularExpression row(
        QStringLiteral("^[ \\t]*(?-i:[A-Z][A-Za-z&'.\\-]*)(?:[ \\t]+(?:(?-i:[A-Z&][A-Za-z&'.\\-]*)|of|and|the))*"
                       "(?<!\\bPty)(?<!\\bPty\\.)(?<!\\bProprietary)[ \\t]+(?:Limited|Ltd\\.?|NL)[ \\t]+"
                       "(?!(?:ABN|ACN|ARBN|GPO|PO|LEVEL|LOCKED)\\b)(?<code>(?-i:[A-Z][A-Z0-9]{2,5}))\\b(?![\\-/])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    QStringList codes;
    for (const QRegularExpression *pattern : {&labelled, &row}) {
        QRegularExpressionMatchIterator matches = pattern->globalMatch(documentText);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            QStringList found{match.captured(QStringLiteral("code"))};
            found += match.captured(QStringLiteral("column"))
                         .remove(QChar(RecordPatterns::kDoubtful))
                         .simplified()
                         .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString &code : std::as_const(found)) {
                if (!codes.contains(code))
                    codes.append(code);
            }
        }
    }
    return codes.size() > 1;
}

RecordPatterns shareStatementPatterns()
{
    using P = RecordPatterns;
    // A line that starts with a registry's name, as statements print it in their letterhead.
    const QRegularExpression registryLine(
        QStringLiteral("^[ \\t]*(?<value>(?:Computershare|Link Market Services|Link Group|MUFG|Boardroom)\\b[^\\n]*?)"
                       "[ \\t]*$"),
        QRegularExpression::MultilineOption);
    // A holder number is "X" (CHESS) or "I" (issuer sponsored) and ten digits; statements print
    // "(SRN)" or "(HIN)" after the label. Text recognition reads the "I" as "1", "l" or "|" as well.
    const QRegularExpression holderNumber(
        QStringLiteral("^[ \\t]*(?:Securityholder|Security|Shareholder|Holder)[ \\t]+(?:Reference|Identification)"
                       "[ \\t]+Number(?:[ \\t]*\\((?:SRN|HIN)\\))?[ \\t]*[:\\-]?[ \\t]*(?:\\n[ \\t]*)?"
                       "(?<value>(?-i:[XI1l|])\\d{10})\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    P reading;
    reading
        .text(QStringLiteral("registryName"),
              {P::labelled({QStringLiteral("Share registry"), QStringLiteral("Registry"), QStringLiteral("Registrar"),
                            QStringLiteral("Share registrar")}),
               registryLine})
        .text(QStringLiteral("companyName"),
              {P::labelled(
                  {QStringLiteral("Company name"), QStringLiteral("Company"), QStringLiteral("Issuer name"),
                   QStringLiteral("Name of company"), QStringLiteral("Issuing company"), QStringLiteral("Entity name")},
                  // The name without the registered numbers printed after it.
                  QStringLiteral("\\S[^\\n]*?(?=") + P::registeredNumbersAfterName() + QStringLiteral("[ \\t]*$)"))})
        .text(QStringLiteral("asxCode"),
              {P::labelled({QStringLiteral("ASX code"), QStringLiteral("ASX ticker"), QStringLiteral("Security code"),
                            QStringLiteral("ASX security code"), QStringLiteral("Stock code"), QStringLiteral("Ticker"),
                            QStringLiteral("Ticker code"), QStringLiteral("Code")},
                           // A code listed on the exchange: three to six capitals and digits.
                           QStringLiteral("(?-i:[A-Z][A-Z0-9]{2,5})(?![\\w\\-/])")),
               // Inside a line, after the issuer's name: "Example Mining Limited (ASX: EXM)".
               QRegularExpression(
                   QStringLiteral("\\bASX(?:[ \\t]+code)?[ \\t]*:[ \\t]*(?<value>[A-Z][A-Z0-9]{2,5})\\b(?![\\-/])"))})
        .text(QStringLiteral("srn"),
              {holderNumber,
               P::labelled({QStringLiteral("SRN"), QStringLiteral("HIN"), QStringLiteral("SRN/HIN"),
                            QStringLiteral("HIN/SRN"), QStringLiteral("SRN / HIN"), QStringLiteral("HIN / SRN"),
                            QStringLiteral("Securityholder Reference Number (SRN)"),
                            QStringLiteral("Securityholder Reference Number"),
                            QStringLiteral("Shareholder Reference Number"), QStringLiteral("Holder number (SRN)"),
                            QStringLiteral("Holder number"), QStringLiteral("Holder reference number"),
                            QStringLiteral("Shareholder number"), QStringLiteral("Securityholder number"),
                            QStringLiteral("Holder Identification Number (HIN)"),
                            QStringLiteral("Holder Identification Number")},
                           QStringLiteral("(?-i:[XI1l|])\\d{10}\\b"))})
        // A transaction table's closing balance, read as its column of balances, is the holding
        // whatever count another label gives (a movement's "Quantity: 2,000").
        .computed(QStringLiteral("unitsHeld"), &closingOfBalances)
        .text(QStringLiteral("unitsHeld"),
              {P::labelled({QStringLiteral("Closing balance"), QStringLiteral("Holding balance"),
                            QStringLiteral("Units held"), QStringLiteral("Units"), QStringLiteral("Shares held"),
                            QStringLiteral("Number of shares held"), QStringLiteral("Total holding")},
                           // A count, its thousands apart by commas or spaces ("12 345"): never
                           // the first group alone, nor an amount's whole dollars, nor a date's
                           // day ("30/06/2025"). A count with more counts on the lines below heads
                           // a column of balances (a transaction table's first row, the opening
                           // one), not the holding.
                           QStringLiteral("(?>\\d{1,3}(?:[ \\x{00A0},]\\d{3})+(?!\\d)|\\d[\\d,]*)(?![./\\-]\\d)"
                                          "(?![^\\n]*\\n[ \\t]*\\d[\\d,.]*[ \\t]*$)"))})
        .computed(QStringLiteral("companyName"), &letterheadIssuer)
        .computed(QStringLiteral("srn"), &onlyHolderNumber);
    // A statement that prints a column of running balances ("Holding: 10,000", "12,000" under it)
    // holds what that column closes with: a count read elsewhere, when the column could not be read to
    // its end, is a movement's or an opening's.
    reading.vetted(QStringLiteral("unitsHeld"), [](const QJsonValue &units, const QString &text) {
        static const QRegularExpression balances(
            QStringLiteral("^[ \\t]*(?:(?:holding|running|shares?|units?|securities)[ \\t]+)?(?:holding|balance|held)"
                           "[ \\t]*:[ \\t]*\\d[\\d,]*[ \\t]*\\n[ \\t]*\\d[\\d,]*"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        return !balances.match(text).hasMatch() || closingOfBalances(text) == units;
    });
    const auto oneSecurity = [](const QJsonValue &, const QString &text) { return !severalSecurities(text); };
    for (const QString &property :
         {QStringLiteral("companyName"), QStringLiteral("asxCode"), QStringLiteral("unitsHeld")})
        reading.vetted(property, oneSecurity);
    // What its documents print beside the details not read here.
    reading.printedLabels({QStringLiteral("Holder name"), QStringLiteral("Registered holder"),
                           QStringLiteral("Shareholder"), QStringLiteral("Securityholder"), QStringLiteral("Holder"),
                           QStringLiteral("Statement date"), QStringLiteral("Record date")});
    // The same labels as other issuers word them: a head term and its qualifier. A holding's label
    // never holds the words of its movements, prices, amounts and references.
    const QString notAHolding = QStringLiteral(
        "opening previous prior transferred transfer bought sold purchased acquired disposed movement change price "
        "value dividend franking tax amount date per cost rate market reference ref identification id holder srn hin "
        "code class type description name issue issued");
    reading.concepts(
        {{QStringLiteral("Units held"),
          {QStringLiteral("shares share units unit securities security stock"),
           QStringLiteral("held balance number no quantity total closing current")},
          QStringLiteral("ordinary fully paid fpo holding register registered"),
          notAHolding},
         {QStringLiteral("Units held"),
          {QStringLiteral("holding holdings"), QStringLiteral("balance quantity total closing current size")},
          QStringLiteral("shares units securities"),
          notAHolding},
         // A dividend's holding: "Number of shares held at record date", "Participating holding",
         // "Balance carried forward".
         {QStringLiteral("Units held"),
          {QStringLiteral("shares units securities holding"), QStringLiteral("held holding"), QStringLiteral("record")},
          QStringLiteral("number no total at date of on"),
          QStringLiteral("opening previous prior transferred transfer price value dividend franking tax amount per "
                         "cost rate payment reference holder srn hin code class")},
         {QStringLiteral("Units held"),
          {QStringLiteral("participating"), QStringLiteral("holding shares securities units")},
          QStringLiteral("number no total"),
          QStringLiteral("opening previous prior price value dividend franking tax amount per cost rate payment")},
         {QStringLiteral("Units held"),
          {QStringLiteral("balance holding"), QStringLiteral("carried"), QStringLiteral("forward")},
          QString(),
          QStringLiteral("opening brought previous prior")},
         // "Holding:", "Your holding:": the holding alone is its balance.
         {QStringLiteral("Units held"), {QStringLiteral("holding holdings")}, QString(), notAHolding},
         {QStringLiteral("Units held"),
          {QStringLiteral("quantity")},
          QStringLiteral("held number no total balance closing current shares units securities"),
          notAHolding},
         // "Held" alone is no label: it is what a statement prints for a tax file number it has.
         {QStringLiteral("Units held"),
          {QStringLiteral("held"), QStringLiteral("number no total balance closing current shares units securities")},
          QString(),
          notAHolding},
         {QStringLiteral("Company name"),
          {QStringLiteral("company issuer entity corporation")},
          QStringLiteral("name issuing listed security securities"),
          QStringLiteral("number no code abn acn arbn address registry registrar phone telephone secretary asx ticker "
                         "holder contact email website office registered postal director officer sponsored")},
         {QStringLiteral("ASX code"),
          {QStringLiteral("code symbol ticker")},
          QStringLiteral("asx stock security share exchange listing listed issuer company trading"),
          QStringLiteral("post postcode postal bsb country tax holder registry identification reference number no area "
                         "phone offer")},
         {QStringLiteral("ASX code"), {QStringLiteral("asx")}, QStringLiteral("listing listed code symbol")},
         {QStringLiteral("SRN"),
          {QStringLiteral("srn hin")},
          QStringLiteral("number no securityholder shareholder holder reference identification chess")},
         {QStringLiteral("SRN"),
          {QStringLiteral("holder securityholder shareholder unitholder investor security share member"),
           QStringLiteral("reference identification number no id ref")},
          QStringLiteral("chess"),
          QStringLiteral("tax tfn abn phone bsb account payment bpay biller crn code")},
         {QStringLiteral("Share registry"),
          {QStringLiteral("registry registrar registries")},
          QStringLiteral("share shares security securities name services provided by"),
          QStringLiteral("address phone telephone number no abn email website contact postal fax office")}});
    return reading;
}

// The spell-out rules of en_AU; each thread makes its own (ICU formats are not for sharing between
// threads). Null when ICU has no such rules.
const icu::RuleBasedNumberFormat *spellOut()
{
    thread_local const std::unique_ptr<icu::RuleBasedNumberFormat> format = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icu::Locale("en", "AU"), status);
        return U_FAILURE(status) ? nullptr : std::move(made);
    }();
    return format.get();
}

// A holder number as printed: its first character, the letter, put right where text recognition
// read an "I" as "1", "l" or "|".
std::optional<QString> holderNumber(std::optional<QString> read)
{
    if (read && !read->isEmpty() && QStringView(u"1l|").contains(read->front()))
        read->front() = QLatin1Char('I');
    return read;
}

} // namespace

IntakeDocumentType ShareStatementIntake::type()
{
    IntakeDocumentType type;
    type.kind = DocumentKind::shareStatement;
    type.instruction = QStringLiteral(
        "The following is the OCR text of an Australian shareholding statement (CHESS or issuer-sponsored). "
        "Extract only what is explicitly printed. If a value is not present, leave it blank — never infer or "
        "guess.\n\n");
    type.schema = shareStatementSchema();
    type.patterns = shareStatementPatterns();
    type.propose = &ShareStatementIntake::proposal;
    return type;
}

std::optional<QString> ShareStatementIntake::numberInFigures(const std::optional<QString> &unitsHeld)
{
    if (!unitsHeld)
        return std::nullopt;
    QString figures;
    const QStringList clusters = GraphemeText::clusters(*unitsHeld);
    for (const QString &cluster : clusters) {
        if (GraphemeText::isDigit(cluster))
            figures += cluster;
    }
    return figures;
}

std::optional<QString> ShareStatementIntake::numberInWords(const std::optional<QString> &unitsHeld)
{
    const QString figures = numberInFigures(unitsHeld).value_or(QString());
    bool read = false;
    const qint64 count = figures.toLongLong(&read);
    const icu::RuleBasedNumberFormat *format = spellOut();
    if (figures.isEmpty() || !read || count <= 0 || !format)
        return std::nullopt;
    icu::UnicodeString words;
    icu::FieldPosition position;
    format->format(int64_t(count), words, position);
    return QString(reinterpret_cast<const QChar *>(words.getBuffer()), words.length());
}

IntakeProposal ShareStatementIntake::proposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                              const QList<MatterInstitution> &institutions)
{
    std::optional<QString> companyName = record.text(QStringLiteral("companyName"));
    if (companyName)
        companyName = IntakeChecks::mendedCompanySuffix(*companyName);
    const std::optional<QString> asxCode = record.text(QStringLiteral("asxCode"));
    const std::optional<QString> srn = holderNumber(record.text(QStringLiteral("srn")));
    const std::optional<QString> unitsHeld = record.text(QStringLiteral("unitsHeld"));

    IntakeProposal proposal;
    proposal.kind = DocumentKind::shareStatement;
    // A value that fails its check is held back with the check's warning as the reason.
    const auto add = [&proposal, &existing](const char *key, const char *label, const std::optional<QString> &value,
                                            const std::optional<QString> &problem = std::nullopt) {
        proposal.addField(checkedField(QString::fromLatin1(key), QString::fromLatin1(label), value, existing, problem));
    };
    add("shares.company_name", "Company", companyName);
    add("shares.asx_code", "ASX Code", asxCode, IntakeChecks::asxCodeWarning(asxCode));
    add("shares.srn", "SRN/HIN", srn);
    add("shares.number_figures", "Number of Shares", numberInFigures(unitsHeld));
    add("shares.number_words", "Number in Words", numberInWords(unitsHeld));

    // The registry when the statement names one, else the company itself.
    const QString registryName = record.text(QStringLiteral("registryName")).value_or(QString());
    const QStringView registry = trimmedSpacesAndTabs(registryName);
    const std::optional<QString> institutionName = !registry.isEmpty() ? registry.toString() : companyName;
    proposal.institution =
        IntakeInstitutionMatcher::makeInstitutionProposal(institutionName, srn, InstitutionType::shareRegistry,
                                                          InstitutionIdentifier::Kind::referenceNumber, institutions);

    proposal.filename = QStringLiteral("Share Statement");
    if (companyName && !companyName->isEmpty())
        proposal.filename += QStringLiteral(" - ") + *companyName;
    proposal.folderName = QStringLiteral("Correspondence");
    return proposal;
}
