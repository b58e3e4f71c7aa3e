#include "intake/WillIntake.h"

#include "intake/IntakeDates.h"
#include "intake/IntakeField.h"
#include "intake/RecordPatterns.h"
#include "intake/RecordSchema.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr qsizetype kBeneficiaries = 5;
constexpr qsizetype kWitnesses = 2;
// Most lines a witness's particulars run over, their name's line among them.
constexpr qsizetype kWitnessLines = 8;

// The relationships in their set's order, with the text proposed (none for other) and the words a
// will writes after "my" for them.
struct Relationship
{
    QString rawValue;
    std::optional<QString> displayName;
    QStringList words;
};

const QList<Relationship> &relationships()
{
    static const QList<Relationship> table{
        {QStringLiteral("spouse"),
         QStringLiteral("Spouse"),
         {QStringLiteral("wife"), QStringLiteral("husband"), QStringLiteral("spouse"), QStringLiteral("partner")}},
        {QStringLiteral("child"),
         QStringLiteral("Child"),
         {QStringLiteral("son"), QStringLiteral("daughter"), QStringLiteral("child")}},
        {QStringLiteral("grandchild"),
         QStringLiteral("Grandchild"),
         {QStringLiteral("grandson"), QStringLiteral("granddaughter"), QStringLiteral("grandchild")}},
        {QStringLiteral("sibling"),
         QStringLiteral("Sibling"),
         {QStringLiteral("brother"), QStringLiteral("sister"), QStringLiteral("sibling")}},
        {QStringLiteral("parent"),
         QStringLiteral("Parent"),
         {QStringLiteral("mother"), QStringLiteral("father"), QStringLiteral("parent")}},
        {QStringLiteral("nieceOrNephew"),
         QStringLiteral("Niece or Nephew"),
         {QStringLiteral("niece"), QStringLiteral("nephew")}},
        {QStringLiteral("friend"), QStringLiteral("Friend"), {QStringLiteral("friend")}},
        {QStringLiteral("charity"), QStringLiteral("Charity"), {QStringLiteral("charity")}},
        {QStringLiteral("other"), std::nullopt, {}},
    };
    return table;
}

RecordSchema beneficiarySchema()
{
    QStringList relationshipValues;
    for (const Relationship &relationship : relationships())
        relationshipValues.append(relationship.rawValue);
    return RecordSchema{
        QStringLiteral("Beneficiary"),
        {
            SchemaProperty::text(QStringLiteral("fullName"), QStringLiteral("beneficiary's full name")),
            SchemaProperty::oneOf(
                QStringLiteral("relationship"), QStringLiteral("relationship to the willmaker, if stated"),
                ClosedSet{QStringLiteral("ExtractedRelationship"), relationshipValues, ClosedSet::Wording::value}),
            SchemaProperty::text(QStringLiteral("share"),
                                 QStringLiteral("their share of the estate as worded, e.g. 'one half'")),
        },
    };
}

RecordSchema willSchema()
{
    return RecordSchema{
        QStringLiteral("WillExtraction"),
        {
            SchemaProperty::text(QStringLiteral("willDate"),
                                 QStringLiteral("the date the will was signed/executed, as printed")),
            SchemaProperty::textList(QStringLiteral("executors"),
                                     QStringLiteral("full names of the executors appointed")),
            SchemaProperty::recordList(QStringLiteral("beneficiaries"),
                                       QStringLiteral("beneficiaries named in the will"), beneficiarySchema()),
            SchemaProperty::textList(QStringLiteral("witnesses"),
                                     QStringLiteral("full names of the attesting witnesses")),
        },
    };
}

// The willmaker's "I" standing alone before a clause's verb, as text recognition also reads it: "|",
// "l" or "1", perhaps doubted, perhaps run into the verb ("lappoint", "Igive").
QString loneI()
{
    return QStringLiteral("(?<![\\w|])[I|l1]\uFFFD?\\s*");
}

// The words a will names a relative or friend by after "my", in any case, as a pattern: the
// relationships' own words and the kin the set gives no relationship of its own.
QString kinWords()
{
    QStringList words{QStringLiteral("cousin"),      QStringLiteral("aunt"),         QStringLiteral("uncle"),
                      QStringLiteral("stepson"),     QStringLiteral("stepdaughter"), QStringLiteral("grandniece"),
                      QStringLiteral("grandnephew"), QStringLiteral("godson"),       QStringLiteral("goddaughter")};
    for (const Relationship &relationship : relationships())
        words.append(relationship.words);
    // Longest first: "grandson" is tried before "son".
    std::sort(words.begin(), words.end(),
              [](const QString &left, const QString &right) { return left.size() > right.size(); });
    return QStringLiteral("(?i:") + words.join(QLatin1Char('|')) + QStringLiteral(")\\b");
}

// A person named in a clause: "my wife Mary Example of 1 Example Street, Chatswood" names Mary
// Example. The relationship word (when the clause gives one) comes back in `relationship`.
struct NamedPerson
{
    QString name;
    QString relationshipWord;
};

// Whether a name written in capitals holds a word misread in mixed case ("KaTe LOUISE ARDEN" for
// "KATE LOUISE ARDEN", letters written by hand): a small letter before a capital inside a word,
// but for the prefixes names are so written with ("McGRATH", "MacDONALD", "DeLUCA", "O'BRIEN").
bool capitalsMisread(const QString &name)
{
    static const QRegularExpression mixed(QStringLiteral(
        "(?<![\\w'\u2019])(?!(?:Mc|Mac|De|Di|Da|Du|La|Le|Van|Von|Fitz|St)\\p{Lu})\\p{L}*\\p{Ll}\\p{Lu}"));
    static const QRegularExpression capitalsWord(QStringLiteral("\\b\\p{Lu}{2,}\\b"));
    return capitalsWord.match(name).hasMatch() && mixed.match(name).hasMatch();
}

