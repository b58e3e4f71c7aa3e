/*
 * Translates between a matter and the JSON of its Notion page. Reading rejects a page without a
 * text id or a properties object; after that a property that yields no value does not fail the
 * page. Writing builds the properties of a new page, where title, status and link are always
 * present and other values are left out when there is nothing to write. Number formatting, id
 * checks and the link are small functions without state that both directions draw on as needed.
 */
#include "notion/MatterPageProperties.h"

#include "notion/NotionDates.h"
#include "notion/NotionPropertyValues.h"

#include <QJsonArray>
#include <QUrl>

#include <charconv>
#include <cmath>

using V = NotionPropertyValues;

namespace {
// Canonical names. Where a property is both read and written, one constant serves both, so the two
// sides cannot drift apart.
const QString kDescription = QStringLiteral("Description");
const QString kNumber = QStringLiteral("No.");
const QString kType = QStringLiteral("Type");
const QString kStatus = QStringLiteral("Status");
const QString kClient = QStringLiteral("Client");
const QString kInstructions = QStringLiteral("Date of Instructions");
const QString kFinalised = QStringLiteral("Finalised");
const QString kProperty = QStringLiteral("Property");
const QString kPacket = QStringLiteral("S/C Packet No");
const QString kPeople = QStringLiteral("People");
const QString kLink = QStringLiteral("Link to Vellox");
// "Status" is written as a select property (the store writes and filters it as the type the
// database's schema gives) and read as either a select or a status property.
} // namespace

