#include "intake/DriverLicenceIntake.h"

#include "intake/IdentityDocumentProposal.h"
#include "intake/IntakeChecks.h"
#include "intake/IntakeDates.h"
#include "intake/IntakeField.h"
#include "intake/PageLayout.h"
#include "intake/RecordPatterns.h"
#include "intake/RecordSchema.h"
#include "intake/UnlabelledAddress.h"

#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

RecordSchema driverLicenceSchema()
{
    return RecordSchema{
        QStringLiteral("DriverLicenceExtraction"),
        {
            SchemaProperty::text(QStringLiteral("surname"), QStringLiteral("family name / surname as printed")),
            SchemaProperty::text(QStringLiteral("givenNames"), QStringLiteral("given names as printed")),
            SchemaProperty::text(QStringLiteral("licenceNumber"), QStringLiteral("the licence number")),
            SchemaProperty::text(QStringLiteral("expiryDate"), QStringLiteral("expiry date as printed")),
            SchemaProperty::text(QStringLiteral("dateOfBirth"), QStringLiteral("date of birth as printed")),
            SchemaProperty::text(QStringLiteral("streetAddress"),
                                 QStringLiteral("residential address: street number and name only")),
            SchemaProperty::text(QStringLiteral("suburb"), QStringLiteral("address suburb only")),
            SchemaProperty::text(QStringLiteral("state"), QStringLiteral("address state, e.g. NSW")),
            SchemaProperty::text(QStringLiteral("postcode"), QStringLiteral("address postcode only")),
        },
    };
}

// The family name a card prints under a label of its own as well as in the holder's whole name
// ("Family name  TREMBLAY-ROSS", often on the card's back): one word, or nothing when the card
// prints none, or two that differ.
QString labelledFamilyName(const QString &documentText)
{
    static const QRegularExpression labelled(
        QStringLiteral("^[ \\t]*(?i:surname|family[ \\t]+name|last[ \\t]+name)[ \\t]*[:\\-]?[ \\t]*\\n?[ \\t]*"
                       "(?<family>[A-Z][A-Za-z'\\-]+)[ \\t]*$"),
        QRegularExpression::MultilineOption);
    QString family;
    for (QRegularExpressionMatchIterator it = labelled.globalMatch(documentText); it.hasNext();) {
        const QString read = it.next().captured(QStringLiteral("family"));
        if (!family.isEmpty() && family.compare(read, Qt::CaseInsensitive) != 0)
            return QString();
        family = read;
    }
    return family;
}

// The words of `listed`, apart by single spaces.
QSet<QString> wordSet(const QString &listed)
{
    const QStringList words = listed.split(QLatin1Char(' '));
    return QSet<QString>(words.cbegin(), words.cend());
}

// Whether `word` is one of the given names common among Australians of every background: a name
// that ends in one and does not start with one may well be printed family name first ("MCALLISTER
// FIONA JANE"), and nothing on a card without labels tells which order it is printed in.
bool commonGivenName(const QString &word)
{
    static const QSet<QString> names = wordSet(QStringLiteral(
        "JOHN PETER DAVID MICHAEL PAUL ANDREW MARK JAMES ROBERT WILLIAM RICHARD THOMAS CHRISTOPHER DANIEL "
        "MATTHEW ANTHONY STEPHEN STEVEN GEOFFREY GRAHAM IAN KEVIN BRIAN GARY WAYNE SCOTT JASON BENJAMIN SAMUEL "
        "JOSHUA LUKE NATHAN ADAM RYAN JACK OLIVER NOAH LIAM ETHAN HENRY GEORGE CHARLES EDWARD ALEXANDER "
        "NICHOLAS JONATHAN TIMOTHY PATRICK SEAN SIMON PHILIP DOUGLAS KENNETH RONALD DONALD RAYMOND TREVOR "
        "BRUCE NEIL COLIN KEITH ALAN ALLAN BARRY CRAIG LACHLAN CAMERON HAMISH ANGUS JOSEPH FRANCIS ANTONIO "
        "GIUSEPPE GIOVANNI MARCO LUCA DIMITRI NIKOLAOS MOHAMMED MOHAMMAD MUHAMMAD AHMED OMAR HASSAN RAJESH SANJAY "
        "ARJUN JONAH HUGO MAX LEO ARCHIE HARRY CHARLIE TOBY FINN ELIJAH ISAAC MALCOLM NEVILLE HAROLD DECLAN "
        "MARY ANNE ANN JANE ELIZABETH MARGARET SARAH SUSAN JENNIFER KAREN HELEN PATRICIA LINDA BARBARA CAROL "
        "CHRISTINE JULIE KATHERINE CATHERINE LOUISE MICHELLE NICOLE REBECCA RACHEL EMMA EMILY OLIVIA CHARLOTTE "
        "AMELIA ISLA MIA AVA GRACE CHLOE SOPHIE SOPHIA ISABELLA ZOE LUCY HANNAH JESSICA LAURA AMY KATE ALICE "
        "RUTH JOAN JUDITH DEBORAH DENISE HEATHER LYNETTE LEANNE NOELENE ROBYN WENDY DIANNE DONNA FIONA KYLIE "
        "MELISSA NATALIE TRACEY ANGELA CLAIRE JOANNE MAREE MARIE ROSEMARY SHIRLEY DOROTHY BETTY JEAN JOYCE "
        "IRENE EDITH EVELYN MAE PRIYA ROSALIND ISOBEL ALICIA BEVERLEY LORRAINE YVONNE INGRID SOFIA ELENA "
        // Names given as often second as first ("JANE MAY", "PETER LEE").
        "ROSE MAY JOY JUNE LEE LYNN LYNNE KAY FAY FAYE DAWN GAIL GAYLE ELLEN ELEANOR ELLA ELLIE ELISE ELIZA "
        "ESTHER FRANCES GEORGIA HOLLY IVY JADE JASMINE JUNE KATRINA KIM LEAH LILY LOUISA MADISON MARIA "
        "MARION MEGAN MOLLY NAOMI PAIGE PENELOPE PHILIPPA POPPY ROSA RUBY SAMANTHA SIENNA STELLA TESSA "
        "VANESSA VIOLET WILLOW ALISON ALLISON ANNA ANNETTE BRONWYN CAROLINE CASSANDRA DANIELLE ELOISE "
        "ERIN FELICITY GABRIELLE GEMMA GLENDA HAYLEY IMOGEN JACQUELINE JOANNA KIRSTEN LAUREN MADELEINE "
        "MARGOT MAXINE NATASHA PAMELA PRUDENCE ROBERTA SALLY SHARON TAMARA VERONICA VICTORIA YASMIN "
        "ALEX ALFRED ARTHUR AUSTIN BRADLEY BRENDAN CALLUM CARL CONNOR DALE DARREN DEAN DENNIS DOMINIC "
        "DYLAN EDWIN ERIC EUGENE FERGUS FRANK FREDERICK GORDON GREGORY HARRISON HECTOR HUGH JACKSON JAKE "
        "JARED JEFFREY JEREMY JESSE JORDAN JULIAN JUSTIN KARL KIERAN LAWRENCE LEON LEONARD LEWIS LOUIS "
        "MARCUS MARTIN MITCHELL NIGEL OSCAR OWEN PHILLIP QUENTIN RHYS ROSS ROY RUPERT RUSSELL SEBASTIAN "
        "SHANE STANLEY STUART THEO THEODORE TRISTAN TROY VICTOR VINCENT WALTER WARREN XAVIER ZACHARY "
        "AIDAN ALI ANH ANIL ARUN DEEPAK DUC HUONG HUNG JIA JUN KAI LAN LI LING MEI MING MINH NGOC "
        "PING QIANG RAVI SUNIL THANH TUAN VIJAY WEI XIN YAN YI YING YONG FATIMA LEILA LAYLA MARIAM YUSUF "
        "IBRAHIM KHALID SAMIR TARIQ ZAINAB GIORGIO PAOLO FRANCESCO SALVATORE ROSARIA GIUSEPPINA "
        "KONSTANTINOS GEORGIOS ELENI ANASTASIA VASILIKI STAVROS SPIROS NIKOLA IVAN MILAN DRAGAN ZORAN"));
    return names.contains(word.toUpper());
}

