#include "intake/UnlabelledAddress.h"

#include "intake/RecordPatterns.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QStringList>

#include <algorithm>

namespace {

// A unit, flat or lot before the street's number ("Unit 4, 12 Ocean Road").
const QString &unitPrefix()
{
    static const QString unit =
        QStringLiteral("(?:(?:UNIT|Unit|FLAT|Flat|APT|Apt|LOT|Lot|SHOP|Shop)[ \\t]+\\d+[A-Z]?,?[ \\t]+)?");
    return unit;
}

// A street's number and name ending in the word that names its kind ("12 Example Road").
const QString &streetOfItsKind()
{
    static const QString street = unitPrefix()
        + QStringLiteral("(?:\\d+[A-Z]?/)?\\d+[A-Z]?[ \\t]+[A-Za-z][A-Za-z' \\-]*?[ \\t]+(?i:STREET|ST|"
                         "ROAD|RD|AVENUE|AVE|AV|LANE|LN|CRESCENT|CRES|CR|PARADE|PDE|DRIVE|DR|PLACE|PL|COURT|CT|"
                         "CLOSE|CL|TERRACE|TCE|HIGHWAY|HWY|WAY|BOULEVARD|BVD|CIRCUIT|CCT|GROVE|GR|SQUARE|SQ)\\.?");
    return street;
}

// A line's suburb, state and postcode ("MACKAY QLD 4740").
const QString &placeOfItsKind()
{
    static const QString place =
        QStringLiteral("(?<suburb>[A-Za-z][A-Za-z' \\-]*[A-Za-z]),?[ \\t]+(?<state>NSW|VIC|QLD|SA|WA|TAS|ACT|NT)[ "
                       "\\t]+(?<postcode>\\d{4})");
    return place;
}

// Whether `postcode` is one of those Australia Post gives `state`'s places: a postcode of another
// state's is a figure misread ("2962" read for the ACT's "2902").
bool postcodeOfState(const QString &postcode, const QString &state)
{
    struct Range
    {
        int first;
        int last;
    };
    static const QHash<QString, QList<Range>> ranges{
        {QStringLiteral("NSW"), {{1000, 2599}, {2619, 2899}, {2921, 2999}}},
        {QStringLiteral("ACT"), {{200, 299}, {2600, 2618}, {2900, 2920}}},
        {QStringLiteral("VIC"), {{3000, 3999}, {8000, 8999}}},
        {QStringLiteral("QLD"), {{4000, 4999}, {9000, 9999}}},
        {QStringLiteral("SA"), {{5000, 5999}}},
        {QStringLiteral("WA"), {{6000, 6999}}},
        {QStringLiteral("TAS"), {{7000, 7999}}},
        {QStringLiteral("NT"), {{800, 999}}},
    };
    bool number = false;
    const int code = postcode.toInt(&number);
    const QList<Range> of = ranges.value(state);
    return number && std::any_of(of.cbegin(), of.cend(), [code](Range range) {
               return code >= range.first && code <= range.last;
           });
}

} // namespace

QList<UnlabelledAddress> UnlabelledAddress::streetsAlone(const QString &text)
{
    static const QRegularExpression alone(QStringLiteral("^[ \\t|]*(?<street>") + streetOfItsKind()
                                              + QStringLiteral(")[ \\t|,]*$"),
                                          QRegularExpression::MultilineOption);
    QList<UnlabelledAddress> streets;
    for (QRegularExpressionMatchIterator it = alone.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch street = it.next();
        streets.append(UnlabelledAddress{.street = street.captured(QStringLiteral("street")).simplified(),
                                         .start = street.capturedStart(0),
                                         .end = street.capturedEnd(0)});
    }
    return streets;
}

QList<UnlabelledAddress> UnlabelledAddress::placesAlone(const QString &text)
{
    static const QRegularExpression alone(QStringLiteral("^[ \\t|]*") + placeOfItsKind() + QStringLiteral("[ \\t|]*$"),
                                          QRegularExpression::MultilineOption);
    QList<UnlabelledAddress> places;
    for (QRegularExpressionMatchIterator it = alone.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch place = it.next();
        places.append(UnlabelledAddress{.suburb = place.captured(QStringLiteral("suburb")).simplified(),
                                        .state = place.captured(QStringLiteral("state")),
                                        .postcode = place.captured(QStringLiteral("postcode")),
                                        .start = place.capturedStart(0),
                                        .end = place.capturedEnd(0)});
    }
    return places;
}

