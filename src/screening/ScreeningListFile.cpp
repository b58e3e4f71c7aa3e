#include "screening/ScreeningListFile.h"

#include "foundation/logging/Logger.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A member that is absent or null reads as absent; any other type than text fails.
bool readOptionalText(const QJsonObject &object, QLatin1StringView key, std::optional<QString> &text)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    text = value.toString();
    return true;
}

} // namespace

QString screeningListKindText(ScreeningListKind kind)
{
    return kind == ScreeningListKind::pep ? u"pep"_s : u"sanctions"_s;
}

tl::expected<ScreeningListFile, ScreeningError> ScreeningListFile::parse(ScreeningListKind kind, const QByteArray &data)
{
    const QString kindText = screeningListKindText(kind);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    ScreeningListFile file;
    file.kind = kind;
    file.data = data;
    file.json = decoder(data);
    if (decoder.hasError())
        return tl::unexpected(ScreeningError::invalidData(kindText + " dataset is not valid UTF-8"_L1));

    const ScreeningError noEntries = ScreeningError::invalidData(kindText + " dataset is missing its entries array"_L1);
    QJsonParseError error{};
    file.parsed = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !file.parsed.isObject())
        return tl::unexpected(noEntries);
    const QJsonObject object = file.parsed.object();
    if (!readOptionalText(object, "lastUpdated"_L1, file.lastUpdated)
        || !readOptionalText(object, "sha256"_L1, file.declaredSHA256) || !object.value("entries"_L1).isArray())
        return tl::unexpected(noEntries);
    return file;
}

QString ScreeningListFile::entriesSHA256() const
{
    const QJsonArray entries = parsed.object().value("entries"_L1).toArray();
    return sha256Hex(QJsonDocument(entries).toJson(QJsonDocument::Compact));
}

tl::expected<void, ScreeningError> ScreeningListFile::verify() const
{
    const QString declared = declaredSHA256.value_or(QString()).toLower();
    if (declared.isEmpty())
        return {};
    const QString kindText = screeningListKindText(kind);
    const QString ofFile = sha256Hex(data);
    const QString ofEntries = entriesSHA256();
    if (declared == ofFile || declared == ofEntries) {
        Logger::shared().info("ScreeningDataService: "_L1 + kindText + " dataset SHA-256 verified"_L1);
        return {};
    }
    Logger::shared().error("ScreeningDataService: SHA-256 mismatch for "_L1 + kindText + " dataset (declared "_L1
                           + declared + ", computed "_L1 + ofFile + " / "_L1 + ofEntries + ")"_L1);
    return tl::unexpected(ScreeningError::sha256Mismatch(kindText));
}