// Whether `word` is a particle that starts a family name of several words ("VAN DER BERG", "DE
// LUCA", "ST CLAIR", "BIN HASSAN"): where the family name starts is then not sure.
bool nameParticle(const QString &word)
{
    static const QSet<QString> particles{
        QStringLiteral("VAN"),   QStringLiteral("VON"),   QStringLiteral("DER"),   QStringLiteral("DEN"),
        QStringLiteral("DE"),    QStringLiteral("DA"),    QStringLiteral("DI"),    QStringLiteral("DEL"),
        QStringLiteral("DELLA"), QStringLiteral("DELLE"), QStringLiteral("DEGLI"), QStringLiteral("DOS"),
        QStringLiteral("DAS"),   QStringLiteral("DU"),    QStringLiteral("LE"),    QStringLiteral("LA"),
        QStringLiteral("ST"),    QStringLiteral("STE"),   QStringLiteral("TER"),   QStringLiteral("TEN"),
        QStringLiteral("BIN"),   QStringLiteral("BINTI"), QStringLiteral("BINT"),  QStringLiteral("AL"),
        QStringLiteral("EL"),    QStringLiteral("ABU"),   QStringLiteral("MAC"),   QStringLiteral("MC")};
    return particles.contains(QString(word).remove(QLatin1Char('.')).toUpper());
}

// Whether `word`, first in a name, reads as a family name: one of the commonest family names, or
// one written as family names are and given names are not ("O'DONOGHUE", "McKENZIE",
// "PAPADOPOULOS", "KOWALCZYK", "PETROVIC", "FITZGERALD"). A name that starts with one may be printed
// family name first.
bool familyNameLike(const QString &word)
{
    static const QSet<QString> common = wordSet(QStringLiteral(
        "SMITH JONES WILLIAMS BROWN WILSON TAYLOR JOHNSON WHITE ANDERSON THOMPSON WALKER HARRIS ROBINSON "
        "WRIGHT CAMPBELL CLARKE YOUNG EDWARDS HUGHES GREEN HALL WOOD JACKSON BAKER ROBERTS EVANS COOPER "
        "NGUYEN TRAN PHAM HUYNH VU DANG BUI NGO DUONG TRUONG WANG ZHANG LIU CHEN YANG HUANG ZHAO WU ZHOU "
        "SINGH KAUR PATEL SHARMA KUMAR GUPTA KHAN"));
    static const QRegularExpression written(
        QStringLiteral("^(?:[A-Z]'|MC[A-Z]{2}|MAC[BCDFGHJKLMNPQRSTVWZ][A-Z]{2}|FITZ[A-Z]{3}|.*(?:OPOULOS|AKIS|IDIS|"
                       "OGLOU|OVIC|EVIC|OVICH|EVICH|WICZ|CZYK|SKI|SKA|SKY|ENKO|CHUK|ELLI|ETTI|OTTI|UCCI|ACCI|SSON|SEN|"
                       "[A-Z]{3}SON)$)"));
    const QString upper = word.toUpper();
    return !commonGivenName(upper) && (common.contains(upper) || written.match(upper).hasMatch());
}