std::optional<UnlabelledAddress> UnlabelledAddress::find(const QString &text)
{
    const QString &unit = unitPrefix();
    static const QString street = QStringLiteral("(?<street>") + unit
        + QStringLiteral("(?:\\d+[A-Z]?/)?\\d+[A-Z]?(?:-\\d+[A-Z]?)?[ \\t]+[A-Za-z][A-Za-z' \\-]*[A-Za-z]\\.?)");
    // The edge of a card or a box beside a line, read as a bar of its own (with doubt, often), or as
    // a letter like a bar in doubt ("I\uFFFD"): no part of the address, after its lines or before them.
    static const QString edge = QStringLiteral("(?:[ \\t]+(?:[|\\x{A6}]\\x{FFFD}?|[Il1]\\x{FFFD}))?");
    static const QString place = placeOfItsKind() + edge + QStringLiteral("[ \\t]*$");
    // "AGAIOSS\uFFFD 23 Ironbark Parade": the label "Address" misread and doubted; or a label of
    // words no reading knows, before a colon ("Address of the parcel: 23 Ironbark Parade").
    static const QString misreadLabel = QStringLiteral("(?:[^\\s\\d]+") + QChar(RecordPatterns::kDoubtful)
        + QStringLiteral("[ \\t]+|[^\\n:\\d]{1,40}:[ \\t]*)?");
    // A unit, flat, level or suite on a line of its own above the street's ("Unit 4" over "12 Smith
    // Street"), perhaps after the address's label ("Address: UNIT 12"): the street's first part,
    // which a street read without it would leave out.
    static const QString unitLine = QStringLiteral("(?:") + misreadLabel
        + QStringLiteral("(?<unitLine>(?i:unit|flat|apt|apartment|level|suite|shop|lot)[ \\t]+\\d+[A-Z]?),?[ \\t]*\\n[ "
                         "\\t]*)?");
    static const QRegularExpression twoLines(QStringLiteral("^[ \\t|]*") + unitLine + misreadLabel + street + edge
                                                 + QStringLiteral("[ \\t]*,?\\n[ \\t|]*") + place,
                                             QRegularExpression::MultilineOption);
    static const QRegularExpression oneLine(QStringLiteral("^[ \\t]*") + misreadLabel + QStringLiteral("(?<street>")
                                                + streetOfItsKind() + QStringLiteral("),?[ \\t]+") + place,
                                            QRegularExpression::MultilineOption);
    QRegularExpressionMatch match = twoLines.match(text);
    if (!match.hasMatch())
        match = oneLine.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto part = [&match](const char *name) { return match.captured(QString::fromLatin1(name)).simplified(); };
    // A suburb of words in capitals beside one that is not ("Bu BALLARAT CENTRAL": a mark read as a
    // word) is not sure where it starts; a suburb is printed in one lettering. A word is in capitals
    // when most of its letters are ("SANDy BAY" with a letter misread, "McMAHONS POINT").
    QString suburb = part("suburb");
    const QStringList suburbWords = suburb.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto inCapitals = [](const QString &word) {
        const auto capitals = std::count_if(word.cbegin(), word.cend(), [](QChar c) { return c.isUpper(); });
        return word.size() > 1 && capitals * 2 > word.size();
    };
    if (std::any_of(suburbWords.cbegin(), suburbWords.cend(), inCapitals)
        && !std::all_of(suburbWords.cbegin(), suburbWords.cend(), inCapitals))
        suburb.clear();
    // So is a street: a word in other lettering after words in capitals, or before them, is a mark
    // read beside the street or a word of another line, not part of its name. A unit before the
    // number ("Unit 4, 12 OCEAN ROAD") is a word of its own.
    static const QRegularExpression unitWords(QStringLiteral("^") + unitPrefix());
    QStringList streetWords = QString(part("street")).remove(unitWords).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    streetWords.removeIf([](const QString &word) { return !word.front().isLetter(); });
    const bool streetMixed = std::any_of(streetWords.cbegin(), streetWords.cend(), inCapitals)
        && !std::all_of(streetWords.cbegin(), streetWords.cend(), inCapitals);
    const QString unitLineRead = part("unitLine");
    QString streetRead = unitLineRead.isEmpty() ? part("street") : unitLineRead + QLatin1Char(' ') + part("street");
    // A unit's line above the street read poorly ("UNIT\uFFFD 12", "Lor\uFFFD", "LoT4", perhaps after
    // the address's label), its word misread or in doubt: the street's first part is lost, and the
    // street read without it is not the whole.
    static const QRegularExpression unitInDoubt(QStringLiteral(
        "^[ \\t|]*(?:[^\\n:\\d]{1,40}:[ \\t]*)?(?i:un[i1l!|]t|f[l1|]at|apt|apartment|[l1|]eve[l1|]|suite|"
        "sh[o0]p|[l1|][o0][tr])(?![A-Za-z])[ \\t]*[0-9A-Za-z]{0,5}[ \\t|]*$"));
    if (unitLineRead.isEmpty()) {
        const QStringList before = text.first(match.capturedStart(0)).split(QLatin1Char('\n'));
        const QString above = before.size() > 1 ? before.at(before.size() - 2) : QString();
        if (unitInDoubt.match(QString(above).remove(QChar(RecordPatterns::kDoubtful))).hasMatch())
            streetRead.clear();
    }
    if (streetMixed)
        streetRead.clear();
    const QString postcode = postcodeOfState(part("postcode"), part("state")) ? part("postcode") : QString();
    return UnlabelledAddress{.street = streetRead,
                             .suburb = suburb,
                             .state = part("state"),
                             .postcode = postcode,
                             .start = match.capturedStart(0),
                             .end = match.capturedEnd(0)};
}
