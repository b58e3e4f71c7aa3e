#include "intake/TitleSearchIntake.h"

#include "intake/IntakeField.h"
#include "intake/RecordPatterns.h"
#include "intake/RecordSchema.h"
#include "intake/UnlabelledAddress.h"

#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace {

RecordSchema titleSearchSchema()
{
    return RecordSchema{
        QStringLiteral("TitleSearchExtraction"),
        {
            SchemaProperty::text(QStringLiteral("folioIdentifier"),
                                 QStringLiteral("the folio identifier / title reference, e.g. 12/848392")),
            SchemaProperty::text(QStringLiteral("volumeFolio"),
                                 QStringLiteral("the volume and folio where the register names titles so, e.g. "
                                                "11234/567")),
            SchemaProperty::text(QStringLiteral("lot"), QStringLiteral("the lot number only")),
            SchemaProperty::text(QStringLiteral("plan"), QStringLiteral("the plan, e.g. DP848392 or SP1234")),
            SchemaProperty::text(QStringLiteral("streetAddress"),
                                 QStringLiteral("property street number and name only")),
            SchemaProperty::text(QStringLiteral("suburb"), QStringLiteral("property suburb only")),
            SchemaProperty::text(QStringLiteral("state"), QStringLiteral("property state, e.g. NSW")),
            SchemaProperty::text(QStringLiteral("postcode"), QStringLiteral("property postcode only")),
        },
    };
}

