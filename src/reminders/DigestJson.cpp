/*
 * Writes a JSON value in one fixed byte form and hashes bytes with SHA-256. encode() passes the
 * value to appendValue(), which recurses through arrays and objects and appends to a single
 * buffer, leaving strings and numbers to their own helpers. A change to the bytes written for a
 * value changes its digest, so digests kept from before would no longer match.
 */
#include "reminders/DigestJson.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

void appendString(QByteArray &out, const QString &text)
{
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (const char byte : utf8) {
        // Bytes of a multi-byte character are 0x80 or above. Where char is signed they would be
        // negative and fall into the control character branch below; as unsigned they pass through
        // unchanged.
        const auto c = static_cast<unsigned char>(byte);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '/':
            out.append("\\/");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (c < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                out.append("\\u00");
                out.append(hex[c >> 4]);
                out.append(hex[c & 0xF]);
            } else {
                out.append(byte);
            }
        }
    }
    out.append('"');
}

// Whole numbers go through qint64, so 3.0 gives 3 and -0.0 gives 0. The bound lies just under
// 2^53, up to which a double holds every integer exactly. Other numbers get 17 significant digits,
// enough to tell any two doubles apart: 0.1 gives 0.10000000000000001.
void appendNumber(QByteArray &out, double number)
{
    double whole = 0;
    if (std::modf(number, &whole) == 0.0 && std::fabs(whole) < 9.0e15) {
        out.append(QByteArray::number(static_cast<qint64>(whole)));
        return;
    }
    out.append(QByteArray::number(number, 'g', std::numeric_limits<double>::max_digits10));
}

void appendValue(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        break;
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        break;
    case QJsonValue::Double:
        appendNumber(out, value.toDouble());
        break;
    case QJsonValue::String:
        appendString(out, value.toString());
        break;
    case QJsonValue::Array: {
        out.append('[');
        bool first = true;
        for (const QJsonValue &element : value.toArray()) {
            if (!first)
                out.append(',');
            first = false;
            appendValue(out, element);
        }
        out.append(']');
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        QStringList keys = object.keys();
        // Sorting here ties the order to QString's comparison by code unit ("B" before "a") and
        // not to the order in which keys() returns them.
        std::sort(keys.begin(), keys.end());
        out.append('{');
        bool first = true;
        for (const QString &key : keys) {
            if (!first)
                out.append(',');
            first = false;
            appendString(out, key);
            out.append(':');
            appendValue(out, object.value(key));
        }
        out.append('}');
        break;
    }
    }
}

} // namespace

QByteArray DigestJson::encode(const QJsonValue &value)
{
    QByteArray out;
    appendValue(out, value);
    return out;
}

QString DigestJson::sha256Hex(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}
