#include "records/RecordFile.h"

#include "foundation/files/AtomicFile.h"

#include <QCborValue>
#include <QFile>
#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Appends the text as a JSON string in UTF-8, escaped exactly as Qt's writer does it: the short escapes
// for quote, backslash and the common control characters, "\u00XX" for the other control characters
// and "\uXXXX" for a lone surrogate (so it reads back unchanged). One pass straight into the output:
// a temporary UTF-8 copy of every key and value was what saving a large matter file spent its time on.
// With `slashes` escaped, "/" is written as "\/" (both forms read back the same).
void writeString(QByteArray &json, QStringView text, RecordFile::Slashes slashes)
{
    const bool escapeSlashes = slashes == RecordFile::Slashes::escaped;
    static constexpr char hex[] = "0123456789abcdef";
    const qsizetype start = json.size();
    // At most six bytes for each UTF-16 unit ("\u00XX", "\uXXXX"), and the two quotes.
    json.resize(start + 6 * text.size() + 2);
    char *out = json.data() + start;
    const auto escape = [&out](char16_t unit) {
        *out++ = '\\';
        *out++ = 'u';
        for (int shift = 12; shift >= 0; shift -= 4)
            *out++ = hex[(unit >> shift) & 0xf];
    };
    *out++ = '"';
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    for (; p != end; ++p) {
        const char16_t unit = *p;
        if (unit < 0x80) {
            if (unit >= 0x20 && unit != '"' && unit != '\\' && (unit != '/' || !escapeSlashes)) {
                *out++ = char(unit);
                continue;
            }
            char shortEscape = 0;
            switch (unit) {
            case '/':
                shortEscape = '/';
                break;
            case '"':
                shortEscape = '"';
                break;
            case '\\':
                shortEscape = '\\';
                break;
            case '\b':
                shortEscape = 'b';
                break;
            case '\f':
                shortEscape = 'f';
                break;
            case '\n':
                shortEscape = 'n';
                break;
            case '\r':
                shortEscape = 'r';
                break;
            case '\t':
                shortEscape = 't';
                break;
            default:
                break;
            }
            if (shortEscape) {
                *out++ = '\\';
                *out++ = shortEscape;
            } else {
                escape(unit);
            }
        } else if (unit < 0x800) {
            *out++ = char(0xc0 | (unit >> 6));
            *out++ = char(0x80 | (unit & 0x3f));
        } else if (!QChar::isSurrogate(unit)) {
            *out++ = char(0xe0 | (unit >> 12));
            *out++ = char(0x80 | ((unit >> 6) & 0x3f));
            *out++ = char(0x80 | (unit & 0x3f));
        } else if (QChar::isHighSurrogate(unit) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
            const char32_t point = QChar::surrogateToUcs4(unit, p[1]);
            ++p;
            *out++ = char(0xf0 | (point >> 18));
            *out++ = char(0x80 | ((point >> 12) & 0x3f));
            *out++ = char(0x80 | ((point >> 6) & 0x3f));
            *out++ = char(0x80 | (point & 0x3f));
        } else {
            escape(unit);
        }
    }
    *out++ = '"';
    json.resize(out - json.constData());
}

void writeValue(QByteArray &json, const QJsonValue &value, int indent, RecordFile::Slashes slashes);

void writeIndent(QByteArray &json, int indent)
{
    json.append(qsizetype(4) * indent, ' ');
}

void writeValue(QByteArray &json, const QJsonValue &value, int indent, RecordFile::Slashes slashes)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        json += "null";
        return;
    case QJsonValue::Bool:
        json += value.toBool() ? "true" : "false";
        return;
    case QJsonValue::Double: {
        const QCborValue number = QCborValue::fromJsonValue(value);
        if (number.isInteger())
            json += QByteArray::number(number.toInteger());
        else if (std::isfinite(number.toDouble()))
            json += QByteArray::number(number.toDouble(), 'g', QLocale::FloatingPointShortest);
        else
            json += "null";
        return;
    }
    case QJsonValue::String:
        writeString(json, value.toString(), slashes);
        return;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        json += "[\n";
        for (qsizetype i = 0; i < array.size(); ++i) {
            writeIndent(json, indent + 1);
            writeValue(json, array.at(i), indent + 1, slashes);
            json += i + 1 < array.size() ? ",\n" : "\n";
        }
        writeIndent(json, indent);
        json += ']';
        return;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        json += "{\n";
        qsizetype remaining = object.size();
        for (auto it = object.begin(); it != object.end(); ++it) {
            writeIndent(json, indent + 1);
            writeString(json, it.key(), slashes);
            json += ": ";
            writeValue(json, it.value(), indent + 1, slashes);
            json += --remaining > 0 ? ",\n" : "\n";
        }
        writeIndent(json, indent);
        json += '}';
        return;
    }
    }
}

