#include "estate/InvoiceScreedLibrary.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/text/TextTrimming.h"
#include "records/DecimalJson.h"

using namespace Qt::StringLiterals;

QString capitalizedWords(const QString &text)
{
    QString result = text;
    bool wordStart = true;
    for (QChar &c : result) {
        if (c.isLetterOrNumber()) {
            c = wordStart ? c.toUpper() : c.toLower();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return result;
}

tl::expected<DisbursementScreed, JsonDecodeError> DisbursementScreed::fromJson(const QJsonValue &value,
                                                                               const QStringList &path)
{
    JsonObjectReader reader(value, path);
    DisbursementScreed screed;
    screed.description = reader.string("description"_L1);
    screed.gst = reader.required("gst"_L1, &JsonObjectReader::decodeBool);
    return reader.finish(std::move(screed));
}

tl::expected<FirmAccount, JsonDecodeError> FirmAccount::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    FirmAccount account;
    account.id = reader.string("id"_L1);
    account.label = reader.optionalString("label"_L1).value_or(capitalizedWords(account.id));
    account.name = reader.optionalString("name"_L1).value_or(QString());
    account.bsb = reader.optionalString("bsb"_L1).value_or(QString());
    account.number = reader.optionalString("number"_L1).value_or(QString());
    account.isDefault = reader.optionalBool("is_default"_L1).value_or(false);
    return reader.finish(std::move(account));
}

std::optional<FirmAccount> FirmScreed::defaultAccount() const
{
    for (const FirmAccount &account : accounts) {
        if (account.isDefault)
            return account;
    }
    if (accounts.isEmpty())
        return std::nullopt;
    return accounts.first();
}

tl::expected<FirmScreed, JsonDecodeError> FirmScreed::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    FirmScreed firm;
    firm.headerBlock = reader.optionalString("header_block"_L1).value_or(QString());
    firm.accounts = reader.optionalList("accounts"_L1, &FirmAccount::fromJson).value_or(QList<FirmAccount>());
    firm.paymentPost = reader.optionalString("payment_post"_L1);
    firm.paymentInPerson = reader.optionalString("payment_in_person"_L1);
    firm.clientRightsNotice = reader.optionalString("client_rights_notice"_L1).value_or(QString());
    firm.dueDays = reader.optionalInt("due_days"_L1).value_or(15);
    return reader.finish(std::move(firm));
}

tl::expected<MatterTypeScreed, JsonDecodeError> MatterTypeScreed::fromJson(const QJsonValue &value,
                                                                           const QStringList &path)
{
    JsonObjectReader reader(value, path);
    MatterTypeScreed screed;
    screed.name = reader.optionalString("name"_L1);
    screed.match = reader.list("match"_L1, &JsonObjectReader::decodeString);
    screed.narrativeFee = reader.string("narrative_fee"_L1);
    screed.defaultDisbursements = reader.list("default_disbursements"_L1, &DisbursementScreed::fromJson);
    screed.itemisedFeeDefaults = reader.list("itemised_fee_defaults"_L1, &JsonObjectReader::decodeString);
    return reader.finish(std::move(screed));
}

tl::expected<FallbackScreed, JsonDecodeError> FallbackScreed::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    FallbackScreed screed;
    screed.narrativeFee = reader.string("narrative_fee"_L1);
    screed.defaultDisbursements = reader.list("default_disbursements"_L1, &DisbursementScreed::fromJson);
    return reader.finish(std::move(screed));
}

tl::expected<InvoiceScreedLibrary, JsonDecodeError> InvoiceScreedLibrary::fromJson(const QJsonValue &value,
                                                                                   const QStringList &path)
{
    JsonObjectReader reader(value, path);
    InvoiceScreedLibrary library;
    library.version = reader.required("version"_L1, &JsonObjectReader::decodeInt);
    library.gstRate = reader.required(
        "gst_rate"_L1, [](const QJsonValue &rate, const QStringList &at) { return decodeDecimal(rate, at); });
    library.firm = reader.required("firm"_L1, &FirmScreed::fromJson);
    library.matterTypes = reader.list("matter_types"_L1, &MatterTypeScreed::fromJson);
    library.fallback = reader.required("fallback"_L1, &FallbackScreed::fromJson);
    return reader.finish(std::move(library));
}

tl::expected<InvoiceScreedLibrary, JsonDecodeError> InvoiceScreedLibrary::fromBytes(const QByteArray &bytes)
{
    const auto value = JsonObjectReader::parse(bytes);
    if (!value)
        return tl::unexpected(value.error());
    return fromJson(*value);
}

std::optional<QString> InvoiceScreedLibrary::validationProblem() const
{
    if (isBlank(firm.clientRightsNotice))
        return QStringLiteral("the client-rights notice is missing");
    if (isBlank(firm.headerBlock))
        return QStringLiteral("the firm header block is missing");
    if (firm.accounts.isEmpty())
        return QStringLiteral("no firm account is defined");
    for (const FirmAccount &account : firm.accounts) {
        if (trimmedSpacesAndTabs(account.name).isEmpty() || trimmedSpacesAndTabs(account.bsb).isEmpty()
            || trimmedSpacesAndTabs(account.number).isEmpty())
            return QStringLiteral("account \"") + account.id + QStringLiteral("\" is missing its name, BSB or number");
    }
    if (!(gstRate > Decimal() && gstRate < Decimal(1)))
        return QStringLiteral("gst_rate must be between 0 and 1");
    if (isBlank(fallback.narrativeFee))
        return QStringLiteral("the fallback narrative fee is missing");
    return std::nullopt;
}

InvoiceScreedLibrary::Seed InvoiceScreedLibrary::screed(const QString &matterType) const
{
    const QString type = matterType.toLower();
    for (const MatterTypeScreed &entry : matterTypes) {
        for (const QString &word : entry.match) {
            if (!word.isEmpty() && type.contains(word.toLower())) // an empty word would match every type
                return {entry.narrativeFee, entry.defaultDisbursements, entry.itemisedFeeDefaults};
        }
    }
    return {fallback.narrativeFee, fallback.defaultDisbursements, {}};
}