// Seven states fold into five labels, so the label does not lead back to the exact state: open is
// written as Active and archived as Closed.
QString MatterPageProperties::statusLabel(Matter::MatterStatus status)
{
    using S = Matter::MatterStatus;
    switch (status) {
    case S::open:
    case S::active:
        return QStringLiteral("Active");
    case S::closed:
    case S::archived:
        return QStringLiteral("Closed");
    case S::completed:
        return QStringLiteral("Completed");
    case S::onHold:
        return QStringLiteral("On Hold");
    case S::notStarted:
        return QStringLiteral("Not started");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a state is added without a label.
    return QStringLiteral("Active");
}

std::optional<double> MatterPageProperties::matterNumberValue(const QString &matterNumber)
{
    const QByteArray bytes = matterNumber.toUtf8();
    if (bytes.isEmpty())
        return std::nullopt;
    double value = 0;
    const char *end = bytes.constData() + bytes.size();
    // from_chars ignores the locale, skips no leading white space and stops at the first character
    // that does not fit. "000123" gives 123, " 12" fails at once, and "12a" stops after 12, which
    // the comparison with the end rejects. It also accepts "inf" and "nan", hence the test for a
    // finite value.
    const auto [last, error] = std::from_chars(bytes.constData(), end, value);
    if (error != std::errc() || last != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString MatterPageProperties::matterNumberText(double number)
{
    // At least six characters wide, filled with zeros, without decimals: 123 becomes 000123,
    // 1234567 keeps its seven digits and 12.6 rounds to 000013. A six-digit number thus survives
    // the trip through Notion, which holds it as a plain number and loses the leading zeros.
    return QString::asprintf("%06.0f", number);
}

bool MatterPageProperties::isWellFormedPageId(const QString &id)
{
    QString digits = id;
    // Dashes are dropped wherever they stand, so an id passes both with and without them and their
    // positions are not checked.
    digits.remove(QLatin1Char('-'));
    if (digits.size() != 32)
        return false;
    for (const QChar c : digits) {
        // An upper-case digit fails too; makeMatterProperties then leaves that client id out.
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

// The host goes in as it is and must be a bare host name. The number "12&3" ends the link as
// matter=12%263.
QString MatterPageProperties::openMatterLink(const QString &matterNumber, const MatterPageNaming &naming)
{
    // Percent-encoded as a query value, so that "&" or "#" in a number cannot change the link.
    return QStringLiteral("https://") + naming.siteHost + QStringLiteral("/open?matter=")
        + QString::fromLatin1(QUrl::toPercentEncoding(matterNumber));
}

NotionResult<Matter> MatterPageProperties::matterFromPage(const QJsonObject &page, const MatterPageNaming &naming)
{
    const QJsonValue id = page.value(QLatin1String("id"));
    const QJsonValue propertiesValue = page.value(QLatin1String("properties"));
    if (!id.isString() || !propertiesValue.isObject())
        return tl::unexpected(NotionFailure(CRMError::invalidResponse()));
    const QJsonObject properties = propertiesValue.toObject();
    auto property = [&properties](const QString &name) { return V::lookupProperty(name, properties); };

    Matter matter;
    matter.id = id.toString();
    if (const std::optional<double> number = V::readNumber(property(kNumber)))
        matter.matterNumber = matterNumberText(*number);
    // U+FEFF is a mark without visible width. It is taken out by itself, so that it cannot hide in
    // a name that looks the same as another.
    matter.matterName =
        V::collapseWhitespace(V::readTitleText(property(kDescription)).value_or(QString()).remove(QChar(0xFEFF)));
    // A matter has one type, so the first option counts. value(0) gives an empty text for an empty
    // list, where first() would not be allowed.
    matter.matterType = V::readMultiSelectNames(property(kType)).value(0);
    const QJsonValue status = property(kStatus);
    // The status form is tried before the select form. If neither has a name, an empty one goes to
    // statusFromNotion, which leaves the choice of a default to that function.
    matter.status = Matter::statusFromNotion(
        V::readOptionName(status, QStringLiteral("status"))
            .value_or(V::readOptionName(status, QStringLiteral("select")).value_or(QString())));
    // A page may relate to several clients while a matter holds one id, so the first is taken.
    if (const std::optional<QStringList> clients = V::readRelationIds(property(kClient));
        clients && !clients->isEmpty())
        matter.clientId = clients->first();
    if (const std::optional<QString> instructions = V::readRichText(property(kInstructions)))
        matter.openDate = NotionDates::parseSydneySlashDay(*instructions);
    // Without a configured name there is no property to look up, and the notes stay unset.
    if (!naming.practitionerNote.isEmpty())
        matter.notes = V::readRichText(property(naming.practitionerNote));
    matter.property = V::readRichText(property(kProperty));
    matter.scPacketNo = V::readRichText(property(kPacket));
    const QStringList people = V::readItemValues(property(kPeople), QStringLiteral("people"), QStringLiteral("name"));
    if (!people.isEmpty())
        matter.personActing = people.first();
    return matter;
}

QJsonObject MatterPageProperties::makeMatterProperties(const Matter &matter, const QStringList &clientIds,
                                                       const QList<PersonRef> &people, const QDateTime &now,
                                                       const MatterPageNaming &naming)
{
    QJsonObject properties{{kDescription, V::titleValue(matter.matterName)}};
    // A matter number that is not wholly numeric is left out of the number property, but the link
    // at the end still carries it as text.
    if (const std::optional<double> number = matterNumberValue(matter.matterNumber))
        properties.insert(kNumber, V::numberValue(*number));
    // Notion does not allow a comma in the name of an option, so "Wills, Estates" is written as
    // "Wills & Estates".
    if (!matter.matterType.isEmpty())
        properties.insert(
            kType, V::multiSelectValue({QString(matter.matterType).replace(QLatin1Char(','), QStringLiteral(" &"))}));
    properties.insert(kStatus, V::selectValue(statusLabel(matter.status)));
    if (matter.openDate)
        properties.insert(kInstructions, V::richTextValue(NotionDates::sydneySlashDay(*matter.openDate)));

    QStringList related;
    for (const QString &clientId : clientIds) {
        // A malformed id is left out so that it cannot make the request fail for the whole page.
        if (isWellFormedPageId(clientId))
            related.append(clientId);
    }
    if (!related.isEmpty())
        properties.insert(kClient, V::relationValue(related));

    // One value serves both practitioner dates: the opening date, or the current time without one.
    // The date of instructions, by contrast, is left out when there is no opening date.
    const QJsonObject practitionerDay = V::dateValue(NotionDates::sydneyDay(matter.openDate.value_or(now)));
    for (const QString &name : {naming.firstPractitionerDate, naming.secondPractitionerDate}) {
        if (!name.isEmpty())
            properties.insert(name, practitionerDay);
    }
    // Only the fact that there is a close date is written, not the day itself, and the matter's
    // status plays no part in it.
    if (matter.closeDate)
        properties.insert(kFinalised, V::selectValue(QStringLiteral("Finalised")));
    if (!naming.practitionerNote.isEmpty() && matter.notes && !matter.notes->isEmpty())
        properties.insert(naming.practitionerNote, V::richTextValue(matter.notes));
    if (!people.isEmpty()) {
        QJsonArray list;
        for (const PersonRef &person : people) {
            QJsonObject reference;
            // Copied key by key without a look at the names, so the caller must supply references
            // in the form Notion expects.
            for (auto it = person.cbegin(); it != person.cend(); ++it)
                reference.insert(it.key(), it.value());
            list.append(reference);
        }
        properties.insert(kPeople, QJsonObject{{QStringLiteral("people"), list}});
    }
    properties.insert(kLink, V::urlValue(openMatterLink(matter.matterNumber, naming)));
    return properties;
}

std::optional<NotionMatterSummary> MatterPageProperties::summaryFromPage(const QJsonObject &page,
                                                                         const QHash<QString, QString> &userNames)
{
    const QJsonValue id = page.value(QLatin1String("id"));
    const QJsonValue propertiesValue = page.value(QLatin1String("properties"));
    if (!id.isString() || !propertiesValue.isObject())
        return std::nullopt;
    const QJsonObject properties = propertiesValue.toObject();

    NotionMatterSummary summary;
    summary.pageId = id.toString();
    // A missing or unreadable time becomes the first day of year 1, which lies before any real
    // edit, so the field always holds a usable time.
    summary.lastEditedTime =
        NotionDates::parseFractionalTimestamp(page.value(QLatin1String("last_edited_time")).toString())
            .value_or(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
    // toObject() turns a missing editor into an empty object, so the chain needs no checks on the
    // way. An editor whose id is not in userNames leaves the name unset; the raw id is not shown
    // instead.
    const QJsonValue editor = page.value(QLatin1String("last_edited_by")).toObject().value(QLatin1String("id"));
    if (editor.isString() && userNames.contains(editor.toString()))
        summary.lastEditedBy = userNames.value(editor.toString());
    if (const std::optional<double> number = V::readNumber(V::lookupProperty(kNumber, properties)))
        summary.matterNumber = matterNumberText(*number);
    summary.description = V::collapseWhitespace(
        V::readTitleText(V::lookupProperty(kDescription, properties)).value_or(QString()).remove(QChar(0xFEFF)));
    summary.matterType = V::readMultiSelectNames(V::lookupProperty(kType, properties)).value(0);
    return summary;
}