// The people a clause names, joined by "," and "and": each one's words up to " of " (where an address
// starts), without the lower-case words before the name ("my wife"). None when a person's name, or
// a part that names no one, holds a doubtful word: a list without one of its people would offer the
// others in the wrong places, so the caller offers no list at all.
std::optional<QList<NamedPerson>> namedPeople(const QString &clause)
{
    // The words that join a sentence set in capitals, which end a name there ("ALAN EXAMPLE WHO WERE").
    static const QString capitalsJoining =
        QStringLiteral("(?:AND|WHO|WHICH|BEING|BOTH|AT|IN|AS|OF|ON|BY|TO|WERE|WAS|IS|ARE|HAVE|HAS|THE|MY|OUR)");
    static const QRegularExpression separator(QStringLiteral("\\s*,\\s*(?:(?i:and)\\s+)?|\\s+(?i:and)\\s+"));
    // A body's name may hold "of" ("Example Conservatorium of Music Incorporated"): the words after it
    // that end in the body's legal form are the name's, never an address.
    static const QString bodyAfterOf = QStringLiteral(
        "of\\s+(?=[A-Z][^,;\\n\\d]*?\\b(?:Incorporated|Inc|Limited|Ltd|Association|Society|Foundation|Institute)\\b)");
    static const QRegularExpression address(QStringLiteral("\\s+(?!") + bodyAfterOf
                                                + QStringLiteral(")of\\s+.*?(?=\\s+and\\s+(?:my\\s+\\w+\\s+)?[A-Z]|$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // "my wife", "MY WIFE" (a will set in capitals) and "the charity" say who the person is to the
    // willmaker; a word in capitals after them is the name's. A kin word is one whatever its case: a
    // form's blank filled in by hand in capitals after its printed "my" ("my NIECE KATE EXAMPLE").
    static const QRegularExpression person(
        QStringLiteral("^(?:(?:(?:[Mm]y|[Tt]he|[Oo]ur)\\s+(?=[a-z]+\\s)|(?:MY|OUR)"
                       "\\s+(?=[A-Z]+\\s)|(?i:my|our)\\s+(?=")
        + kinWords()
        + QStringLiteral("\\s))(?<relationship>[A-Za-z]+)\\s+)?"
                         "(?:[a-z][a-z\\-]*\\s+)*(?<name>[A-Z][\\w'\u2019.\\-]*(?:\\s+(?:")
        + bodyAfterOf + QStringLiteral(")?(?!") + capitalsJoining + QStringLiteral("\\b)[A-Z][\\w'\u2019.\\-]*)*)"));
    QList<NamedPerson> people;
    // A ruled margin beside the clause read as a bar among its words is no part of it.
    static const QRegularExpression bar(QStringLiteral("(?:^|\\s+)\\|(?=\\s|$)"));
    const QStringList parts = QString(clause).remove(bar).remove(address).split(separator, Qt::SkipEmptyParts);
    // A part that is no person as a clause names one, yet holds a name in capitals ("ALAN EXAMPLE"),
    // is a person misread: the list would go without them.
    static const QRegularExpression capitalsName(QStringLiteral("\\b[A-Z]{2,}[ \\t]+[A-Z]{2,}\\b"));
    // The words of a name run on to the first lower-case word after it ("who were both present").
    static const QRegularExpression nameEnd(QStringLiteral("\\s+[a-z]"));
    const QChar doubt(RecordPatterns::kDoubtful);
    for (const QString &part : parts) {
        const QString trimmed = part.trimmed();
        const QRegularExpressionMatch match = person.match(trimmed);
        if (!match.hasMatch()) {
            if (trimmed.contains(doubt) || capitalsName.match(trimmed).hasMatch())
                return std::nullopt;
            continue;
        }
        const qsizetype start = match.capturedStart(QStringLiteral("name"));
        const QRegularExpressionMatch end = nameEnd.match(trimmed, start);
        const QString nameRead = trimmed.sliced(start, (end.hasMatch() ? end.capturedStart() : trimmed.size()) - start);
        if (nameRead.contains(doubt) || capitalsMisread(match.captured(QStringLiteral("name"))))
            return std::nullopt;
        // A clause's own words where a name stands ("AND APPOINT my nephew ...", its verb misread before
        // them) name no one: who was named is not known.
        static const QRegularExpression clauseWords(
            QStringLiteral("^(?i:and|or|who|which|appoint|nominate|constitute|give|bequeath|devise|revoke)\\b"));
        if (clauseWords.match(match.captured(QStringLiteral("name"))).hasMatch())
            return std::nullopt;
        // A title before the name is no part of it ("Mrs Alice Example").
        static const QRegularExpression title(
            QStringLiteral("^(?:Mr|Mrs|Ms|Miss|Mx|Dr|MR|MRS|MS|MISS|DR)\\.?\\s+(?=\\S)"));
        people.append({match.captured(QStringLiteral("name")).remove(title),
                       match.captured(QStringLiteral("relationship")).toLower()});
    }
    return people;
}

// The names in order without repeats; a blank name (one not read) keeps its place.
QJsonArray names(const QList<NamedPerson> &people)
{
    QJsonArray list;
    for (const NamedPerson &person : people) {
        if (person.name.isEmpty() || !list.contains(person.name))
            list.append(person.name);
    }
    return list;
}

// Words that name a witness's calling or where they live, never a person: a witness is described
// as "Alan Example, Solicitor, of 2/40 Miller Street".
bool callingOrPlace(const QString &name)
{
    static const QRegularExpression words(
        QStringLiteral("\\b(?:solicitor|solicitors|clerk|secretary|justice|peace|paralegal|lawyer|barrister|"
                       "conveyancer|notary|practitioner|accountant|legal|occupation|address|"
                       "street|road|avenue|lane|crescent|parade|drive|place|court|close|terrace|highway|"
                       "unit|level|suite|willmaker|testator|testatrix|signature|signed)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(name).hasMatch();
}

// The will-maker as the will names them: "THIS IS THE LAST WILL AND TESTAMENT of me MARY EXAMPLE of
// ...", "This is the will of Mary Example", "I, Mary Example, of ...". Empty when none is named.
QString willMaker(const QString &documentText)
{
    static const QString name =
        QStringLiteral("(?<value>[A-Z][\\w'\u2019\\-]*(?:[ "
                       "\\t]+(?!(?i:of|in|as|and|who|the|his|her|their)\\b)[A-Z][\\w'\u2019\\-]*)+)");
    static const QList<QRegularExpression> patterns{
        QRegularExpression(
            QStringLiteral("\\b(?i:will)(?:\\s+(?i:and\\s+testament))?\\s+(?i:of)\\s+(?:(?i:me)\\s*,?\\s*)?") + name),
        QRegularExpression(QStringLiteral("(?m:^)[ \\t]*[I|l1]\\s*,\\s*") + name + QStringLiteral("\\s*,")),
        // "THIS WILL is made by me MARY EXAMPLE of ...".
        QRegularExpression(QStringLiteral("\\b(?i:made\\s+by\\s+me)\\s*,?\\s*") + name),
        // Only the attestation may name them: "SIGNED by the testator JOHN EXAMPLE as his last will",
        // "Signed by the said Mary Example as her will".
        QRegularExpression(
            QStringLiteral(
                "\\b(?i:signed\\s+by\\s+the\\s+(?:said\\s+|above-?\\s*named\\s+)?(?:testat(?:or|rix)|will-?\\s*maker))"
                "\\s*,?\\s*")
            + name),
        QRegularExpression(QStringLiteral("\\b(?i:signed\\s+by\\s+(?:the\\s+said\\s+)?)") + name
                           + QStringLiteral("\\s*,?\\s+(?i:as\\s+(?:his|her|their|my)\\s+(?:last\\s+)?will)\\b")),
    };
    for (const QRegularExpression &pattern : patterns) {
        if (const QRegularExpressionMatch match = pattern.match(documentText); match.hasMatch())
            return match.captured(QStringLiteral("value")).simplified();
    }
    return {};
}

// Whether `name` is the will-maker's: whoever signs a will neither witnesses it nor is appointed by it.
bool sameAsWillMaker(const QString &name, const QString &maker)
{
    return !maker.isEmpty() && name.simplified().compare(maker, Qt::CaseInsensitive) == 0;
}

// The verbs that appoint an executor: "appoint", "name", "nominate", "constitute", and two of them
// together ("nominate and appoint", "nominate and constitute", "appoint and constitute").
QString appointingVerb()
{
    return QStringLiteral("(?i:(?:(?:nominate|appoint)\uFFFD?\\s+and\\s+)?(?:appoint|constitute)|name|"
                          "nominate(?:\uFFFD?\\s+and\\s+(?:appoint|constitute))?)");
}

// Longest the names of an appointment run, in characters.
constexpr qsizetype kLongestClause = 300;

// The words before a clause's verb that leave the clause a will's own ("I hereby appoint", "I DO
// APPOINT", "I wish to appoint").
QString beforeVerb()
{
    return QStringLiteral("(?:(?i:hereby|do|also|now|wish\\s+to|want\\s+to|would\\s+like\\s+to)\uFFFD?\\s+){0,3}");
}

// The text of a clause up to its full stop: a stop after an initial or a title ("J. Example", "Mr.")
// or inside a number does not end it.
QString clauseText(const char *length)
{
    // Nor does it run on into a clause of the willmaker's own ("I wish to be cremated and I appoint").
    return QStringLiteral("(?:(?!(?<![\\w|])I\\s+[a-z])(?:[^;.]|(?<=\\b[A-Z]|Mr|Mrs|Ms|Dr|St|Rd)\\.|\\.(?=\\d)))")
        + QString::fromLatin1(length);
}

// Whether the sentence that holds the text at `position` makes the appointment only on a condition
// ("If my wife does not survive me, I appoint ..."): a substitute is no executor appointed.
bool conditional(const QString &documentText, qsizetype position)
{
    static const QRegularExpression condition(
        QStringLiteral("\\b(?:if|should|unless|in\\s+the\\s+event|unable|unwilling|fails?|predeceases?|"
                       "survive|substitute|alternate|alternative|dies|die)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    qsizetype start = position;
    while (start > 0) {
        const QChar before = documentText.at(start - 1);
        if (before == QLatin1Char(';')
            || (before == QLatin1Char('.') && (start == documentText.size() || documentText.at(start).isSpace())))
            break;
        --start;
    }
    // A numbered clause starts on its own line.
    const qsizetype line = documentText.lastIndexOf(QLatin1Char('\n'), position);
    static const QRegularExpression numbered(QStringLiteral("^\\s*\\d{1,2}[.)]?\\s"));
    if (line >= start && numbered.match(documentText.sliced(line + 1)).hasMatch())
        start = line + 1;
    return condition.match(documentText.sliced(start, position - start)).hasMatch();
}

// The text of each match's "value" group, in the order they stand, leaving out the appointments
// made on a condition.
QStringList appointments(const QRegularExpression &pattern, const QString &documentText)
{
    QStringList found;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(documentText);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Names that run on past an executor or a condition are not the names appointed.
        static const QRegularExpression notNames(
            QStringLiteral("\\b(?:executors?|executrix|if|unless|should|survives?|predeceases?)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        // A company appointed is named without its registered numbers ("Example Trustees Limited ABN
        // 12 345 678 901").
        static const QRegularExpression registeredNumber(
            QStringLiteral("[ \\t,]*\\(?\\b(?:ABN|ACN|ARBN)\\b[ \\t:.]*\\d[\\d \\t]{7,16}\\d\\)?"));
        const QString value =
            QString(match.captured(QStringLiteral("value")) + match.captured(QStringLiteral("madeValue")))
                .remove(registeredNumber)
                .simplified();
        if (value.size() <= kLongestClause && !conditional(documentText, match.capturedStart(0))
            && !notNames.match(value).hasMatch())
            found.append(value);
    }
    return found;
}

// The will's text without what each page of it repeats at its foot or head: its number ("Page 2 of
// 3") and the captions of the boxes the will-maker and witnesses initial each page in ("Will-maker
// Witness Witness"). A clause that runs over a page's end reads on without them.
QString withoutPageFurniture(const QString &documentText)
{
    static const QRegularExpression furniture(
        QStringLiteral(
            "^[ \\t]*(?:(?:page|pg\\.?)[ \\t]+\\S{1,3}[ \\t]+of[ \\t]+\\S{1,3}|(?:(?:[|_]+|\\S{1,2}\uFFFD)[ \\t]*)*"
            "(?:(?:will-?[ \\t]*maker|maker|willmaker|testat(?:or|rix)|witness(?:es)?|initials?|signature)"
            "\uFFFD?[ \\t]*(?:(?:[|_]+|\\S{1,2}\uFFFD)[ \\t]*)*)+)[ \\t]*\\n"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return QString(documentText).remove(furniture);
}

// Longest a list of executors runs, in people, and in lines with the lines of their addresses.
constexpr qsizetype kListedExecutors = 4;
constexpr qsizetype kListLines = 12;

// The people a list under an appointment names, one to an item, each item's text: "I appoint as my
// executors:" or "I appoint the following persons to be the executors of this will:", then "(a) my
// wife Mary Example; and", "(b) Peter Sample of 1 Example Street, Chatswood." An item starts on a
// line of its own, perhaps after a marker ("(a)", "(ii)", "1.", a bullet), with the person's name
// (perhaps after who they are to the will-maker), and may run on over the lines of an address; the
// list ends with the item that ends with a full stop, or at a line that names no one (the next
// clause). None when the appointment is made on a condition.
QStringList listedAppointees(const QString &documentText)
{
    static const QString executorWord = QStringLiteral("(?i:executors?|executrix|executrices)\\b");
    static const QRegularExpression head(
        QStringLiteral("(?:") + loneI() + QStringLiteral("|(?m:^)[ \\t]*\\d{1,2}[.)][ \\t]+(?:\\|\uFFFD?[ \\t]*)?)")
        + beforeVerb() + appointingVerb()
        + QStringLiteral("\uFFFD?\\s+(?i:(?:(?:the|each\\s+of\\s+the)\\s+following(?:\\s+(?:persons?|people))?|the\\s+"
                         "(?:persons?|people)\\s+(?:named|listed|set\\s+out)\\s+below)\\s+)?"
                         "(?i:(?:jointly\\s+)?(?:to\\s+be|as)\\s+(?:the\\s+|my\\s+)?(?:joint\\s+)?)")
        + executorWord
        + QStringLiteral("(?:\\s+(?i:and\\s+trustees?))?(?:\\s+(?i:of\\s+(?:this\\s+)?(?:my\\s+)?will))?"
                         "\\s*(?:\\([^)\\n]*\\)\\s*)?:?[ \\t]*\\n"));
    static const QRegularExpression marker(QStringLiteral(
        "^[ \\t]*(?:(?:\\(?(?:[a-z]|[ivx]{1,4}|\\d{1,2})[.)]|[\\x{2022}\\x{25CF}*\\-|]|\\S{1,2}(?=\uFFFD))"
        "\uFFFD?[ \\t]*)+"));
    static const QRegularExpression startsName(QStringLiteral(
        "^(?:[a-z][a-z\\-]*\uFFFD?\\s+){0,3}[A-Z][\\w'\u2019.\\-]*\\s+(?:[A-Z]\\.?\\s+)?[A-Z][\\w'\u2019.\\-]+"));
    static const QRegularExpression numbered(QStringLiteral("^[ \\t]*\\d{1,2}[.)][ \\t]"));
    static const QRegularExpression itemEnd(QStringLiteral("(?:;|,?\\s+(?i:and|or))\\s*$|(?<!\\b[A-Z])\\.\\s*$"));
    static const QRegularExpression listEnd(QStringLiteral("(?<!\\b[A-Z]|\\bMr|\\bMrs|\\bMs|\\bDr|\\bSt)\\.\\s*$"));
    const QRegularExpressionMatch match = head.match(documentText);
    if (!match.hasMatch() || conditional(documentText, match.capturedStart(0)))
        return {};
    // A list under a numbered clause ends where the next numbered clause starts.
    const qsizetype headLine = documentText.lastIndexOf(QLatin1Char('\n'), match.capturedStart(0)) + 1;
    const bool numberedHead = numbered.match(documentText.sliced(headLine)).hasMatch();
    // An item that ends announcing the next ("; and") and no next one read leaves the list unsure.
    static const QRegularExpression announcing(QStringLiteral("(?:;|[;,]?\\s+(?i:and|or))\\s*$"));
    // A form or a table gives each appointee's particulars under labels of their own ("Full name:",
    // "Address:"): the name's label is no part of the name, and a particular's line closes its item.
    // Under a name's label, each line that is a name alone is the next row's.
    static const QRegularExpression nameLabel(
        QStringLiteral("^(?:(?i:full|printed|given)\uFFFD?[ \\t]+)?(?i:names?)\uFFFD?(?:[ \\t]+(?i:of[ "
                       "\\t]+executor))?[ \\t]*:[ \\t]*"));
    static const QRegularExpression particular(
        QStringLiteral("^(?i:address|occupation|relationship|residence|phone|telephone|email)\uFFFD?[ \\t]*:"));
    static const QRegularExpression nameAlone(
        QStringLiteral("^[A-Z][\\w'\u2019.\\-]*(?:[ \\t]+[A-Z][\\w'\u2019.\\-]*){1,3}$"));
    QStringList items;
    bool open = false;
    bool ended = false;
    bool labelledNames = false;
    const QStringList lines = documentText.sliced(match.capturedEnd(0)).split(QLatin1Char('\n')).mid(0, kListLines);
    for (const QString &line : lines) {
        const QRegularExpressionMatch marked = marker.match(line);
        QString rest = (marked.hasMatch() ? line.sliced(marked.capturedEnd()) : line).trimmed();
        if (rest.isEmpty())
            continue;
        if (particular.match(rest).hasMatch()) {
            open = false;
            continue;
        }
        if (const QRegularExpressionMatch label = nameLabel.match(rest); label.hasMatch()) {
            rest = rest.sliced(label.capturedEnd()).trimmed();
            labelledNames = true;
            open = false;
        } else if (labelledNames && nameAlone.match(rest).hasMatch()) {
            open = false;
        }
        if (open && !marked.hasMatch()) {
            items.back() += QLatin1Char(' ') + rest;
        } else if ((numberedHead && numbered.match(line).hasMatch()) || !startsName.match(rest).hasMatch()) {
            if (!items.isEmpty() && announcing.match(items.back()).hasMatch())
                return {};
            ended = true;
            break;
        } else {
            items.append(rest);
        }
        open = !itemEnd.match(items.back()).hasMatch();
        if (listEnd.match(items.back()).hasMatch() || items.size() > kListedExecutors) {
            ended = true;
            break;
        }
    }
    // A list read to its end: its last item closed by a full stop, or followed by a line that names
    // no one after an item that does not announce another (", and", ";" or "," misread for it).
    static const QRegularExpression runsOn(QStringLiteral("[;,]\\s*$"));
    if (!ended || items.size() > kListedExecutors || (!items.isEmpty() && runsOn.match(items.back()).hasMatch()))
        return {};
    // Each item without what closes it: "; and", ", or", its full stop.
    static const QRegularExpression closing(QStringLiteral("(?:[;,]?\\s+(?i:and|or)|;|\\.)\\s*$"));
    for (QString &item : items)
        item = item.section(QLatin1Char(';'), 0, 0).remove(closing).trimmed();
    return items;
}

QJsonValue executors(const QString &pageText)
{
    const QString documentText = withoutPageFurniture(pageText);
    // "I appoint A and B as joint executors", "I name A as the executor of my will", "I make A my
    // executor", "I hereby appoint A to act as executor", and under a heading of its own,
    // "Executors: I appoint A and B."
    static const QString executorWord = QStringLiteral("(?i:executors?|executrix|executrices)\\b");
    static const QRegularExpression appointment(
        // The "I" may be left out where a numbered clause starts with the verb ("2. APPOINT A and B
        // to be executors"), and the verb may be doubted: the names after it are what is taken.
        // A numbered clause's "I" may be read as a "|" run into the verb ("2. |APPOINT").
        QStringLiteral("(?:") + loneI() + QStringLiteral("|(?m:^)[ \\t]*\\d{1,2}[.)][ \\t]+(?:\\|\uFFFD?[ \\t]*)?)")
            + beforeVerb() + QStringLiteral("(?:") + appointingVerb() + QStringLiteral("\uFFFD?\\s+(?<value>")
            + clauseText("+?")
            + QStringLiteral(")(?:\\s+(?i:(?:jointly|solely|together)\\s+)?(?i:to\\s+(?:be|act)\\s+(?:as\\s+)?|as\\s+)")
            // "... of 1 Example Street ("my Executor")": the office in brackets after the names.
            + QStringLiteral("|\\s*\\(\\s*[\"\u201c\u201d'\u2018\u2019]?(?i:together\\s+|each\\s+)?)")
            // "I make A my executor": the executor named after the names, as the willmaker's.
            + QStringLiteral("|(?i:make)\uFFFD?\\s+(?<madeValue>") + clauseText("+?")
            + QStringLiteral(")\\s+(?=(?i:my|the)\\s))")
            + QStringLiteral("(?i:the\\s+)?(?i:my\\s+)?(?i:sole\\s+|joint\\s+|only\\s+)?") + executorWord,
        QRegularExpression::DotMatchesEverythingOption);
    // "My executor is A", "My executors are A and B", "The executor of this will is to be A".
    static const QRegularExpression stated(
        QStringLiteral("\\b(?i:my|the)\\s+(?i:executors?|executrix)(?:\\s+(?i:of\\s+(?:this|my)\\s+will))?\\s+")
            + QStringLiteral("(?i:is|are|shall\\s+be|will\\s+be|is\\s+to\\s+be|are\\s+to\\s+be)\\s+(?<value>")
            + clauseText("+") + QLatin1Char(')'),
        QRegularExpression::DotMatchesEverythingOption);
    // "I APPOINT as executor and trustee of this my Will my nephew Alan Example of ...": the office
    // named before the names.
    static const QRegularExpression officeFirst(
        loneI() + beforeVerb() + appointingVerb()
            + QStringLiteral("\uFFFD?\\s+(?i:as|to\\s+be)\\s+(?i:the\\s+|my\\s+)?"
                             "(?i:sole\\s+|joint\\s+|only\\s+)?")
            + executorWord
            + QStringLiteral("(?:\\s+(?i:and\\s+trustees?))?(?:\\s+(?i:of\\s+(?:this\\s+)?(?:my\\s+)?will))?\\s*,?\\s+"
                             "(?<value>")
            + clauseText("+") + QLatin1Char(')'),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression headed(
        QStringLiteral("\\b") + executorWord + QStringLiteral("(?:\\s+(?i:and\\s+trustees?))?\\)?[ \\t]*[:.\\-]?\\s*")
        + loneI() + beforeVerb() + QStringLiteral("(?i:appoint|name)\\s+(?<value>[^.;\\n]{1,300})"));
    QStringList found = appointments(appointment, documentText) + appointments(officeFirst, documentText);
    if (found.isEmpty())
        found = appointments(stated, documentText);
    if (found.isEmpty()) {
        // A form's line for the executors: "Executor(s): Alan Example and Beth Example", "Name of
        // executor: ...", "Executor 1: ...". The willmaker's clause under such a heading is read below.
        static const QRegularExpression executorLine(
            QStringLiteral(
                "^[ \\t]*(?=[^:\\n]*\\bexecut)(?:(?:executors?|executrix|executor's|executors'|names?|full|of|the|"
                "appointed|first|second|1st|2nd|[12]|joint|sole|and|trustees?)[ \\t()s]*){1,6}:[ \\t]*"
                "(?<value>(?![I|l1]\\s)(?-i:[A-Z])[^\\n]*)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        found = appointments(executorLine, documentText);
    }
    if (found.isEmpty()) {
        // Under the heading, a clause that gives its appointee another office is not this one.
        static const QRegularExpression office(QStringLiteral("\\s(?i:as|to\\s+be)\\s"));
        for (const QString &clause : appointments(headed, documentText)) {
            if (!office.match(clause).hasMatch())
                found.append(clause);
        }
    }
    QList<NamedPerson> people;
    for (const QString &clause : std::as_const(found)) {
        const std::optional<QList<NamedPerson>> named = namedPeople(clause);
        if (!named)
            return {};
        people.append(*named);
    }
    // An item of a list that is read as no one leaves the list unsure. (The names on the line after
    // an appointment that ends its line are read so too, and may be several: "I appoint as my
    // executors\nAlan Example and Beth Example jointly.")
    for (const QString &item : listedAppointees(documentText)) {
        const std::optional<QList<NamedPerson>> named = namedPeople(item);
        if (!named || named->isEmpty())
            return {};
        people.append(*named);
    }
    // Each executor is a person or a company named in words of their own: one word ("Chatswood" of
    // an address, the "I" of a clause run on) or a calling is no executor, and a list that holds
    // one may have lost another, so none is offered.
    // Nor is the will-maker their own executor: a name read so was read from another clause.
    if (std::any_of(people.cbegin(), people.cend(), [maker = willMaker(documentText)](const NamedPerson &person) {
            return !person.name.simplified().contains(QLatin1Char(' ')) || callingOrPlace(person.name)
                || sameAsWillMaker(person.name, maker);
        }))
        return {};
    return names(people);
}

// The person a will's estate goes to where no gift of the willmaker's own words gives it ("My whole
// estate goes to my son Ben Example", "The residue of my estate is to be held for my daughter Ann
// Example"): a relative or friend named after "to my" or "for my" in a sentence about the estate, which
// neither makes the gift on a condition nor appoints anyone.
QJsonValue estateGoingTo(const QString &documentText)
{
    static const QRegularExpression recipient(
        QStringLiteral("\\b(?i:to|for)\\s+(?<value>(?i:my)\\s+(?i:wife|husband|spouse|partner|son|daughter|child|"
                       "grandson|granddaughter|grandchild|brother|sister|mother|father|niece|nephew|friend)\\s+[A-Z]"
                       "[^.;\\n]*)"));
    static const QRegularExpression aboutEstate(QStringLiteral("\\b(?:estate|property|everything|residue)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression otherClause(
        QStringLiteral("\\b(?:if|unless|should|survives?|predeceases?|appoint|executors?|guardian|trustees?)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator matches = recipient.globalMatch(documentText);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype start = std::max(documentText.lastIndexOf(QLatin1Char('.'), match.capturedStart(0)),
                                         documentText.lastIndexOf(QLatin1Char(';'), match.capturedStart(0)))
            + 1;
        const QString sentence = documentText.sliced(start, match.capturedStart(0) - start);
        if (!aboutEstate.match(sentence).hasMatch() || otherClause.match(sentence).hasMatch())
            continue;
        const std::optional<QList<NamedPerson>> named = namedPeople(match.captured(QStringLiteral("value")));
        if (!named || named->size() != 1 || !named->front().name.contains(QLatin1Char(' ')))
            return QJsonValue();
        QJsonObject beneficiary{{QStringLiteral("fullName"), named->front().name}};
        for (const Relationship &relationship : relationships()) {
            if (relationship.words.contains(named->front().relationshipWord))
                beneficiary.insert(QStringLiteral("relationship"), relationship.rawValue);
        }
        return QJsonArray{beneficiary};
    }
    return QJsonValue();
}

QJsonValue beneficiaries(const QString &pageText)
{
    const QString documentText = withoutPageFurniture(pageText);
    // "I give one half of my estate to my niece Anna Example", "I leave everything I own to my son
    // Ben Example", "I GIVE, DEVISE AND BEQUEATH the residue of my estate TO ...".
    // The gift runs on over its lines to its full stop, or to the line that starts the next clause
    // or the date and signing (a full stop misread as a comma leaves it no end of its own).
    // A lettered or numbered clause may start with the verb, its "I" lost ("(a) give my car to ...").
    static const QRegularExpression gift(
        QStringLiteral("(?:") + loneI()
            + QStringLiteral(
                "|(?m:^)[ \\t]*(?:\\(?(?:[a-z]|[ivx]{1,4}|\\d{1,2})[.)][ \\t]+)+(?=(?i:give|leave|bequeath)))")
            + QStringLiteral(
                "(?i:give|leave|bequeath)\uFFFD?\\s+(?i:(?:,?\\s*devise\\s*,?\\s+)?and\\s+bequeath\\s+)?(?<share>[^.;]+"
                "?)"
                "\\s+(?i:(?:un)?to)\\s+(?<value>(?:[^.;\\n]|\\n"
                "(?![ \\t]*(?:(?i:dated|date|signed|witness)\\b|\\d+\\.|\\((?:[a-z]|[ivx]{1,4})\\)|[I|l1][ "
                "\\t]+[A-Za-z])))+)"),
        QRegularExpression::DotMatchesEverythingOption);
    // A clause that starts with a gift's verb whose "I" was misread ("3.4 give one half ... to") is a
    // gift not read: the gifts after it would be offered in its place, so none is offered.
    static const QRegularExpression giftStart(
        QStringLiteral("(?m:^)[ \\t]*\\S{0,4}[ \\t]*(?i:give|leave|bequeath)\\b(?=[^.;]{0,200}?\\s(?i:un)?to\\s)"));
    QList<std::pair<qsizetype, qsizetype>> read;
    for (QRegularExpressionMatchIterator all = gift.globalMatch(documentText); all.hasNext();) {
        const QRegularExpressionMatch match = all.next();
        read.append({match.capturedStart(0), match.capturedEnd(0)});
    }
    for (QRegularExpressionMatchIterator starts = giftStart.globalMatch(documentText); starts.hasNext();) {
        const qsizetype at = starts.next().capturedEnd(0);
        const bool inGift = std::any_of(read.cbegin(), read.cend(),
                                        [at](const auto &span) { return at > span.first && at <= span.second; });
        const bool giftAfter =
            std::any_of(read.cbegin(), read.cend(), [at](const auto &span) { return span.first > at; });
        if (!inGift && giftAfter)
            return {};
    }
    QJsonArray list;
    QRegularExpressionMatchIterator matches = gift.globalMatch(documentText);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString share = match.captured(QStringLiteral("share")).simplified();
        const std::optional<QList<NamedPerson>> named =
            namedPeople(match.captured(QStringLiteral("value")).simplified());
        if (!named)
            return {};
        for (const NamedPerson &person : *named) {
            // A doubtful share is left out, the beneficiary kept in their place.
            QJsonObject beneficiary{{QStringLiteral("fullName"), person.name}};
            if (!share.contains(QChar(RecordPatterns::kDoubtful)))
                beneficiary.insert(QStringLiteral("share"), share);
            for (const Relationship &relationship : relationships()) {
                if (relationship.words.contains(person.relationshipWord))
                    beneficiary.insert(QStringLiteral("relationship"), relationship.rawValue);
            }
            list.append(beneficiary);
        }
    }
    if (list.isEmpty())
        return estateGoingTo(documentText);
    return list;
}

// The witness a part of an attestation names: the words before its first comma ("Alan Example,
// Solicitor, 2/40 Miller Street"), without an address after " of ". A blank name when those words
// are a calling or a place; nothing when they are the next particular's label and value ("Name:
// Alan Example", read on its own); none at all (the caller offers no list) when they hold a
// doubtful word. A name read only in part, or not at all, keeps its witness's place, so that the
// next witness is not offered as this one.
std::optional<QList<NamedPerson>> witnessNamed(const QString &part)
{
    static const QRegularExpression labelAndValue(QStringLiteral("^[\\w ]+:\\s*\\S"));
    if (labelAndValue.match(part.trimmed()).hasMatch())
        return QList<NamedPerson>();
    // The caption of the line a witness signs on, read after a witness's label ("Witness signature
    // Witness signature" of two blocks side by side), names no one: their names are printed elsewhere.
    static const QRegularExpression signingCaption(
        QStringLiteral("^(?:(?:signature|signed|sign\\s+here|witness(?:'s|\u2019s)?|date|[12])\\s*)+$"),
        QRegularExpression::CaseInsensitiveOption);
    if (signingCaption.match(part.trimmed()).hasMatch())
        return QList<NamedPerson>();
    // A witness's heading or label read where the name stands ("Witness 2", "Witness name": the
    // next witness's, set beside this one's) names no one: its place is kept, left blank.
    static const QRegularExpression heading(
        QStringLiteral("^(?:(?:first|second|1st|2nd)\\s+)?witness(?:'s|\u2019s)?(?:\\s+(?:\\d|no\\.?\\s*\\d|one|two))?"
                       "(?:\\s+(?:full\\s+)?(?:name|signature))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (heading.match(part.trimmed()).hasMatch())
        return QList<NamedPerson>{NamedPerson{}};
    const std::optional<QList<NamedPerson>> named = namedPeople(part.section(QLatin1Char(','), 0, 0));
    if (!named)
        return std::nullopt;
    // A calling or a place where a name stands is a name not read: its place is kept, left blank.
    QList<NamedPerson> people = *named;
    for (NamedPerson &person : people) {
        if (callingOrPlace(person.name))
            person = {};
    }
    return people;
}

// What ends a witness's particular's label: its colon, or the colon read as a full stop after the
// label's last word, before a capital ("Name. Alan Example"). For a pattern that ignores case.
QString colonOrStop()
{
    return QStringLiteral("(?::|(?<=name|address|occupation|signature)\\.(?=[ \\t]+\\p{Lu}))");
}

// A witness's particulars set beside the next witness's are read as one line ("Witness: Alan Example
// Witness: Beth Example"): the value before the next label, then each later value whose label names
// a witness or a name (a witness's address or occupation names no one). Each with where it starts in
// `value`.
QList<std::pair<qsizetype, QString>> sideBySide(const QString &value)
{
    static const QString labelWord = QStringLiteral(
        "(?:witness(?:'s|\u2019s)?|full|name|print(?:ed)?|of|in|first|second|1st|2nd|[12]|no\\.?|address|"
        "occupation|signature)");
    static const QRegularExpression nextLabel(
        QStringLiteral("(?:^|\\s+)(?<label>(?:") + labelWord + QStringLiteral("[ \\t]+){0,4}") + labelWord
            + QStringLiteral(")[ \\t]*") + colonOrStop() + QStringLiteral("[ \\t]*"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression namesSomeone(QStringLiteral("\\b(?:witness|name)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression particular(QStringLiteral("\\b(?:address|occupation|signature)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<qsizetype, QString>> parts;
    qsizetype start = 0;
    bool named = true;
    QRegularExpressionMatchIterator labels = nextLabel.globalMatch(value);
    while (labels.hasNext()) {
        const QRegularExpressionMatch label = labels.next();
        if (named && label.capturedStart() > start)
            parts.append({start, value.sliced(start, label.capturedStart() - start).trimmed()});
        const QString words = label.captured(QStringLiteral("label"));
        named = namesSomeone.match(words).hasMatch() && !particular.match(words).hasMatch();
        start = label.capturedEnd();
    }
    if (named)
        parts.append({start, value.sliced(start).trimmed()});
    return parts;
}

// The witnesses of a will that sets out its signature blocks: each signer's name typed under the line
// they sign on, and under the name who they signed as, "Witness" (perhaps numbered), on a line of its
// own or ending a line the attestation clause shares with it. Each witness's name is the capitalised
// words that end the line above their caption (before what is left of the line they signed on); a caption with no name
// above keeps its witness's place, blank. None when no caption has a name above it; an empty list (none offered) when a
// name holds a doubtful word.
std::optional<QList<NamedPerson>> signedAsWitnesses(const QString &documentText)
{
    // "Signature of witness" and "the witness" are the words of a clause or of a label, no caption.
    static const QRegularExpression caption(
        QStringLiteral("^(?<above>[^\\n]*)\\n[^\\n]*?(?<!\\bof[ \\t])(?<!\\bthe[ \\t])\\b(?i:witness)"
                       "(?:[ \\t]*(?i:no\\.?[ \\t]*)?[12])?[ \\t]*$"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression name(QStringLiteral(
        "(?:^|(?<=[ \\t]))(?<name>[A-Z][\\w'\u2019.\\-]*\uFFFD?(?:[ \\t]+[A-Z][\\w'\u2019.\\-]*\uFFFD?){1,3})"
        "[ \\t|_]*$"));
    QList<NamedPerson> people;
    bool named = false;
    QRegularExpressionMatchIterator captions = caption.globalMatch(documentText);
    while (captions.hasNext()) {
        // A line of a label and its value ("Address: 2 Example Street") over a witness's heading is
        // the last witness's particulars, and a calling or a place no name.
        // A witness's particulars may stand beside their name ("Alan Example   Occupation: Solicitor",
        // "Alan Example   2/40 Example Street, Chatswood NSW 2067").
        static const QRegularExpression particularBeside(QStringLiteral(
            "(?<=\\S)[ \\t]+(?:(?i:address|occupation|residence|calling|description)[ \\t]*:|"
            "(?:\\d+[A-Za-z]?(?:/\\d+[A-Za-z]?)?|(?i:unit|level|suite|shop|lot)[ \\t]+\\d+)[ \\t]+[A-Z]).*$"));
        const QRegularExpressionMatch captioned = captions.next();
        // Two witnesses' blocks set side by side caption one line twice ("Witness   Witness"): the line
        // above holds both signers' words run together, and where one's end is not known. Each keeps
        // their place, blank.
        static const QRegularExpression twoCaptions(QStringLiteral("\\bwitness\\b[^\\n]*\\bwitness\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
        if (twoCaptions.match(captioned.captured(0).section(QLatin1Char('\n'), 1)).hasMatch()) {
            people.append({NamedPerson{}, NamedPerson{}});
            continue;
        }
        const QString above = captioned.captured(QStringLiteral("above")).remove(particularBeside);
        const QRegularExpressionMatch signer = name.match(above);
        if (!signer.hasMatch() || above.contains(QLatin1Char(':'))
            || callingOrPlace(signer.captured(QStringLiteral("name")))) {
            people.append(NamedPerson{});
            continue;
        }
        const std::optional<QList<NamedPerson>> person = namedPeople(signer.captured(QStringLiteral("name")));
        if (!person)
            return QList<NamedPerson>();
        named = named || !person->isEmpty();
        people.append(person->isEmpty() ? NamedPerson{} : person->front());
    }
    return named ? std::optional<QList<NamedPerson>>(people) : std::nullopt;
}

// Words after "in the presence of" that name the witnesses elsewhere ("us", "the witnesses named
// below", "two witnesses"), not there, or name the will-maker ("in the presence of the will-maker and
// of each other").
QString othersNamed()
{
    return QStringLiteral(
        "(?!(?i:us|both|each|two\\s+witnesses|the\\s+(?:undersigned|witnesses|following|persons)|(?:the\\s+)?"
        "(?:said\\s+)?(?:will-?\\s*maker|willmaker|testat(?:or|rix))|him|her|them|me)\\b)");
}

// The names after "in the presence of", over as many lines as they run, up to a stop, or to a line of
// a label and its value ("Name of witness: ...").
QString namesOverLines()
{
    return QStringLiteral("[^.:;\\n]+(?:\\n(?![^\\n:]*:)[^.:;\\n]+)*");
}

QJsonValue witnesses(const QString &documentText)
{
    // "Signed by the willmaker in the presence of Alan Example and Beth Example", "Witnessed by
    // Alan Example, Solicitor, and Beth Example, Law clerk", or one "Witness" line each.
    static const QRegularExpression presence(
        QStringLiteral("\\b(?:Signed|executed)\\b[^.]*?\\b[ijl]n\\s+the\\s+(?:joint\\s+)?presence\\s+of\\s+")
            + othersNamed() + QStringLiteral("(?<value>") + namesOverLines() + QLatin1Char(')'),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression witnessedBy(
        QStringLiteral("(?<![:\\w])\\s*(?i:witnessed\\s+by|in\\s+the\\s+presence\\s+of)\\s+") + othersNamed()
        + QStringLiteral("(?<value>[A-Z][^.:;\\n]+(?:\\n(?![^\\n:]*:)[^.:;\\n]+)?)"));
    static const QRegularExpression witnessLine = RecordPatterns::labelled({QStringLiteral("Witness name"),
                                                                            QStringLiteral("Name of witness"),
                                                                            QStringLiteral("Witness"),
                                                                            QStringLiteral("Witnessed by"),
                                                                            QStringLiteral("Witness 1"),
                                                                            QStringLiteral("Witness 2"),
                                                                            QStringLiteral("First witness"),
                                                                            QStringLiteral("Second witness"),
                                                                            QStringLiteral("Witness's name"),
                                                                            QStringLiteral("Witness full name"),
                                                                            QStringLiteral("Full name of witness"),
                                                                            QStringLiteral("Name of first witness"),
                                                                            QStringLiteral("Name of second witness"),
                                                                            QStringLiteral("Witness one"),
                                                                            QStringLiteral("Witness two"),
                                                                            QStringLiteral("1st witness"),
                                                                            QStringLiteral("2nd witness"),
                                                                            QStringLiteral("Witness 1 name"),
                                                                            QStringLiteral("Witness 2 name"),
                                                                            QStringLiteral("Witness 1 full name"),
                                                                            QStringLiteral("Witness 2 full name"),
                                                                            QStringLiteral("Name of witness 1"),
                                                                            QStringLiteral("Name of witness 2"),
                                                                            QStringLiteral("Attesting witness"),
                                                                            QStringLiteral("Name of attesting witness"),
                                                                            QStringLiteral("Witness (print name)"),
                                                                            QStringLiteral("Print name of witness"),
                                                                            QStringLiteral("Witness print name"),
                                                                            QStringLiteral("Witness printed name"),
                                                                            QStringLiteral("Printed name of witness"),
                                                                            QStringLiteral("Witness No. 1"),
                                                                            QStringLiteral("Witness No. 2"),
                                                                            QStringLiteral("Witness (full name)")});
    // Under a witness's heading, the witness's particulars one to a line: "Name: Alan Example", or a
    // form's label over its value.
    static const QRegularExpression nameLine(
        QStringLiteral("^[ \\t]*(?:full[ \\t]+name|name|print(?:ed)?[ \\t]+name|name[ \\t]+in[ \\t]+full)"
                       "[ \\t]*(?:[:\\-]|")
            + colonOrStop() + QStringLiteral(")[ \\t]*(?:\\n[ \\t]*)?(?<value>\\S[^\\n]*)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    static const QRegularExpression witnessHeading(QStringLiteral("\\bwitness"),
                                                   QRegularExpression::CaseInsensitiveOption);
    // A witness's particulars on a line of their own, and the lines an address runs on over.
    static const QRegularExpression particularLine(
        QStringLiteral("^[ \\t]*(?:(?:address|occupation|residence|calling|description)[ \\t]*:|[^:]*$)"),
        QRegularExpression::CaseInsensitiveOption);
    // A label made of the words that name a witness's name, in any order: "Name of witness in full",
    // "Witness 2 printed name", "Full name of first witness", "Witness name and address".
    static const QRegularExpression witnessNameLine(
        QStringLiteral(
            "^[ \\t]*(?=[^:\\n]*\\bwitness)(?=[^:\\n]*\\bname)(?:(?:witness(?:'s|\u2019s)?|names?|full|in|of|"
            "print(?:ed)?|first|second|1st|2nd|[12]|no\\.?|one|two|the|attesting|and|address|occupation)"
            "[ \\t(),]*){2,8}"
            "[:\\-][ \\t]*(?:\\n[ \\t]*)?(?<value>\\S[^\\n]*)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // Under a heading of their own ("Witnesses"), each witness on a line of their own, their name
    // first, perhaps numbered, then their particulars: "Alan Example, Solicitor, 2/40 Miller Street",
    // "2. Beth Example of ...". Names alone may be two witnesses' set side by side.
    static const QRegularExpression listed(
        QStringLiteral("^[ \\t]*(?:attesting[ \\t]+)?witnesses[ \\t]*:?[ \\t]*\\n[ \\t]*(?:\\(?[12][.)][ \\t]*)?"
                       "(?<value>[^\\n]+)(?:\\n[ \\t]*(?:\\(?[12][.)][ \\t]*)?(?<second>[^\\n]+))?"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    static const QRegularExpression nameFirst(
        QStringLiteral("^[A-Z][\\w'\u2019\\-]+(?:[ \\t]+[A-Z][\\w'\u2019\\-]+)+[ \\t]*(?:,|[ \\t]+of\\b)"));
    static const QRegularExpression notAName(QStringLiteral("\\b(?:witness|witnesses|name|date|signature|signed)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);

    // Each part that names a witness, by where it stands, so that the first witness stays first
    // whichever way each is given.
    QList<std::pair<qsizetype, QString>> found;
    const auto each = [&documentText](const QRegularExpression &pattern, const auto &take) {
        QRegularExpressionMatchIterator matches = pattern.globalMatch(documentText);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            take(match.capturedStart(QStringLiteral("value")), match.captured(QStringLiteral("value")).simplified());
        }
    };
    for (const QRegularExpression *pattern : {&presence, &witnessedBy}) {
        // Two witnesses named together: "Alan Example of 2/40 Miller Street, Solicitor and Beth Example".
        static const QRegularExpression eachOne(
            QStringLiteral("\\s*,?\\s+(?i:and)\\s+(?=(?:(?i:my)\\s+\\w+\\s+)?[A-Z])"));
        each(*pattern, [&found](qsizetype at, const QString &clause) {
            const QStringList parts = clause.split(eachOne, Qt::SkipEmptyParts);
            for (qsizetype index = 0; index < parts.size(); ++index)
                found.append({at + index, parts.at(index)});
        });
        if (!found.isEmpty())
            break;
    }
    // A witness line names one person, then perhaps their occupation and address after commas; the
    // next witness's may stand beside it.
    const auto eachBeside = [&found](qsizetype at, const QString &line) {
        for (const auto &[offset, part] : sideBySide(line))
            found.append({at + offset, part});
    };
    each(witnessLine, eachBeside);
    each(witnessNameLine, eachBeside);
    // A table of witnesses writes each row's name the same way, after the row above's particulars
    // ("Full name: Alan Example", "Address: ...", "Occupation: ...", "Full name: Beth Example"): a
    // name line after a witness's particulars, a witness's name before them, is the next witness's.
    QList<qsizetype> witnessNameLines;
    each(nameLine, [&eachBeside, &documentText, &witnessNameLines](qsizetype at, const QString &name) {
        const qsizetype lineStart = documentText.lastIndexOf(QLatin1Char('\n'), at) + 1;
        const QStringList above = documentText.first(lineStart).split(QLatin1Char('\n'));
        QList<qsizetype> starts{0};
        for (qsizetype line = 0; line + 1 < above.size(); ++line)
            starts.append(starts.back() + above.at(line).size() + 1);
        bool particulars = true; // every line between is a witness's particular
        for (qsizetype line = above.size() - 1; line >= std::max<qsizetype>(0, above.size() - kWitnessLines); --line) {
            const bool heading = line >= above.size() - 5 && witnessHeading.match(above.at(line)).hasMatch();
            if (heading || (particulars && witnessNameLines.contains(starts.at(line)))) {
                witnessNameLines.append(lineStart);
                eachBeside(at, name);
                return;
            }
            particulars = particulars && particularLine.match(above.at(line)).hasMatch();
        }
    });
    if (found.isEmpty()) {
        QRegularExpressionMatchIterator headings = listed.globalMatch(documentText);
        while (headings.hasNext()) {
            const QRegularExpressionMatch heading = headings.next();
            for (const char *groupName : {"value", "second"}) {
                const QString group = QString::fromLatin1(groupName);
                const QString line = heading.captured(group).trimmed();
                if (!nameFirst.match(line).hasMatch()
                    || notAName.match(line.section(QLatin1Char(','), 0, 0)).hasMatch())
                    break;
                found.append({heading.capturedStart(group), line});
            }
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &left, const auto &right) { return left.first < right.first; });
    // A line two of the readings above both read is one witness.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    QList<NamedPerson> people;
    // Signature blocks, where the will sets them out, say best who signed as a witness: the clause
    // beside them may run on into their names when the two are set side by side.
    if (const std::optional<QList<NamedPerson>> signing = signedAsWitnesses(documentText)) {
        people = *signing;
    } else {
        for (const auto &[position, part] : std::as_const(found)) {
            const std::optional<QList<NamedPerson>> named = witnessNamed(part);
            if (!named)
                return {};
            people.append(*named);
        }
    }
    // Whoever the will makes or appoints is no witness to it: the will-maker or an executor read
    // where a witness stands is a name read from another line, and that witness's place is kept,
    // left blank.
    const QString maker = willMaker(documentText);
    const QJsonArray appointed = executors(documentText).toArray();
    for (NamedPerson &person : people) {
        const bool executor = std::any_of(appointed.cbegin(), appointed.cend(), [&person](const QJsonValue &name) {
            return !person.name.isEmpty()
                && person.name.simplified().compare(name.toString(), Qt::CaseInsensitive) == 0;
        });
        if (sameAsWillMaker(person.name, maker) || executor)
            person = {};
    }
    return names(people);
}

// The day the will was signed where no "Dated" line gives it: a date after the words that sign or
// date a will ("This will is dated 3 May 2019", "Signed and dated 3 May 2019", "Date of this will:",
// "I have set my hand this 3rd day of May 2019", the date perhaps on the next line), outside a clause
// that revokes an earlier will.
QJsonValue signingDate(const QString &documentText)
{
    static const QRegularExpression signing(
        QStringLiteral(
            "\\b(?:dated|date(?:\\s+of)?(?:\\s+(?:this|the))?\\s+(?:will|signature|signing|signed|execution|"
            "executed)|(?:signature|signing|execution)\\s+date|signed|executed|made|my\\s+hand|this\\s+will\\s+"
            "is\\s+dated)\\b[^.\\n]{0,80}?(?:\\n[^.\\n]{0,40}?)?(?<value>")
            + intakeDatePatternOverLines() + QLatin1Char(')'),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression revoking(QStringLiteral("\\brevok"), QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator matches = signing.globalMatch(documentText);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype sentence = std::max(documentText.lastIndexOf(QLatin1Char('.'), match.capturedStart(0)),
                                            documentText.lastIndexOf(QLatin1Char('\n'), match.capturedStart(0)));
        if (!revoking.match(documentText.sliced(sentence + 1, match.capturedEnd(0) - sentence - 1)).hasMatch())
            return match.captured(QStringLiteral("value")).simplified();
    }
    return QJsonValue();
}

RecordPatterns willPatterns()
{
    const QRegularExpression dated(
        QStringLiteral(
            "^[ \\t]*(?:Dated[ \\t]*:?|Date[ \\t]*:)[ \\t]*(?:this[ \\t]+)?(?:the[ \\t]+)?(?<value>\\S[^\\n]*)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // "Signed on 3 May 2019", "Signed by the willmaker on 3 May 2019 in our presence".
    const QRegularExpression signedOn(QStringLiteral("\\bSigned\\b[^.\\n]{0,60}?\\bon\\s+(?:the\\s+)?(?<value>")
                                          + intakeDatePattern() + QLatin1Char(')'),
                                      QRegularExpression::CaseInsensitiveOption);
    RecordPatterns reading;
    reading.text(QStringLiteral("willDate"), {dated, signedOn})
        .computed(QStringLiteral("willDate"), &signingDate)
        .computed(QStringLiteral("executors"), &executors)
        .computed(QStringLiteral("beneficiaries"), &beneficiaries)
        .computed(QStringLiteral("witnesses"), &witnesses);
    // The captions a table of witnesses heads its column of names with.
    reading.printedLabels({QStringLiteral("Name of witness"), QStringLiteral("Witness name"),
                           QStringLiteral("Full name of witness"), QStringLiteral("Witness full name")});
    return reading;
}

} // namespace

IntakeDocumentType WillIntake::type()
{
    IntakeDocumentType type;
    type.kind = DocumentKind::will;
    type.instruction = QStringLiteral(
        "The following is the text of a will from an estate matter. Extract only what is explicitly stated: the "
        "execution date (usually near the signatures), the executors appointed, the beneficiaries and their stated "
        "shares, and the two attesting witnesses. If something is not stated, leave it blank — never infer or "
        "guess.\n\n");
    type.schema = willSchema();
    type.patterns = willPatterns();
    type.propose = [](const ModelRecord &record, const QHash<QString, QString> &existing,
                      const QList<MatterInstitution> &) { return proposal(record, existing); };
    return type;
}

std::optional<QString> WillIntake::relationshipDisplayName(const QString &relationship)
{
    for (const Relationship &candidate : relationships()) {
        if (candidate.rawValue == relationship)
            return candidate.displayName;
    }
    return std::nullopt;
}

IntakeProposal WillIntake::proposal(const ModelRecord &record, const QHash<QString, QString> &existing)
{
    const std::optional<QString> willDate = record.text(QStringLiteral("willDate"));
    const QStringList executors = record.texts(QStringLiteral("executors"));

    IntakeProposal proposal;
    proposal.kind = DocumentKind::will;
    // Adds the field the rule makes; an unticked one stays unticked whatever the matter holds.
    const auto add = [&proposal, &existing](const QString &key, const QString &label,
                                            const std::optional<QString> &value, bool mayTick = true) {
        std::optional<IntakeField> field = makeField(key, label, value, existing);
        if (field && !mayTick)
            field->apply = false;
        proposal.addField(field);
    };
    add(QStringLiteral("estate.will_date"), QStringLiteral("Will Date"), intakeISODate(willDate));
    add(QStringLiteral("estate.type"), QStringLiteral("Estate Type"), QStringLiteral("Probate"), false);
    add(QStringLiteral("executor.full_names"), QStringLiteral("Executor(s)"),
        joinedParts(QList<std::optional<QString>>(executors.cbegin(), executors.cend()), QStringLiteral(" and ")));

    const QList<ModelRecord> named = record.records(QStringLiteral("beneficiaries")).mid(0, kBeneficiaries);
    for (qsizetype index = 0; index < named.size(); ++index) {
        const ModelRecord &beneficiary = named.at(index);
        const QString number = QString::number(index + 1);
        const QString key = QStringLiteral("beneficiary") + number;
        const QString label = QStringLiteral("Beneficiary ") + number;
        const std::optional<QString> relationship = beneficiary.text(QStringLiteral("relationship"));
        add(key + QStringLiteral(".full_name"), label, beneficiary.text(QStringLiteral("fullName")), false);
        add(key + QStringLiteral(".relationship"), label + QStringLiteral(" Relationship"),
            relationship ? relationshipDisplayName(*relationship) : std::nullopt, false);
        add(key + QStringLiteral(".share"), label + QStringLiteral(" Share"), beneficiary.text(QStringLiteral("share")),
            false);
    }

    const QStringList witnessNames = record.texts(QStringLiteral("witnesses")).mid(0, kWitnesses);
    for (qsizetype index = 0; index < witnessNames.size(); ++index) {
        const QString number = QString::number(index + 1);
        add(QStringLiteral("witness") + number + QStringLiteral(".full_name"), QStringLiteral("Witness ") + number,
            witnessNames.at(index));
    }

    proposal.filename = QStringLiteral("Will");
    if (const std::optional<QString> dated = intakeDisplayDate(willDate))
        proposal.filename += QStringLiteral(" dated ") + *dated;
    proposal.folderName = QStringLiteral("Important Documents");
    return proposal;
}