// A holder's name as a card prints it, in two to five words, split into "surname" or "givenNames"
// (`part`). When the card prints its family name under a label of its own (`knownFamily`), the
// whole name is split where that word stands, first or last ("TREMBLAY-ROSS JONAH PETER"), and a
// name where it stands at neither end is not split. Otherwise: the family name first before a comma
// ("CITIZEN, Mary Anne"); a family name in capitals among names that are not is the family name
// wherever it stands ("CITIZEN Mary Anne", "Mary Anne CITIZEN"); otherwise, when `givenFirst`, given
// names then the family name ("MARY ANNE CITIZEN"), as a card prints them, and nothing when not, nor
// when the name ends in a common given name and starts with none (commonGivenName()), is two given
// names, or starts with a family name (familyNameLike()). A name with a particle of a family name
// in it ("Jane VAN DER BERG") is never split.
QJsonValue namePart(const QString &written, const QString &part, bool givenFirst, const QString &knownFamily)
{
    const bool surname = part == QLatin1String("surname");
    const auto agrees = [&knownFamily](const QString &family) {
        return knownFamily.isEmpty() || family.compare(knownFamily, Qt::CaseInsensitive) == 0;
    };
    if (const qsizetype comma = written.indexOf(QLatin1Char(',')); comma != -1) {
        const QString family = written.first(comma).trimmed();
        const QString given = QString(written.sliced(comma + 1)).remove(QLatin1Char(',')).simplified();
        if (family.contains(QLatin1Char(' ')) || given.isEmpty() || !agrees(family))
            return QJsonValue();
        return surname ? family : given;
    }
    const QStringList words = written.simplified().split(QLatin1Char(' '));
    if (words.size() < 2)
        return QJsonValue();
    if (!knownFamily.isEmpty()) {
        const bool first = agrees(words.front());
        const bool last = agrees(words.back());
        if (first == last)
            return QJsonValue();
        if (surname)
            return first ? words.front() : words.back();
        return (first ? words.mid(1) : words.mid(0, words.size() - 1)).join(QLatin1Char(' '));
    }
    // A family name of several words: where it starts is not sure, whatever its lettering.
    if (std::any_of(words.cbegin(), words.cend(), nameParticle))
        return QJsonValue();
    const auto capitals = [](const QString &word) { return word.size() > 1 && word == word.toUpper(); };
    const qsizetype inCapitals = std::count_if(words.cbegin(), words.cend(), capitals);
    if (inCapitals == 1 && capitals(words.front()))
        return surname ? words.front() : words.mid(1).join(QLatin1Char(' '));
    if (!givenFirst && !(inCapitals == 1 && capitals(words.back())))
        return QJsonValue();
    // Given names first, unless the name reads as printed family name first: its order is then in
    // doubt. So is a name of two given names ("JANE MAY"), which may be the given names alone, the
    // family name's line over them lost.
    if (!(inCapitals == 1 && capitals(words.back()))
        && ((commonGivenName(words.back()) && (!commonGivenName(words.front()) || words.size() == 2))
            || familyNameLike(words.front())))
        return QJsonValue();
    return surname ? words.last() : words.mid(0, words.size() - 1).join(QLatin1Char(' '));
}

// The label of a holder's whole name, naming no part of it ("Name", "Full name", "Name of holder",
// "Licensee"), and a colon, at the start of a line: what follows it is "rest".
const QRegularExpression &wholeNameLabel()
{
    static const QRegularExpression label(
        QStringLiteral("^[ \\t]*(?i:full[ \\t]+name|name|holder(?:'s)?(?:[ \\t]+name)?|name[ \\t]+of[ \\t]+"
                       "(?:licence[ \\t]+)?holder|licensee(?:'s[ \\t]+name)?|driver(?:'s)?"
                       "[ \\t]+name)[ \\t]*:[ \\t]*(?<rest>[^\\n]*)$"),
        QRegularExpression::MultilineOption);
    return label;
}

// The address a card prints for its holder without a label (UnlabelledAddress): the first that is
// not the issuer's own (one within three lines under "If found please return to" and the like). It
// is `contested` when the card prints another that is not the same address, or a street or a place
// alone elsewhere (a sticker or a back whose notice is not read, a second card on the page, a street
// misread): which of them the holder lives at is then not sure, though the name over the first is
// still the holder's, unless the other comes first.
struct HolderAddress
{
    std::optional<UnlabelledAddress> address;
    bool contested = false;
    // Whether a part of another address the card prints comes before it (a street, or a place,
    // whose address was not read whole): the holder's name and address may be those, and what
    // stands over this one something else's (an office on the card's back).
    bool afterAnother = false;
};

