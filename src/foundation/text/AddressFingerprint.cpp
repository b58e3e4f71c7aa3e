#include "foundation/text/AddressFingerprint.h"

#include <QCryptographicHash>

QString AddressFingerprint::compute(const std::optional<QString> &unit, const std::optional<QString> &street,
                                    const std::optional<QString> &suburb, const std::optional<QString> &state,
                                    const std::optional<QString> &postcode, const std::optional<QString> &country)
{
    const std::pair<const char *, const std::optional<QString> *> parts[] = {
        {"unit", &unit},   {"street", &street},     {"suburb", &suburb},
        {"state", &state}, {"postcode", &postcode}, {"country", &country},
    };

    QByteArray buffer("vellox-address-fingerprint-v1\n");
    for (const auto &[name, part] : parts) {
        QString value = part->value_or(QString());
        value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QByteArray bytes = value.toUtf8();
        buffer += name;
        buffer += '\n';
        buffer += QByteArray::number(bytes.size());
        buffer += '\n';
        buffer += bytes;
        buffer += '\n';
    }
    const QByteArray digest = QCryptographicHash::hash(buffer, QCryptographicHash::Sha256);
    return QStringLiteral("v1:") + QString::fromLatin1(digest.left(8).toHex());
}
