#include "records/MatterDestination.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"
#include "foundation/text/TextTrimming.h"
#include "foundation/text/UuidText.h"
#include "foundation/time/SharedFormatters.h"
#include "records/RecordHashing.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Reads what is left of a typed amount: an optional sign, digits with an optional point (".5" and
// "5." included), and nothing else. Trailing text such as "12abc" makes it unreadable.
std::optional<Decimal> readTypedNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    QString plain = (whole.isEmpty() ? QStringLiteral("0") : whole);
    if (!fraction.isEmpty())
        plain += QLatin1Char('.') + fraction;
    const auto value = Decimal::parse(plain);
    if (!value)
        return std::nullopt;
    return match.captured(1) == QLatin1String("-") ? -*value : *value;
}

// Australian-dollar text of an amount ("$1,234.50"); "$" and the plain number if the shared
// currency formatter gives nothing.
QString formattedAmount(const Decimal &amount)
{
    const QString plain = amount.toPlainText();
    return SharedFormatters::formatAUD(plain).value_or(QLatin1Char('$') + plain);
}

} // namespace

Decimal MatterDestination::decimalAmount() const
{
    QString text = trimmedSpacesAndTabs(amount).toString();
    text.remove(QLatin1Char('$'));
    text.remove(QLatin1Char(','));
    text.remove(QLatin1Char(' '));
    if (text.isEmpty())
        return Decimal();
    return readTypedNumber(text).value_or(Decimal());
}

QHash<QString, QString> MatterDestination::templateDictionary() const
{
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("amount_formatted"), formattedAmount(decimalAmount())},
        {QStringLiteral("kind"), rawValue(kind)},
        {QStringLiteral("note"), note.value_or(QString())},
    };
}

void MatterDestination::writeJson(JsonObjectWriter &writer) const
{
    writer.set("amount"_L1, amount);
    writer.set("id"_L1, uuidText(id));
    writer.set("kind"_L1, rawValue(kind));
    writer.set("name"_L1, name);
    writer.setIfPresent("note"_L1, note);
}

tl::expected<QJsonObject, JsonEncodeError> MatterDestination::toJson() const
{
    return JsonObjectWriter::written(*this);
}

tl::expected<MatterDestination, JsonDecodeError> MatterDestination::fromJson(const QJsonValue &value,
                                                                             const QStringList &path)
{
    JsonObjectReader reader(value, path);
    MatterDestination destination;
    destination.id = reader.required("id"_L1, &decodeUuidText);
    destination.name = reader.string("name"_L1);
    destination.amount = reader.string("amount"_L1);
    destination.kind = reader.enumeration("kind"_L1, &fromRawValue<DestinationKind>, QStringLiteral("DestinationKind"));
    destination.note = reader.optionalString("note"_L1);
    return reader.finish(std::move(destination));
}

size_t qHash(const MatterDestination &destination, size_t seed)
{
    seed = qHashMulti(seed, destination.id, destination.name, destination.amount, rawValue(destination.kind));
    return hashOptional(seed, destination.note);
}
