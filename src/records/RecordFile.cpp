#include "records/RecordFile.h"

#include "foundation/AtomicFile.h"

#include <QCborValue>
#include <QFile>
#include <QJsonArray>
#include <QLocale>

#include <cmath>

namespace {

bool needsEscape(unsigned char c)
{
    return c < 0x20 || c == '"' || c == '\\';
}

void writeString(QByteArray &json, const QString &text)
{
    static constexpr char hex[] = "0123456789abcdef";
    json += '"';
    const QByteArray utf8 = text.toUtf8();
    const char *begin = utf8.constData();
    const char *end = begin + utf8.size();
    const char *run = begin; // start of the characters not yet written
    for (const char *p = begin; p != end; ++p) {
        const auto u = static_cast<unsigned char>(*p);
        if (!needsEscape(u))
            continue;
        json.append(run, p - run);
        run = p + 1;
        json += '\\';
        switch (u) {
        case '"':
            json += '"';
            break;
        case '\\':
            json += '\\';
            break;
        case '\b':
            json += 'b';
            break;
        case '\f':
            json += 'f';
            break;
        case '\n':
            json += 'n';
            break;
        case '\r':
            json += 'r';
            break;
        case '\t':
            json += 't';
            break;
        default:
            json += "u00";
            json += hex[u >> 4];
            json += hex[u & 0xf];
        }
    }
    json.append(run, end - run);
    json += '"';
}

void writeValue(QByteArray &json, const QJsonValue &value, int indent);

void writeIndent(QByteArray &json, int indent)
{
    json.append(qsizetype(4) * indent, ' ');
}

void writeValue(QByteArray &json, const QJsonValue &value, int indent)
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
        writeString(json, value.toString());
        return;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        json += "[\n";
        for (qsizetype i = 0; i < array.size(); ++i) {
            writeIndent(json, indent + 1);
            writeValue(json, array.at(i), indent + 1);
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
            writeString(json, it.key());
            json += ": ";
            writeValue(json, it.value(), indent + 1);
            json += --remaining > 0 ? ",\n" : "\n";
        }
        writeIndent(json, indent);
        json += '}';
        return;
    }
    }
}

} // namespace

namespace RecordFile {

tl::expected<QByteArray, RecordFileError> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tl::unexpected(RecordFileError { RecordFileError::Kind::readFailed, path, file.errorString() });
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return tl::unexpected(RecordFileError { RecordFileError::Kind::readFailed, path, file.errorString() });
    return data;
}

QByteArray encoded(const QJsonObject &object)
{
    // The layout of QJsonDocument::toJson(Indented), written in one pass: Qt's own writer copies
    // the text once for every nested container, which dominates saving a large matter file.
    QByteArray json;
    json.reserve(256 * 1024);
    writeValue(json, QJsonValue(object), 0);
    json += '\n';
    return json;
}

tl::expected<QByteArray, JsonEncodeError> encoded(const tl::expected<QJsonObject, JsonEncodeError> &object)
{
    if (!object)
        return tl::unexpected(object.error());
    return encoded(*object);
}

tl::expected<void, RecordFileError> write(const QString &path, const tl::expected<QJsonObject, JsonEncodeError> &object)
{
    if (!object)
        return tl::unexpected(RecordFileError { RecordFileError::Kind::encodingFailed, path, object.error().description() });
    if (const auto written = writeFileAtomically(path, encoded(*object)); !written)
        return tl::unexpected(RecordFileError { RecordFileError::Kind::writeFailed, path, written.error() });
    return {};
}

} // namespace RecordFile