HolderAddress holderAddress(const QString &documentText)
{
    static const QRegularExpression returnNotice(
        QStringLiteral("\\b(?:return(?:ed)?[ \\t]+(?:it[ \\t]+|this[ \\t]+card[ \\t]+)?to|if[ \\t]+found|"
                       "lost[ \\t]+or[ \\t]+found|found[ \\t]+cards?|post[ \\t]+to|mail[ \\t]+to)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const auto issuers = [&documentText](const UnlabelledAddress &address) {
        QStringList above = documentText.first(address.start).split(QLatin1Char('\n'));
        above.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
        return returnNotice.match(above.mid(std::max<qsizetype>(0, above.size() - 3)).join(QLatin1Char('\n')))
            .hasMatch();
    };
    const auto sameStreet = [](const UnlabelledAddress &one, const UnlabelledAddress &other) {
        const QString street = PageLayout::comparableWord(one.street);
        const QString otherStreet = PageLayout::comparableWord(other.street);
        return !street.isEmpty() && !otherStreet.isEmpty()
            && (street.endsWith(otherStreet) || otherStreet.endsWith(street));
    };
    const auto same = [&sameStreet](const UnlabelledAddress &one, const UnlabelledAddress &other) {
        return one.postcode == other.postcode && sameStreet(one, other);
    };
    HolderAddress holder;
    for (qsizetype from = 0; from < documentText.size();) {
        std::optional<UnlabelledAddress> found = UnlabelledAddress::find(documentText.sliced(from));
        if (!found)
            break;
        found->start += from;
        found->end += from;
        from = std::max(found->end, found->start + 1);
        if (issuers(*found))
            continue;
        if (!holder.address)
            holder.address = found;
        else if (!same(*holder.address, *found))
            holder.contested = true;
    }
    // A street alone elsewhere on the card (a sticker's whose suburb is not read) competes as well,
    // and so does a place alone (the line under a street misread, "26°173 LILLY PILLY LANE").
    if (holder.address && !holder.contested) {
        const auto within = [&holder](const UnlabelledAddress &part) {
            return part.start >= holder.address->start && part.end <= holder.address->end;
        };
        for (const UnlabelledAddress &street : UnlabelledAddress::streetsAlone(documentText)) {
            if (!within(street) && !issuers(street) && !sameStreet(*holder.address, street)) {
                holder.contested = true;
                holder.afterAnother = street.start < holder.address->start;
                break;
            }
        }
        for (const UnlabelledAddress &place : UnlabelledAddress::placesAlone(documentText)) {
            if (!within(place) && !issuers(place) && place.postcode != holder.address->postcode) {
                holder.contested = true;
                holder.afterAnother = holder.afterAnother || place.start < holder.address->start;
                break;
            }
        }
    }
    return holder;
}

// A card prints its holder's name and address without labels: the address (UnlabelledAddress),
// and the name (namePart()) just above it: two to five words that start with capitals, without a digit or a colon,
// none of them the card's own printing. The name is given names then the family name ("MARY ANNE
// CITIZEN"), or the family name first before a comma ("CITIZEN, Mary Anne"). A card may print the
// name over two lines ("Mary Anne" over "CITIZEN", "CITIZEN" over "Mary Anne", or "CITIZEN" over
// "MARY ANNE" in the same lettering): the line of one word is then the family name (a word in
// capitals over names that are not is, however many they are), the one in capitals when both are one
// word; two lines of one word or of several words each in the same lettering are left unread, as
// neither reading is sure. The part asked for:
// "surname", "givenNames", "street", "suburb", "state" or "postcode", when the card has such a block.
QJsonValue unlabelledHolder(const QString &documentText, const QString &part)
{
    static const QRegularExpression nameLine(
        QStringLiteral("^[ \\t]*(?<name>[A-Z][A-Za-z'\\-]+,?(?:[ \\t]+[A-Z][A-Za-z'\\-]+,?){0,4})[ \\t]*$"));
    // Words of the card's own printing and its classes' codes, never a holder's name.
    static const QRegularExpression cardWords(
        QStringLiteral(
            "\\b(?:LICENCE|LICENSE|DRIVER|DRIVERS|DRIVER'S|CARD|AUSTRALIA|AUSTRALIAN|WALES|VICTORIA|"
            "QUEENSLAND|TASMANIA|TERRITORY|GOVERNMENT|TRANSPORT|ROADS|MARITIME|CLASS|CONDITIONS|NEW|SOUTH|"
            "WESTERN|NORTHERN|CAPITAL|STATE|DEPARTMENT|SERVICE|PROVISIONAL|LEARNER|PHOTO|SIGNATURE|"
            "ADDRESS|NAME|NAMES|SURNAME|GIVEN|FAMILY|DATE|BIRTH|EXPIRY|NUMBER|HOLDER|DONOR|ORGAN|HEAVY|VEHICLE|"
            "RIDER|MOTORCYCLE|RE|LR|MR|HR|HC|MC|NSW|VIC|QLD|SA|WA|TAS|ACT|NT|"
            // The road authorities' own names, printed on a card where its holder's name may be
            // lost.
            "ACCESS|CANBERRA|VICROADS|INFRASTRUCTURE|PLANNING|LOGISTICS|MAIN|ROAD|MOTOR|REGISTRY|"
            "REGISTRATION|LICENSING|AUTHORITY|SAFETY|ISSUED|VALID|PROBATIONARY|ENDORSEMENTS|"
            // A condition of the licence, a card's other kinds, and the titles of a letter's
            // addressee: never a word of the name as the card prints it.
            "AUTOMATIC|MANUAL|NIL|NONE|GLASSES|LENSES|CORRECTIVE|SUPERVISED|SUPERVISION|INTERLOCK|ALCOHOL|"
            "ZERO|RESTRICTED|UNRESTRICTED|ENDORSEMENT|CONDITION|PLATES|PROOF|AGE|IDENTITY|MRS|MS|MISS|DR|MX)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const HolderAddress holder = holderAddress(documentText);
    const std::optional<UnlabelledAddress> &address = holder.address;
    if (!address)
        return QJsonValue();
    if (part != QLatin1String("surname") && part != QLatin1String("givenNames")) {
        if (holder.contested)
            return QJsonValue();
        const QString value = part == QLatin1String("street") ? address->street
            : part == QLatin1String("suburb")                 ? address->suburb
            : part == QLatin1String("state")                  ? address->state
                                                              : address->postcode;
        return value.isEmpty() ? QJsonValue() : QJsonValue(value);
    }
    if (holder.afterAnother)
        return QJsonValue();
    // A line that reads as a name: its words, or none.
    const auto nameWords = [](const QString &line) {
        const QRegularExpressionMatch name = nameLine.match(line);
        if (!name.hasMatch() || cardWords.match(name.captured(QStringLiteral("name"))).hasMatch())
            return QStringList();
        return name.captured(QStringLiteral("name")).simplified().split(QLatin1Char(' '));
    };
    // A line that reads as a name once freed of the stray marks read beside it ("7 PEMBERTON-SHAW",
    // "| MARY ANNE": a speck or a rule read as a figure or a bar, a word of one letter): a name's
    // line all the same, though not sure enough to be read.
    const auto nameWithStrayMarks = [&nameWords](const QString &line) {
        static const QRegularExpression space(QStringLiteral("\\s+"));
        QStringList kept = line.split(space, Qt::SkipEmptyParts);
        const qsizetype read = kept.size();
        kept.removeIf([](const QString &word) {
            return word.size() < 2 || std::none_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetter(); });
        });
        return kept.size() < read && !kept.isEmpty() && !nameWords(kept.join(QLatin1Char(' '))).isEmpty();
    };
    const auto allCapitals = [](const QString &line) { return line == line.toUpper(); };
    const QString knownFamily = labelledFamilyName(documentText);
    const auto answer = [&part, &knownFamily](const QString &family, const QString &given) -> QJsonValue {
        if (!knownFamily.isEmpty() && family.compare(knownFamily, Qt::CaseInsensitive) != 0)
            return QJsonValue();
        return part == QLatin1String("surname") ? family : given;
    };
    // The nearest line above the address that reads as a name, within two lines of it.
    QStringList above = documentText.first(address->start).split(QLatin1Char('\n'));
    above.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    for (qsizetype index = above.size() - 1, seen = 0; index >= 0 && seen < 3; --index, ++seen) {
        const QString line = above.at(index).trimmed();
        if (!nameLine.match(line).hasMatch()) {
            // A line passed over that starts with a word of a name, with marks read after it
            // ("DRUMMOND mes,") or read with doubt ("DRUMMOND\uFFFD"), may be the name's last line:
            // what lies above is then not all of it. So may a word alone with a letter misread as
            // a figure ("DRUMM0ND").
            static const QRegularExpression nameStart(QStringLiteral("^[A-Z][A-Za-z'\\-]+(?=[\\s\\x{FFFD}])"));
            static const QRegularExpression misreadName(
                QStringLiteral("^[A-Z][A-Za-z'\\-]*\\d[A-Za-z'\\-]*\\x{FFFD}?$"));
            static const QRegularExpression figureOrDoubt(QStringLiteral("[\\d\\x{FFFD}]"));
            const QRegularExpressionMatch start = nameStart.match(line);
            if (start.hasMatch() && !line.contains(QLatin1Char(':'))
                && !std::any_of(line.cbegin(), line.cend(), [](QChar c) { return c.isDigit(); })
                && !nameWords(start.captured(0)).isEmpty())
                return QJsonValue();
            if (misreadName.match(line).hasMatch()
                && std::count_if(line.cbegin(), line.cend(), [](QChar c) { return c.isLetter(); }) >= 4
                && nameWords(QString(line).remove(figureOrDoubt)).size() == 1)
                return QJsonValue();
            if (nameWithStrayMarks(line))
                return QJsonValue();
            continue;
        }
        const QStringList words = nameWords(line);
        if (words.isEmpty() && line.contains(QLatin1Char(' ')))
            return QJsonValue();
        if (words.isEmpty())
            continue;
        // The line above, when it reads as a name too, holds the rest of it; so does the line of
        // the whole name's label ("Name: CITIZEN" over "Mary Anne"), whose words after the label
        // are the name's first, and without which what this line holds is not all of the name.
        QString upper = index > 0 ? above.at(index - 1).trimmed() : QString();
        if (const QRegularExpressionMatch labelled = wholeNameLabel().match(upper); labelled.hasMatch()) {
            upper = labelled.captured(QStringLiteral("rest")).trimmed();
            if (nameWords(upper).isEmpty())
                return QJsonValue();
        }
        const QStringList upperWords = nameWords(upper);
        // A line above that reads as a name once its doubt marks go ("ABERNETHY-QUINN\uFFFD") may be
        // the name's first line: what is left is not all of the name.
        const QString upperCleared = QString(upper).remove(QChar(RecordPatterns::kDoubtful));
        if (upperWords.isEmpty()
            && (nameWithStrayMarks(upper)
                || (upperCleared != upper && (!nameWords(upperCleared).isEmpty() || nameWithStrayMarks(upperCleared)))))
            return QJsonValue();
        if (!upperWords.isEmpty()
            && (words.size() == 1 || allCapitals(upper) == allCapitals(line)
                || (upperWords.size() == 1 && allCapitals(upper)))
            && !line.contains(QLatin1Char(',')) && words.size() + upperWords.size() <= 5) {
            // A word of one line again on the other is no part of a name split over two lines: the
            // holder's signature, or a part of the name printed a second time ("JANE MARY CITIZEN"
            // over "Citizen").
            const bool repeated = std::any_of(words.cbegin(), words.cend(), [&upperWords](const QString &word) {
                return std::any_of(upperWords.cbegin(), upperWords.cend(), [&word](const QString &upperWord) {
                    return PageLayout::comparableWord(upperWord) == PageLayout::comparableWord(word);
                });
            });
            if (repeated)
                return QJsonValue();
            if (upperWords.size() > 1 && words.size() > 1)
                return QJsonValue();
            // One word each: the family name is the one in capitals; in the same lettering either may be.
            if (upperWords.size() == 1 && words.size() == 1) {
                if (allCapitals(upper) == allCapitals(line))
                    return QJsonValue();
                return allCapitals(upper) ? answer(upperWords.front(), line) : answer(line, upperWords.front());
            }
            const bool upperIsFamily = upperWords.size() == 1 && words.size() > 1;
            const QString lower = words.join(QLatin1Char(' '));
            const QString top = QString(upperWords.join(QLatin1Char(' '))).remove(QLatin1Char(','));
            return upperIsFamily || upper.endsWith(QLatin1Char(',')) ? answer(top, lower) : answer(lower, top);
        }
        if (words.size() < 2)
            continue;
        // A whole name over the whole name ("THORNBURY-WALSH, Imogen Clare" over "Imogen Thornbury": the
        // holder's signature, or a second card's holder), perhaps with marks read after it: which is
        // the holder's as printed is not sure.
        static const QRegularExpression familyFirst(QStringLiteral("^[A-Z][A-Za-z'\\-]+(?=,[ \\t]+[A-Z])"));
        if (upperWords.size() > 1 || !nameWords(familyFirst.match(upper).captured(0)).isEmpty())
            return QJsonValue();
        return namePart(words.join(QLatin1Char(' ')), part, true, knownFamily);
    }
    return QJsonValue();
}

// The holder's whole name after a label that names no part of it ("Name", "Full name", "Name of
// holder", "Licensee"): namePart() of it, when the name shows which is its family name (a label
// does not say in which order a form asks for the names).
QJsonValue labelledHolder(const QString &documentText, const QString &part)
{
    static const QRegularExpression nameOnly(
        QStringLiteral("^[ \\t]*(?<name>[A-Z][A-Za-z'\\-]+,?(?:[ \\t]+[A-Z][A-Za-z'\\-]+,?){1,4})[ \\t]*$"));
    for (QRegularExpressionMatchIterator it = wholeNameLabel().globalMatch(documentText); it.hasNext();) {
        const QRegularExpressionMatch name = nameOnly.match(it.next().captured(QStringLiteral("rest")));
        if (name.hasMatch())
            return namePart(name.captured(QStringLiteral("name")).simplified(), part, false,
                            labelledFamilyName(documentText));
    }
    return QJsonValue();
}

// Whether `number`, read as the licence number, is the number a card prints as the card's own
// ("Card number", "Card No.", "Card #"): the two differ on every authority's cards, so a value read
// for both belongs to the card, and a layout paired it with the wrong label.
bool cardsOwnNumber(const QString &number, const QString &documentText)
{
    static const QRegularExpression cardNumber(
        QStringLiteral("^[ \\t]*card[ \\t]*(?:number|no\\.?|num|#)[ \\t]*[:\\-]?[ \\t]*(?<value>[A-Z0-9][A-Z0-9 ]*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    const QString read = PageLayout::comparableWord(number);
    for (QRegularExpressionMatchIterator it = cardNumber.globalMatch(documentText); it.hasNext();) {
        if (PageLayout::comparableWord(it.next().captured(QStringLiteral("value"))) == read)
            return true;
    }
    return false;
}

// A change of address a card carries on its back or on a sticker ("CHANGE OF ADDRESS", "New
// address", "Address changed", "Residential address update"): the holder's address is then the one
// under that notice, the one printed on the front being out of date. `noticed` tells whether the
// card has such a notice at all; the address is the one that starts within two lines of it, or none
// when it cannot be read.
struct ChangedAddress
{
    bool noticed = false;
    std::optional<UnlabelledAddress> address;
};

ChangedAddress changedAddress(const QString &documentText)
{
    static const QRegularExpression notice(
        QStringLiteral("^[ \\t|\\x{FFFD}]*(?:change[ \\t]+of[ \\t]+(?:residential[ \\t]+)?address|"
                       "(?:residential[ \\t]+)?address[ \\t]+(?:change[ds]?|update[ds]?|amended|amendment)|"
                       "(?:new|updated|amended)[ \\t]+(?:residential[ \\t]+)?address)\\b[ \\t]*[:\\-]?"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = notice.match(documentText);
    if (!match.hasMatch())
        return {};
    const QString after = documentText.sliced(match.capturedEnd(0));
    std::optional<UnlabelledAddress> address = UnlabelledAddress::find(after);
    if (address && after.first(address->start).count(QLatin1Char('\n')) > 2)
        address.reset();
    return {true, address};
}

// The part of the address a change notice gives (changedAddress()): "street", "suburb", "state" or
// "postcode"; none when the card has no notice or its address is not read.
QJsonValue noticedAddressPart(const QString &documentText, const QString &part)
{
    const ChangedAddress changed = changedAddress(documentText);
    if (!changed.address)
        return QJsonValue();
    const UnlabelledAddress &address = *changed.address;
    const QString value = part == QLatin1String("street") ? address.street
        : part == QLatin1String("suburb")                 ? address.suburb
        : part == QLatin1String("state")                  ? address.state
                                                          : address.postcode;
    return value.isEmpty() ? QJsonValue() : QJsonValue(value);
}

// No road authority's licence number runs to more than ten letters and figures: groups of figures
// that together run to more ("123 456 789 2047391856") are the licence number and the card's own
// printed beside it, and where one ends is not sure.
bool twoNumbers(const QString &number)
{
    constexpr qsizetype kLongestLicenceNumber = 10;
    return number.contains(QLatin1Char(' ')) && PageLayout::comparableWord(number).size() > kLongestLicenceNumber;
}

RecordPatterns driverLicencePatterns()
{
    using P = RecordPatterns;
    const QStringList address{
        QStringLiteral("Residential address"), QStringLiteral("Home address"),      QStringLiteral("Address"),
        QStringLiteral("Residence"),           QStringLiteral("Street address"),    QStringLiteral("Licence address"),
        QStringLiteral("Address of holder"),   QStringLiteral("Holder's address"),  QStringLiteral("Residential"),
        QStringLiteral("Current address"),     QStringLiteral("Place of residence")};
    // A number holds four digits at least (every authority's licence numbers do; a class's code, "C",
    // "MR" or "1A", holds one at most). Groups of digits apart by spaces ("046 117 283") make one
    // number when they run to the line's end; a number with more figures after it on its line (the
    // card's own number, a date) is not sure.
    const QString licenceNumberValue =
        QStringLiteral("(?=[A-Z]*(?:\\d[ ]?[A-Z]*){4})[A-Z0-9]+(?:(?:[ ]\\d+)+(?=[ \\t]*$)|(?![\\w/])(?![ \\t]+\\d))");
    P reading;
    reading
        .text(QStringLiteral("surname"),
              {P::labelled({QStringLiteral("Surname"), QStringLiteral("Family name"), QStringLiteral("Last name"),
                            QStringLiteral("Family names"), QStringLiteral("Surname or family name"),
                            QStringLiteral("Family name or surname"), QStringLiteral("Holder's surname"),
                            QStringLiteral("Licensee's surname"), QStringLiteral("Name (family)")})})
        .text(QStringLiteral("givenNames"),
              {P::labelled({QStringLiteral("Given names"), QStringLiteral("Given name"), QStringLiteral("First names"),
                            QStringLiteral("First name"), QStringLiteral("Forenames"), QStringLiteral("Forename"),
                            QStringLiteral("Christian or given names"), QStringLiteral("Other names"),
                            QStringLiteral("First and middle names"), QStringLiteral("First and other names"),
                            QStringLiteral("Christian names"), QStringLiteral("Holder's given names"),
                            QStringLiteral("Name (given)")})})
        .text(QStringLiteral("licenceNumber"),
              {P::labelled({QStringLiteral("Licence number"),
                            QStringLiteral("Licence No."),
                            QStringLiteral("Licence No"),
                            QStringLiteral("License number"),
                            QStringLiteral("License No."),
                            QStringLiteral("Driver licence number"),
                            QStringLiteral("DL No."),
                            QStringLiteral("DL No"),
                            QStringLiteral("DL number"),
                            QStringLiteral("Licence no"),
                            QStringLiteral("Lic. No."),
                            QStringLiteral("Lic No"),
                            QStringLiteral("Licence #"),
                            QStringLiteral("Licence ID"),
                            QStringLiteral("Driver licence No."),
                            QStringLiteral("Driver's licence number"),
                            QStringLiteral("Driver's licence No."),
                            QStringLiteral("Drivers licence number"),
                            QStringLiteral("Driver licence no"),
                            QStringLiteral("Driver number"),
                            QStringLiteral("Driver No."),
                            QStringLiteral("DL #"),
                            QStringLiteral("DLN"),
                            QStringLiteral("Licence"),
                            QStringLiteral("Licence number (DL)"),
                            QStringLiteral("Number of licence"),
                            QStringLiteral("Licence reference")},
                           licenceNumberValue)})
        .vetted(QStringLiteral("licenceNumber"),
                [](const QJsonValue &value, const QString &text) {
                    return !cardsOwnNumber(value.toString(), text) && !twoNumbers(value.toString());
                })
        .text(QStringLiteral("expiryDate"),
              {P::labelled({QStringLiteral("Expiry date"),
                            QStringLiteral("Date of expiry"),
                            QStringLiteral("Expiry"),
                            QStringLiteral("Expires"),
                            QStringLiteral("Valid to"),
                            QStringLiteral("Valid until"),
                            QStringLiteral("Expires on"),
                            QStringLiteral("Expiration date"),
                            QStringLiteral("Valid till"),
                            QStringLiteral("Licence expiry"),
                            QStringLiteral("Licence expires"),
                            QStringLiteral("Licence expiry date"),
                            QStringLiteral("Exp"),
                            QStringLiteral("Exp."),
                            QStringLiteral("Exp date"),
                            QStringLiteral("Expiry (DD/MM/YYYY)"),
                            QStringLiteral("Valid through"),
                            QStringLiteral("Valid thru"),
                            QStringLiteral("Date valid to"),
                            QStringLiteral("Date of expiration"),
                            QStringLiteral("Expiration"),
                            QStringLiteral("Valid to date"),
                            QStringLiteral("Expiring")})})
        .text(QStringLiteral("dateOfBirth"),
              {P::labelled({QStringLiteral("Date of birth"), QStringLiteral("Birth date"), QStringLiteral("DOB"),
                            QStringLiteral("Born"), QStringLiteral("D.O.B."), QStringLiteral("Born on"),
                            QStringLiteral("Birthdate"), QStringLiteral("Date born"),
                            QStringLiteral("Holder's date of birth")})})
        .vetted(QStringLiteral("expiryDate"),
                [](const QJsonValue &value, const QString &text) {
                    return IntakeChecks::boundsPrintedDates(value.toString(), text, IntakeChecks::DateBound::last);
                })
        .vetted(QStringLiteral("dateOfBirth"), [](const QJsonValue &value, const QString &text) {
            return IntakeChecks::boundsPrintedDates(value.toString(), text, IntakeChecks::DateBound::first);
        });
    // One part ("street", "surname", ...) of what `read` reads for the whole text.
    const auto part = [](QJsonValue (*read)(const QString &, const QString &), const char *name) {
        return [read, name](const QString &text) { return read(text, QString::fromLatin1(name)); };
    };
    // A change of address on the card stands before the address printed on its front.
    reading.computed(QStringLiteral("streetAddress"), part(&noticedAddressPart, "street"))
        .computed(QStringLiteral("suburb"), part(&noticedAddressPart, "suburb"))
        .computed(QStringLiteral("state"), part(&noticedAddressPart, "state"))
        .computed(QStringLiteral("postcode"), part(&noticedAddressPart, "postcode"))
        .addressParts(address);
    reading.computed(QStringLiteral("surname"), part(&labelledHolder, "surname"))
        .computed(QStringLiteral("givenNames"), part(&labelledHolder, "givenNames"))
        .computed(QStringLiteral("surname"), part(&unlabelledHolder, "surname"))
        .computed(QStringLiteral("givenNames"), part(&unlabelledHolder, "givenNames"))
        .computed(QStringLiteral("streetAddress"), part(&unlabelledHolder, "street"))
        .computed(QStringLiteral("suburb"), part(&unlabelledHolder, "suburb"))
        .computed(QStringLiteral("state"), part(&unlabelledHolder, "state"))
        .computed(QStringLiteral("postcode"), part(&unlabelledHolder, "postcode"));
    // Whatever address was read, a card with a change notice has its holder's address under it
    // alone: one that is not that address is out of date, and none is sure when that is not read.
    const auto current = [](const char *name) {
        return [name](const QJsonValue &value, const QString &text) {
            if (!changedAddress(text).noticed)
                return true;
            const QJsonValue noticedPart = noticedAddressPart(text, QString::fromLatin1(name));
            return !noticedPart.isNull()
                && PageLayout::comparableWord(noticedPart.toString()) == PageLayout::comparableWord(value.toString());
        };
    };
    reading.vetted(QStringLiteral("streetAddress"), current("street"))
        .vetted(QStringLiteral("suburb"), current("suburb"))
        .vetted(QStringLiteral("state"), current("state"))
        .vetted(QStringLiteral("postcode"), current("postcode"));
    // What its documents print beside the details not read here, and the whole name's labels.
    reading.printedLabels({QStringLiteral("Name"), QStringLiteral("Full name"), QStringLiteral("Name of holder"),
                           QStringLiteral("Licensee"), QStringLiteral("Class"), QStringLiteral("Licence class"),
                           QStringLiteral("Classes"), QStringLiteral("Conditions"), QStringLiteral("Card number"),
                           QStringLiteral("Licence type"), QStringLiteral("Date of issue"),
                           QStringLiteral("Issue date"), QStringLiteral("Issued")});
    // The same labels as other road authorities word them: a head term and its qualifier.
    reading.concepts({
        {QStringLiteral("Licence number"),
         {QStringLiteral("licence license lic dl driver driver's drivers"), QStringLiteral("number no num id")},
         QStringLiteral("of the"),
         QStringLiteral("card class type expiry expires birth date")},
        {QStringLiteral("Expiry date"),
         {QStringLiteral("expiry expires expiration exp valid")},
         QStringLiteral("date to until till through thru on of licence license card"),
         QStringLiteral("issue issued birth start")},
    });
    reading.concepts(IdentityDocumentProposal::holderLabelConcepts());
    return reading;
}

} // namespace

IntakeDocumentType DriverLicenceIntake::type()
{
    IntakeDocumentType type;
    type.kind = DocumentKind::driverLicence;
    type.instruction = QStringLiteral(
        "The following is the OCR text of an Australian driver licence (front). Extract only what is explicitly "
        "printed. If a value is not present, leave it blank — never infer or guess.\n\n");
    type.schema = driverLicenceSchema();
    type.patterns = driverLicencePatterns();
    // No road authority licenses a learner under fifteen and three quarters, and a licence runs a
    // year at least: its holder is sixteen when it expires.
    type.youngestHolderYears = 16;
    type.propose = [](const ModelRecord &record, const QHash<QString, QString> &existing,
                      const QList<MatterInstitution> &) { return proposal(record, existing); };
    return type;
}

IntakeProposal DriverLicenceIntake::proposal(const ModelRecord &record, const QHash<QString, QString> &existing,
                                             const Clock &clock)
{
    IdentityDocumentProposal proposal(DocumentKind::driverLicence, record, existing);
    proposal.addHolder(clock);
    proposal.add("client.street_address", "Street Address", proposal.read("streetAddress"));
    proposal.add("client.suburb", "Suburb", proposal.read("suburb"));
    proposal.add("client.state", "State", proposal.read("state"));
    proposal.add("client.postcode", "Postcode", proposal.read("postcode"));
    proposal.add("aml.primary_id_type", "ID Type", QStringLiteral("Australian Driver Licence"));
    proposal.add("aml.primary_id_number", "Licence Number", proposal.read("licenceNumber"));
    const std::optional<QString> expiryDate = proposal.readExpiry(clock);
    proposal.add("aml.primary_id_expiry", "Licence Expiry", intakeISODate(expiryDate),
                 IntakeChecks::expiryWarning(expiryDate, clock));
    return proposal.filedAs(QStringLiteral("Driver Licence"));
}
