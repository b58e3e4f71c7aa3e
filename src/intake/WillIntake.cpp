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

#include <optional>

namespace {

constexpr qsizetype kBeneficiaries = 5;
constexpr qsizetype kWitnesses = 2;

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
// "l" or "1".
QString loneI()
{
    return QStringLiteral("(?<![\\w|])[I|l1]\\s+");
}

// A person named in a clause: "my wife Mary Example of 1 Example Street, Chatswood" names Mary
// Example. The relationship word (when the clause gives one) comes back in `relationship`.
struct NamedPerson
{
    QString name;
    QString relationshipWord;
};

// The people a clause names, joined by "," and "and": each one's words up to " of " (where an address
// starts), without the lower-case words before the name ("my wife"). None when a person's name, or
// a part that names no one, holds a doubtful word: a list without one of its people would offer the
// others in the wrong places, so the caller offers no list at all.
std::optional<QList<NamedPerson>> namedPeople(const QString &clause)
{
    static const QRegularExpression separator(QStringLiteral("\\s*,\\s*(?:and\\s+)?|\\s+and\\s+"));
    static const QRegularExpression address(QStringLiteral("\\s+of\\s+.*?(?=\\s+and\\s+(?:my\\s+\\w+\\s+)?[A-Z]|$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression person(QStringLiteral(
        "^(?:(?:my|the)\\s+(?<relationship>[a-z]+)\\s+)?(?:[a-z]+\\s+)*(?<name>[A-Z][\\w'\u2019.\\-]*(?:\\s+[A-Z]"
        "[\\w'\u2019.\\-]*)*)"));
    QList<NamedPerson> people;
    const QStringList parts = QString(clause).remove(address).split(separator, Qt::SkipEmptyParts);
    // The words of a name run on to the first lower-case word after it ("who were both present").
    static const QRegularExpression nameEnd(QStringLiteral("\\s+[a-z]"));
    const QChar doubt(RecordPatterns::kDoubtful);
    for (const QString &part : parts) {
        const QString trimmed = part.trimmed();
        const QRegularExpressionMatch match = person.match(trimmed);
        if (!match.hasMatch()) {
            if (trimmed.contains(doubt))
                return std::nullopt;
            continue;
        }
        const qsizetype start = match.capturedStart(QStringLiteral("name"));
        const QRegularExpressionMatch end = nameEnd.match(trimmed, start);
        if (trimmed.sliced(start, (end.hasMatch() ? end.capturedStart() : trimmed.size()) - start).contains(doubt))
            return std::nullopt;
        people.append({match.captured(QStringLiteral("name")), match.captured(QStringLiteral("relationship"))});
    }
    return people;
}

QJsonArray names(const QList<NamedPerson> &people)
{
    QJsonArray list;
    for (const NamedPerson &person : people) {
        if (!list.contains(person.name))
            list.append(person.name);
    }
    return list;
}

// The text of each match's "value" group, in the order they stand.
QStringList clauses(const QRegularExpression &pattern, const QString &documentText)
{
    QStringList found;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(documentText);
    while (matches.hasNext())
        found.append(matches.next().captured(QStringLiteral("value")).simplified());
    return found;
}

QJsonValue executors(const QString &documentText)
{
    // "I appoint A and B as joint executors", "I name A as the executor of my will", and under a
    // heading of its own, "Executors: I appoint A and B."
    static const QRegularExpression appointment(
        // The "I" may be left out where a numbered clause starts with the verb ("2. APPOINT A and B
        // to be executors"), and the verb may be doubted: the names after it are what is taken.
        // A numbered clause's "I" may be read as a "|" run into the verb ("2. |APPOINT").
        QStringLiteral("(?:") + loneI() + QStringLiteral("|(?m:^)[ \\t]*\\d{1,2}[.)][ \\t]+(?:\\|\uFFFD?[ \\t]*)?)")
            + QStringLiteral(
                "(?i:appoint|name|nominate)\uFFFD?\\s+(?<value>[^;]{1,300}?)\\s+(?:jointly\\s+|solely\\s+)?"
                "(?:to\\s+be\\s+(?:as\\s+)?|as\\s+)(?:the\\s+)?(?:my\\s+)?(?:sole\\s+|joint\\s+)?"
                "(?i:executors?|executrix|executrices)\\b"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression headed(QStringLiteral("\\b(?i:executors?)\\s*[:.]\\s*") + loneI()
                                           + QStringLiteral("(?i:appoint|name)\\s+(?<value>[^.;\\n]{1,300})"));
    QStringList found = clauses(appointment, documentText);
    if (found.isEmpty())
        found = clauses(headed, documentText);
    QList<NamedPerson> people;
    for (const QString &clause : std::as_const(found)) {
        const std::optional<QList<NamedPerson>> named = namedPeople(clause);
        if (!named)
            return {};
        people.append(*named);
    }
    return names(people);
}

QJsonValue beneficiaries(const QString &documentText)
{
    // "I give one half of my estate to my niece Anna Example."
    // The gift runs on over its lines to its full stop, or to the line that starts the next clause
    // or the date and signing (a full stop misread as a comma leaves it no end of its own).
    static const QRegularExpression gift(
        loneI()
            + QStringLiteral("(?i:give)\\s+(?:and\\s+bequeath\\s+)?(?<share>[^.;]+?)\\s+to\\s+(?<value>(?:[^.;\\n]|\\n"
                             "(?![ \\t]*(?:(?i:dated|date|signed|witness)\\b|\\d+\\.|[I|l1][ \\t]+[A-Za-z])))+)"),
        QRegularExpression::DotMatchesEverythingOption);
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
    return list;
}

QJsonValue witnesses(const QString &documentText)
{
    // "Signed by the willmaker in the presence of Alan Example and Beth Example", or one "Witness"
    // line each.
    static const QRegularExpression presence(
        QStringLiteral("\\bSigned\\b[^.]*?\\b[ijl]n\\s+the\\s+presence\\s+of\\s+(?<value>[^.:;]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression witnessLine = RecordPatterns::labelled(
        {QStringLiteral("Witness name"), QStringLiteral("Name of witness"), QStringLiteral("Witness"),
         QStringLiteral("Witnessed by"), QStringLiteral("Witness 1"), QStringLiteral("Witness 2"),
         QStringLiteral("First witness"), QStringLiteral("Second witness"), QStringLiteral("Witness's name"),
         QStringLiteral("Witness full name")});
    QList<NamedPerson> people;
    QStringList found = clauses(presence, documentText);
    // A witness line names one person, then perhaps their occupation and address after commas.
    for (const QString &line : clauses(witnessLine, documentText))
        found.append(line.section(QLatin1Char(','), 0, 0));
    for (const QString &clause : std::as_const(found)) {
        const std::optional<QList<NamedPerson>> named = namedPeople(clause);
        if (!named)
            return {};
        people.append(*named);
    }
    return names(people);
}

RecordPatterns willPatterns()
{
    const QRegularExpression dated(
        QStringLiteral("^[ \\t]*(?:Dated|Date[ \\t]*:)[ \\t]*(?:this[ \\t]+)?(?<value>\\S[^\\n]*)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // "Signed on 3 May 2019", "Signed by the willmaker on 3 May 2019 in our presence".
    const QRegularExpression signedOn(QStringLiteral("\\bSigned\\b[^.\\n]{0,60}?\\bon\\s+(?:the\\s+)?(?<value>")
                                          + intakeDatePattern() + QLatin1Char(')'),
                                      QRegularExpression::CaseInsensitiveOption);
    RecordPatterns reading;
    reading.text(QStringLiteral("willDate"), {dated, signedOn})
        .computed(QStringLiteral("executors"), &executors)
        .computed(QStringLiteral("beneficiaries"), &beneficiaries)
        .computed(QStringLiteral("witnesses"), &witnesses);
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