void writeTextMap(QByteArray &json, const QHash<QString, QString> &values, int indent, RecordFile::Slashes slashes)
{
    // Sorted as a QJsonObject orders its keys (by UTF-16 code unit).
    std::vector<std::pair<const QString *, const QString *>> entries;
    entries.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        entries.emplace_back(&it.key(), &it.value());
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return *a.first < *b.first; });
    json += "{\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        writeIndent(json, indent + 1);
        writeString(json, *entries[i].first, slashes);
        json += ": ";
        writeString(json, *entries[i].second, slashes);
        json += i + 1 < entries.size() ? ",\n" : "\n";
    }
    writeIndent(json, indent);
    json += '}';
}

} // namespace

namespace RecordFile {

tl::expected<QByteArray, RecordFileError> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tl::unexpected(RecordFileError{RecordFileError::Kind::readFailed, path, file.errorString()});
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return tl::unexpected(RecordFileError{RecordFileError::Kind::readFailed, path, file.errorString()});
    return data;
}

QByteArray encoded(const QJsonObject &object)
{
    // The layout of QJsonDocument::toJson(Indented), written in one pass: Qt's own writer copies
    // the text once for every nested container, which dominates saving a large matter file.
    QByteArray json;
    json.reserve(256 * 1024);
    writeValue(json, QJsonValue(object), 0, Slashes::bare);
    json += '\n';
    return json;
}

tl::expected<QByteArray, JsonEncodeError> encoded(const tl::expected<QJsonObject, JsonEncodeError> &object)
{
    if (!object)
        return tl::unexpected(object.error());
    return encoded(*object);
}

tl::expected<QByteArray, JsonEncodeError> encoded(const tl::expected<QJsonObject, JsonEncodeError> &object,
                                                  const TextMapMember &member, Slashes slashes)
{
    if (!object)
        return tl::unexpected(object.error());
    Q_ASSERT(!object->contains(member.key));
    QByteArray json;
    json.reserve(256 * 1024);
    json += "{\n";
    const QString memberKey = member.key;
    bool memberWritten = false;
    auto it = object->begin();
    for (qsizetype remaining = object->size() + 1; remaining > 0;) {
        writeIndent(json, 1);
        if (!memberWritten && (it == object->end() || memberKey < it.key())) {
            writeString(json, memberKey, slashes);
            json += ": ";
            writeTextMap(json, member.values, 1, slashes);
            memberWritten = true;
        } else {
            writeString(json, it.key(), slashes);
            json += ": ";
            writeValue(json, it.value(), 1, slashes);
            ++it;
        }
        json += --remaining > 0 ? ",\n" : "\n";
    }
    json += "}\n";
    return json;
}

tl::expected<void, RecordFileError> write(const QString &path, const tl::expected<QJsonObject, JsonEncodeError> &object)
{
    return writeEncoded(path, encoded(object));
}

tl::expected<void, RecordFileError> writeEncoded(const QString &path,
                                                 const tl::expected<QByteArray, JsonEncodeError> &bytes)
{
    if (!bytes)
        return tl::unexpected(
            RecordFileError{RecordFileError::Kind::encodingFailed, path, bytes.error().description()});
    if (const auto written = writeFileAtomically(path, *bytes); !written)
        return tl::unexpected(RecordFileError{RecordFileError::Kind::writeFailed, path, written.error().text()});
    return {};
}

tl::expected<void, RecordFileError> writeEncodedWithin(const QString &root, const QString &path,
                                                       const tl::expected<QByteArray, JsonEncodeError> &bytes)
{
    if (!bytes)
        return tl::unexpected(
            RecordFileError{RecordFileError::Kind::encodingFailed, path, bytes.error().description()});
    if (const auto written = writeFileAtomicallyWithin(root, path, *bytes); !written)
        return tl::unexpected(RecordFileError{RecordFileError::Kind::writeFailed, path, written.error().text()});
    return {};
}

} // namespace RecordFile