// The lot or the plan of the land's description however it is joined and broken over lines: "LOT 149
// OF DEPOSITED PLAN 478967", "LOT 232 DEPOSITED PLAN 398551", "LOT 182 IN DEPOSITED PLAN" and the
// number on the next line, "Lot 12 Section 3 DP 848392", "Lot 12 in SP1234". The plan is given with
// single spaces, and only when its number ends as a word ("74¢ 485" is no plan 74).
QJsonValue landDescription(const QString &documentText, QStringView part)
{
    static const QString lotAndPlan = QStringLiteral(
        "\\bLOT\\s+(?<lot>\\d+[A-Z]?)\\s+(?:SEC(?:TION)?\\.?\\s+\\d+[A-Z]?\\s+)?(?:(?:IN|OF|ON)\\s+)?(?:THE\\s+)?"
        "(?<plan>(?:(?:DEPOSITED|STRATA|SURVEY|REGISTERED|TITLE|COMMUNITY)\\s+PLAN\\b|PLAN\\s+OF\\s+SUBDIVISION\\b|"
        "(?:DP|SP)(?=\\s?\\d))");
    static const QRegularExpression lot(lotAndPlan + QLatin1Char(')'), QRegularExpression::CaseInsensitiveOption);
    // A plan's number may end in its check letter ("PLAN OF SUBDIVISION 512345K").
    static const QRegularExpression plan(lotAndPlan
                                             + QStringLiteral("\\s*(?:NO\\.?\\s*)?\\d+(?-i:[A-Z])?)(?=[\\s.,;)]|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A word of the description recognition read in doubt is still the word it reads as: the doubt
    // is kept only on figures.
    static const QRegularExpression doubtAfterLetter(QStringLiteral("(?<=\\p{L})\\x{FFFD}"));
    const QString text = QString(documentText).remove(doubtAfterLetter);
    const bool lotAsked = part == u"lot";
    const QRegularExpressionMatch match = (lotAsked ? lot : plan).match(text);
    if (!match.hasMatch())
        return QJsonValue();
    return QJsonValue(match.captured(lotAsked ? QStringLiteral("lot") : QStringLiteral("plan")).simplified());
}

// The volume and folio a register names its title by ("VOLUME 11234 FOLIO 567", "Vol. 5432 Fol. 123",
// a table's "Volume: 11234" over "Folio: 567", its caption perhaps read as "Volume/Folio", "CT 6102/518"),
// written as "11234/567": the one the search names, not the title it came from ("PARENT TITLE Volume
// 10988 Folio 201", "Previous title"). None when the search names two that differ.
QJsonValue volumeAndFolio(const QString &documentText)
{
    static const QRegularExpression volumeFolio(
        QStringLiteral("^(?<before>[^\\n]*?)\\bVOL(?:UME)?\\.?(?:[ \\t]*(?:/|and)[ \\t]*FOL(?:IO)?\\.?)?[ \\t]*:?[ "
                       "\\t]*(?<volume>\\d{1,6})[ \\t]*,?[ \\t]*"
                       "(?:\\n[ \\t]*)?FOL(?:IO)?\\.?[ \\t]*:?[ \\t]*(?<folio>\\d{1,4})(?![\\w/\\x{FFFD}])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    static const QRegularExpression another(
        QStringLiteral("\\b(?:parent|previous|prior|former|formerly|cancelled|original|from|see|part|balance|"
                       "derived|superseded)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // A certificate of title named by its volume and folio together: "CT 6102/518", "C.T. 6102/518".
    static const QRegularExpression certificate(
        QStringLiteral(
            "^(?<before>[^\\n]*?)(?<![\\w.])(?-i:C\\.?T)\\.?[ \\t]*:?[ \\t]*(?<volume>\\d{1,6})[ \\t]*/[ \\t]*"
            "(?<folio>\\d{1,4})(?![\\w/\\x{FFFD}])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    QString found;
    for (const QRegularExpression *pattern : {&volumeFolio, &certificate}) {
        for (QRegularExpressionMatchIterator it = pattern->globalMatch(documentText); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (another.match(match.captured(QStringLiteral("before"))).hasMatch())
                continue;
            const QString read =
                match.captured(QStringLiteral("volume")) + QLatin1Char('/') + match.captured(QStringLiteral("folio"));
            if (!found.isEmpty() && found != read)
                return QJsonValue();
            found = read;
        }
    }
    return found.isEmpty() ? QJsonValue() : QJsonValue(found);
}

RecordPatterns titleSearchPatterns()
{
    using P = RecordPatterns;
    const QStringList address{QStringLiteral("Property address"),
                              QStringLiteral("Address of property"),
                              QStringLiteral("Street address"),
                              QStringLiteral("Address"),
                              QStringLiteral("Address of land"),
                              QStringLiteral("Land address"),
                              QStringLiteral("Site address"),
                              QStringLiteral("Property location"),
                              QStringLiteral("Location"),
                              QStringLiteral("Address of the land"),
                              QStringLiteral("Street address of land"),
                              QStringLiteral("Property street address"),
                              QStringLiteral("Address of premises"),
                              QStringLiteral("Premises"),
                              QStringLiteral("Situated at"),
                              QStringLiteral("Situation"),
                              QStringLiteral("Known as"),
                              QStringLiteral("Street address of property"),
                              QStringLiteral("Land situated at"),
                              QStringLiteral("Address of parcel"),
                              QStringLiteral("Parcel address")};
    // Searches describe the land as "LOT 12 IN DEPOSITED PLAN 848392" or "LOT 1 IN STRATA PLAN 1234".
    const QRegularExpression lotInPlan(QStringLiteral("\\bLOT[ \\t]+(?<value>\\d+[A-Z]?)[ \\t]+IN[ \\t]+"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression planOfLot(
        QStringLiteral(
            "\\bLOT[ \\t]+\\d+[A-Z]?[ \\t]+IN[ \\t]+(?<value>(?:DEPOSITED|STRATA)[ \\t]+PLAN[ \\t]+\\d+)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression planNumber(QStringLiteral("\\b(?<value>(?:DP|SP)[ \\t]?\\d+)\\b"));
    // "Lot/Plan: 12/DP848392", as registries that index land by lot and plan print the two together (a
    // label read as "Lot" alone, its "/Plan" taken for a translation, still heads the pair).
    const auto lotSlashPlan = [](const char *lot, const char *plan) {
        return QRegularExpression(
            QStringLiteral("^[ \\t]*Lot(?:[ \\t]*(?:/|and|on)[ \\t]*Plan)?[ \\t]*[:\\-]?[ \\t]*(?:\\n[ \\t]*)?(")
                + QString::fromLatin1(lot) + QStringLiteral("\\d+[A-Z]?)[ \\t]*/[ \\t]*(") + QString::fromLatin1(plan)
                + QStringLiteral("(?:DP|SP)[ \\t]?\\d+)\\b"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    };
    P reading;
    reading
        .text(QStringLiteral("folioIdentifier"),
              {P::labelled({QStringLiteral("Folio identifier"),
                            QStringLiteral("Title reference"),
                            QStringLiteral("Folio"),
                            QStringLiteral("Folio reference"),
                            QStringLiteral("Title ref"),
                            QStringLiteral("Certificate of title"),
                            QStringLiteral("Title"),
                            QStringLiteral("Folio ID"),
                            QStringLiteral("Folio No."),
                            QStringLiteral("Folio number"),
                            QStringLiteral("Title number"),
                            QStringLiteral("Title No."),
                            QStringLiteral("Title ID"),
                            QStringLiteral("Title identifier"),
                            QStringLiteral("Volume/Folio"),
                            QStringLiteral("Volume and folio"),
                            QStringLiteral("Vol/Fol"),
                            QStringLiteral("Vol. Fol."),
                            QStringLiteral("Title particulars"),
                            QStringLiteral("Computer folio"),
                            QStringLiteral("Computer title"),
                            QStringLiteral("Certificate of title reference"),
                            QStringLiteral("Title reference number"),
                            QStringLiteral("Folio ref"),
                            QStringLiteral("Folio ref."),
                            QStringLiteral("Identifier")},
                           // Figures alone after it at its line's end are its last figures set
                           // apart by recognition ("12/80441 7"): what was read is not all of it.
                           // Its last part is a plan's or a folio's number, figures perhaps after the
                           // plan's kind ("1/SP12345"): a letter among them is a figure misread
                           // ("4/SPB7654").
                           QStringLiteral("[A-Z0-9]+(?:/[A-Z0-9]+)*/(?-i:SP|DP)?\\d+(?![\\w/])"
                                          "(?![ \\t]+\\d+[ \\t]*$)")),
               // A register that numbers its titles in eight figures and no more ("Title Reference:
               // 50123456").
               P::labelled({QStringLiteral("Title reference"), QStringLiteral("Title ref"),
                            QStringLiteral("Title reference number"), QStringLiteral("Title number"),
                            QStringLiteral("Title No.")},
                           QStringLiteral("\\d{8}(?![\\w/\\-])(?![ \\t]*\\d)")),
               // Inside a heading: "SEARCH OF FOLIO 1/SP12345", "TITLE SEARCH FOLIO 12/3/758123": a lot, perhaps
               // a section, and a plan.
               QRegularExpression(
                   QStringLiteral("\\bFOLIO(?:[ \\t]+IDENTIFIER)?[ \\t]*:?[ \\t]*(?<value>\\d+[A-Z]?"
                                  "(?:/\\d+)?/(?-i:SP|DP)?\\d+)(?![\\w/\\-])(?![ \\t]+\\d+[ \\t]*(?:\\n|$))"),
                   QRegularExpression::CaseInsensitiveOption)})
        .text(QStringLiteral("lot"), {P::labelled({QStringLiteral("Lot")}, QStringLiteral("\\d+[A-Z]?\\b")), lotInPlan})
        .text(QStringLiteral("plan"),
              {P::labelled({QStringLiteral("Plan")}, QStringLiteral("[A-Z]*[ \\t]?\\d+\\b")), planOfLot,
               lotSlashPlan("", "?<value>"), planNumber})
        .computed(QStringLiteral("volumeFolio"), &volumeAndFolio)
        // The lot before the "/" of a lot and plan printed together: no word of theirs doubted.
        .computed(QStringLiteral("lot"),
                  [lotAndPlan = lotSlashPlan("?<value>", "")](const QString &text) {
                      const QRegularExpressionMatch match = lotAndPlan.match(text);
                      return match.hasMatch() && !match.captured(0).contains(QChar(RecordPatterns::kDoubtful))
                          ? QJsonValue(match.captured(QStringLiteral("value")))
                          : QJsonValue();
                  })
        .computed(QStringLiteral("lot"), [](const QString &text) { return landDescription(text, u"lot"); })
        .computed(QStringLiteral("plan"), [](const QString &text) { return landDescription(text, u"plan"); })
        // "Deposited Plan: 848392": the plan named by its label, written as printed.
        .computed(QStringLiteral("plan"),
                  [](const QString &text) {
                      static const QRegularExpression labelledPlan(
                          QStringLiteral("^[ \\t]*(?<kind>(?:Deposited|Strata)[ \\t]+Plan)(?:[ \\t]+(?:No\\.?|Number))?"
                                         "[ \\t]*:[ \\t]*(?<number>\\d+)(?=[ \\t.,;]*$)"),
                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
                      const QRegularExpressionMatch match = labelledPlan.match(text);
                      if (!match.hasMatch())
                          return QJsonValue();
                      return QJsonValue(match.captured(QStringLiteral("kind")).simplified() + QLatin1Char(' ')
                                        + match.captured(QStringLiteral("number")));
                  })
        .addressParts(address);
    // A search that prints the land's address without a label: the only address it prints. One whose
    // label names someone's address (the proprietor's, a mortgagee's, where notices are served) is
    // not the land's.
    const auto unlabelled = [](QString UnlabelledAddress::*part) {
        return [part](const QString &text) {
            static const QRegularExpression someones(
                QStringLiteral("^[^:\\n]*\\b(?:proprietors?|owners?|mortgagees?|caveators?|lodg(?:ing|ed|er)|"
                               "postal|mailing|service|correspondence|applicants?|solicitors?)\\b[^:\\n]*:"),
                QRegularExpression::CaseInsensitiveOption);
            const std::optional<UnlabelledAddress> found = UnlabelledAddress::find(text);
            if (!found || someones.match(text.sliced(found->start)).hasMatch())
                return QJsonValue();
            return QJsonValue((*found).*part);
        };
    };
    // An address printed in a column a part ("Street", "Suburb", "State", "Postcode"), each part of
    // its own kind: a numbered street, a place's words, a state's abbreviation, four digits.
    const auto part = [](const char *labels, const char *value) {
        const QRegularExpression line(QStringLiteral("^[ \\t]*(?:") + QString::fromLatin1(labels)
                                          + QStringLiteral(")(?:[ \\t]*/[ \\t]*[A-Za-z]+)?[ \\t]*:[ \\t]*(?<value>")
                                          + QString::fromLatin1(value) + QStringLiteral(")[ \\t]*$"),
                                      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        return [line](const QString &text) {
            const QRegularExpressionMatch match = line.match(text);
            return match.hasMatch() ? QJsonValue(match.captured(QStringLiteral("value")).simplified()) : QJsonValue();
        };
    };
    reading
        .computed(QStringLiteral("streetAddress"),
                  part("street|number[ \\t]+and[ \\t]+street|street[ \\t]+number[ \\t]+and[ \\t]+name",
                       "(?:\\d+[A-Z]?/)?\\d+[A-Z]?(?:-\\d+[A-Z]?)?[ \\t]+[A-Za-z][A-Za-z' \\-]*[A-Za-z]\\.?"))
        .computed(QStringLiteral("suburb"),
                  part("suburb|town|locality|suburb[ \\t]+or[ \\t]+town", "[A-Za-z][A-Za-z' \\-]*[A-Za-z]"))
        .computed(QStringLiteral("state"), part("state|state[ \\t]+or[ \\t]+territory", "NSW|VIC|QLD|SA|WA|TAS|ACT|NT"))
        .computed(QStringLiteral("postcode"), part("postcode|post[ \\t]+code", "\\d{4}"));
    // A street is printed in letters, figures and the marks that join them ("4/15-17 O'Connell St."):
    // any other mark in it is a letter or figure misread ("4/\\5-17").
    reading.vetted(QStringLiteral("streetAddress"), [](const QJsonValue &street, const QString &) {
        static const QRegularExpression printed(QStringLiteral("^[\\p{L}\\d \\t/'\u2019.,&\\-]*$"));
        return printed.match(street.toString()).hasMatch();
    });
    // A print-out that sets the land's address one word to a line under its label ("PROPERTY ADDRESS:",
    // "12", "BANKSIA", "WAY", "KELLYVILLE", "NSW", "2155"): its words read as the one line they make,
    // the whole of it an address.
    const auto wordPerLine = [](QString UnlabelledAddress::*addressPart) {
        return [addressPart](const QString &text) {
            static const QRegularExpression column(
                QStringLiteral("^[ \\t]*(?:(?:property|land|site|street)[ \\t]+)?address(?:[ \\t]+of[ \\t]+"
                               "(?:the[ \\t]+)?(?:property|land))?[ \\t]*:[ \\t]*(?:\\n[ \\t]*)?"
                               "(?<words>[^\\s:]+(?:[ \\t]*\\n[ \\t]*[^\\s:]+){3,9})[ \\t]*(?=\\n|$)"),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
            static const QRegularExpression postcodeLast(QStringLiteral("\\s\\d{4}$"));
            const QRegularExpressionMatch match = column.match(text);
            if (!match.hasMatch())
                return QJsonValue();
            const QString line = match.captured(QStringLiteral("words")).simplified();
            const std::optional<UnlabelledAddress> found = UnlabelledAddress::find(line);
            if (!postcodeLast.match(line).hasMatch() || !found || found->start != 0 || found->end != line.size())
                return QJsonValue();
            return QJsonValue((*found).*addressPart);
        };
    };
    reading.computed(QStringLiteral("streetAddress"), wordPerLine(&UnlabelledAddress::street))
        .computed(QStringLiteral("suburb"), wordPerLine(&UnlabelledAddress::suburb))
        .computed(QStringLiteral("state"), wordPerLine(&UnlabelledAddress::state))
        .computed(QStringLiteral("postcode"), wordPerLine(&UnlabelledAddress::postcode));
    reading.computed(QStringLiteral("streetAddress"), unlabelled(&UnlabelledAddress::street))
        .computed(QStringLiteral("suburb"), unlabelled(&UnlabelledAddress::suburb))
        .computed(QStringLiteral("state"), unlabelled(&UnlabelledAddress::state))
        .computed(QStringLiteral("postcode"), unlabelled(&UnlabelledAddress::postcode));
    // What its documents print beside the details not read here.
    reading.printedLabels({QStringLiteral("Search date"),
                           QStringLiteral("Date of search"),
                           QStringLiteral("Searched on"),
                           QStringLiteral("Time of search"),
                           QStringLiteral("Land"),
                           QStringLiteral("Description of land"),
                           QStringLiteral("Land description"),
                           QStringLiteral("Parcel"),
                           QStringLiteral("Local government area"),
                           QStringLiteral("LGA"),
                           QStringLiteral("Council"),
                           QStringLiteral("Local council"),
                           QStringLiteral("Registered proprietor"),
                           QStringLiteral("Registered owner"),
                           QStringLiteral("Proprietor"),
                           QStringLiteral("Edition number"),
                           QStringLiteral("Parish"),
                           QStringLiteral("County"),
                           QStringLiteral("Street"),
                           QStringLiteral("Suburb"),
                           QStringLiteral("Town"),
                           QStringLiteral("Locality"),
                           QStringLiteral("State"),
                           QStringLiteral("Postcode"),
                           QStringLiteral("Post code")});
    // The same labels as other land registries word them: a head term and its qualifier.
    reading.concepts({
        {QStringLiteral("Folio identifier"),
         {QStringLiteral("folio title volume"), QStringLiteral("identifier reference ref id number no")},
         QStringLiteral("of the certificate computer"),
         QStringLiteral("search date edition plan lot owner proprietor")},
        {QStringLiteral("Property address"),
         {QStringLiteral("address location situated premises situation")},
         QStringLiteral("property land street site of the parcel lot at"),
         QStringLiteral("proprietor owner registered postal email council")},
    });
    return reading;
}

// Whether the folio identifier ("12/848392", or "12/3/848392" with a section) names another lot or
// plan than the land's description does. Lot and plan numbers compare by their letters and digits,
// a plan's by its digits alone ("DEPOSITED PLAN 848392" against "848392").
bool folioDisagrees(const std::optional<QString> &folio, const std::optional<QString> &lot,
                    const std::optional<QString> &plan)
{
    if (!folio)
        return false;
    const QStringList parts = folio->split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return false;
    const auto digits = [](const QString &text) {
        QString kept;
        for (const QChar c : text) {
            if (c.isDigit())
                kept.append(c);
        }
        return kept;
    };
    const bool lotDiffers = lot && parts.front().compare(lot->trimmed(), Qt::CaseInsensitive) != 0;
    const bool planDiffers = plan && !digits(*plan).isEmpty() && digits(parts.back()) != digits(*plan);
    return lotDiffers || planDiffers;
}

} // namespace

IntakeDocumentType TitleSearchIntake::type()
{
    IntakeDocumentType type;
    type.kind = DocumentKind::titleSearch;
    type.instruction = QStringLiteral(
        "The following is the OCR text of a NSW land title search. Extract only what is explicitly printed. If a "
        "value is not present, leave it blank — never infer or guess.\n\n");
    type.schema = titleSearchSchema();
    type.patterns = titleSearchPatterns();
    type.propose = [](const ModelRecord &record, const QHash<QString, QString> &existing,
                      const QList<MatterInstitution> &) { return proposal(record, existing); };
    return type;
}

IntakeProposal TitleSearchIntake::proposal(const ModelRecord &record, const QHash<QString, QString> &existing)
{
    const auto read = [&record](const char *name) { return record.text(QString::fromLatin1(name)); };
    const std::optional<QString> folioIdentifier = read("folioIdentifier");
    // A register that names its titles by volume and folio names no lot or plan by them: the two are
    // not compared.
    const std::optional<QString> volumeFolio = read("volumeFolio");
    const std::optional<QString> titleReference = folioIdentifier ? folioIdentifier : volumeFolio;

    const std::optional<QString> lot = read("lot");
    const std::optional<QString> plan = read("plan");
    // The folio identifier names the lot and the plan a second time: when the two readings differ,
    // one of them is misread, and neither is offered.
    const std::optional<QString> disagreement = folioDisagrees(folioIdentifier, lot, plan)
        ? std::optional<QString>(QStringLiteral("The folio identifier and the land's lot and plan differ \u2014 check "
                                                "the document"))
        : std::nullopt;

    IntakeProposal proposal;
    proposal.kind = DocumentKind::titleSearch;
    const auto add = [&proposal, &existing](const char *key, const char *label, const std::optional<QString> &value,
                                            const std::optional<QString> &problem = std::nullopt) {
        proposal.addField(checkedField(QString::fromLatin1(key), QString::fromLatin1(label), value, existing, problem));
    };
    add("property.title_reference", "Title Reference", titleReference, folioIdentifier ? disagreement : std::nullopt);
    add("property.lot", "Lot", lot, disagreement);
    add("property.plan", "Plan", plan, disagreement);
    add("property.street_address", "Street Address", read("streetAddress"));
    add("property.suburb", "Suburb", read("suburb"));
    add("property.state", "State", read("state"));
    add("property.postcode", "Postcode", read("postcode"));

    proposal.filename = QStringLiteral("Title Search");
    if (titleReference && !titleReference->isEmpty())
        proposal.filename +=
            QStringLiteral(" - ") + QString(*titleReference).replace(QLatin1Char('/'), QLatin1Char('-'));
    proposal.folderName = QStringLiteral("Important Documents");
    return proposal;
}
