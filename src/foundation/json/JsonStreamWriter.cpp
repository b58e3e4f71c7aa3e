#include "foundation/json/JsonStreamWriter.h"

#include "foundation/json/JsonNumber.h"

#include <QCborValue>
#include <QChar>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A key and its value in a map being written, with the four UTF-16 units of the key the sort looks
// at now packed into one number (missing units as 0), so that most comparisons touch no text.
struct TextEntry
{
    const char16_t *key;
    qsizetype keySize;
    const QString *value;
    quint64 chunk;
};

quint64 chunkAt(const TextEntry &entry, qsizetype offset)
{
    quint64 chunk = 0;
    for (qsizetype i = offset; i < offset + 4; ++i)
        chunk = (chunk << 16) | (i < entry.keySize ? entry.key[i] : 0u);
    return chunk;
}

// Sorts the entries by key in QString's order (by UTF-16 code unit), four units at a time: the keys
// of a large field map share long prefixes ("estate.asset12.description"), which made comparing
// whole texts most of the cost of writing the map. Entries agreeing in their first `offset` units
// are sorted by the next four; a key that ends within them comes before the longer keys it begins,
// and the rest of each run of equal units is sorted by the four after.
void sortByKey(TextEntry *begin, TextEntry *end, qsizetype offset)
{
    while (end - begin > 1) {
        const qsizetype next = offset + 4;
        // Entries that all go on past the same four units (the common prefix of a field map's keys)
        // need no sort at this depth.
        bool shared = true;
        for (TextEntry *entry = begin; entry != end; ++entry) {
            entry->chunk = chunkAt(*entry, offset);
            shared = shared && entry->chunk == begin->chunk && entry->keySize > next;
        }
        if (shared) {
            offset = next;
            continue;
        }
        std::sort(begin, end, [next](const TextEntry &a, const TextEntry &b) {
            if (a.chunk != b.chunk)
                return a.chunk < b.chunk;
            const bool aEnds = a.keySize <= next;
            const bool bEnds = b.keySize <= next;
            if (aEnds != bEnds)
                return aEnds;
            return aEnds && a.keySize < b.keySize;
        });
        // Each run of entries with the same four units that go on is sorted by the next four; the
        // last run is continued by this loop rather than by recursion.
        TextEntry *run = begin;
        TextEntry *lastRun = end;
        while (run != end) {
            TextEntry *runEnd = run + 1;
            while (runEnd != end && runEnd->chunk == run->chunk)
                ++runEnd;
            TextEntry *longer = run;
            while (longer != runEnd && longer->keySize <= next)
                ++longer;
            if (runEnd - longer > 1) {
                if (runEnd == end)
                    lastRun = longer;
                else
                    sortByKey(longer, runEnd, next);
            }
            run = runEnd;
        }
        if (lastRun == end)
            return;
        begin = lastRun;
        offset = next;
    }
}

TextEntry textEntry(QHash<QString, QString>::const_iterator it)
{
    return {reinterpret_cast<const char16_t *>(it.key().constData()), it.key().size(), &it.value(), 0};
}

// The entries in the order `sortedKeys` gives, when it holds exactly the map's keys in ascending
// order: checking that costs a fraction of sorting them.
bool orderedEntries(const QHash<QString, QString> &values, const QStringList &sortedKeys,
                    std::vector<TextEntry> &entries)
{
    if (sortedKeys.size() != values.size())
        return false;
    for (qsizetype i = 0; i < sortedKeys.size(); ++i) {
        const QString &key = sortedKeys.at(i);
        if (i > 0 && QStringView(sortedKeys.at(i - 1)).compare(QStringView(key)) >= 0)
            return false;
        const auto found = values.constFind(key);
        if (found == values.cend())
            return false;
        entries.push_back(textEntry(found));
    }
    return true;
}

} // namespace

JsonStreamWriter::JsonStreamWriter(Slashes slashes, qsizetype expectedSize) : m_slashes(slashes)
{
    if (expectedSize > 0)
        m_json.reserve(expectedSize);
}

void JsonStreamWriter::writeIndent(qsizetype depth)
{
    // QByteArray::append(count, ch) goes through insert(), which costs more than the spaces.
    m_json.resize(m_json.size() + 4 * depth, ' ');
}

void JsonStreamWriter::beginValue()
{
    if (m_levels.empty())
        return;
    Level &level = m_levels.back();
    if (level.object)
        return; // the member's key came first
    if (level.count++ > 0)
        m_json += ",\n";
    writeIndent(qsizetype(m_levels.size()));
}

void JsonStreamWriter::beginMember(Member member)
{
    Q_ASSERT(!m_levels.empty() && m_levels.back().object);
    Level &level = m_levels.back();
    if (level.count++ > 0) {
        Member &previous = m_members.back();
        previous.end = m_json.size();
        if (level.ordered && QAnyStringView::compare(previous.key(), member.key()) >= 0)
            level.ordered = false;
        m_json += ",\n";
    }
    member.start = m_json.size();
    writeIndent(qsizetype(m_levels.size()));
    if (member.isLatin1)
        writeString(member.latin1Name);
    else
        writeString(QStringView(member.name));
    m_json += ": ";
    m_members.push_back(std::move(member));
}

void JsonStreamWriter::key(QLatin1StringView name)
{
    Member member;
    member.latin1Name = name;
    member.isLatin1 = true;
    beginMember(std::move(member));
}

void JsonStreamWriter::key(const QString &name)
{
    Member member;
    member.name = name;
    beginMember(std::move(member));
}

void JsonStreamWriter::beginObject()
{
    beginValue();
    m_json += "{\n";
    m_levels.push_back({true, 0, true, m_members.size()});
}

void JsonStreamWriter::beginArray()
{
    beginValue();
    m_json += "[\n";
    m_levels.push_back({false, 0, true, m_members.size()});
}

void JsonStreamWriter::endObject()
{
    Q_ASSERT(!m_levels.empty() && m_levels.back().object);
    endContainer('}');
}

void JsonStreamWriter::endArray()
{
    Q_ASSERT(!m_levels.empty() && !m_levels.back().object);
    endContainer(']');
}

void JsonStreamWriter::endContainer(char close)
{
    const Level level = m_levels.back();
    if (level.object && level.count > 0) {
        m_members.back().end = m_json.size();
        if (!level.ordered)
            sortMembers(level);
        m_members.resize(level.firstMember);
    }
    m_levels.pop_back();
    if (level.count > 0)
        m_json += '\n';
    writeIndent(qsizetype(m_levels.size()));
    m_json += close;
    if (m_levels.empty())
        m_json += '\n';
}

// Rewrites the current object's members in key order; of members with the same key, the last one
// written stays.
void JsonStreamWriter::sortMembers(const Level &level)
{
    const auto first = m_members.begin() + std::ptrdiff_t(level.firstMember);
    std::stable_sort(first, m_members.end(),
                     [](const Member &a, const Member &b) { return QAnyStringView::compare(a.key(), b.key()) < 0; });
    qsizetype regionStart = m_json.size();
    for (auto it = first; it != m_members.end(); ++it)
        regionStart = std::min(regionStart, it->start);
    const QByteArray region = m_json.mid(regionStart);
    m_json.truncate(regionStart);
    bool written = false;
    for (auto it = first; it != m_members.end(); ++it) {
        const auto next = it + 1;
        if (next != m_members.end() && QAnyStringView::compare(it->key(), next->key()) == 0)
            continue;
        if (written)
            m_json += ",\n";
        m_json.append(region.constData() + (it->start - regionStart), it->end - it->start);
        written = true;
    }
}

void JsonStreamWriter::string(QStringView text)
{
    beginValue();
    writeString(text);
}

void JsonStreamWriter::boolean(bool value)
{
    beginValue();
    m_json += value ? "true" : "false";
}

void JsonStreamWriter::integer(qint64 value)
{
    beginValue();
    m_json += QByteArray::number(value);
}

void JsonStreamWriter::number(double value)
{
    this->value(jsonNumber(value));
}

void JsonStreamWriter::null()
{
    beginValue();
    m_json += "null";
}

void JsonStreamWriter::value(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        null();
        return;
    case QJsonValue::Bool:
        boolean(value.toBool());
        return;
    case QJsonValue::Double: {
        const QCborValue number = QCborValue::fromJsonValue(value);
        if (number.isInteger()) {
            integer(number.toInteger());
        } else if (std::isfinite(number.toDouble())) {
            beginValue();
            m_json += QByteArray::number(number.toDouble(), 'g', QLocale::FloatingPointShortest);
        } else {
            null();
        }
        return;
    }
    case QJsonValue::String:
        string(value.toString());
        return;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        beginArray();
        for (const QJsonValue &element : array)
            this->value(element);
        endArray();
        return;
    }
    case QJsonValue::Object: {
        // A QJsonObject already holds its keys in order.
        const QJsonObject object = value.toObject();
        beginObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            key(it.key());
            this->value(it.value());
        }
        endObject();
        return;
    }
    }
}

void JsonStreamWriter::textMap(const QHash<QString, QString> &values, const QStringList &sortedKeys)
{
    std::vector<TextEntry> entries;
    entries.reserve(std::size_t(values.size()));
    if (!orderedEntries(values, sortedKeys, entries)) {
        entries.clear();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            entries.push_back(textEntry(it));
        sortByKey(entries.data(), entries.data() + entries.size(), 0);
    }

    beginValue();
    m_json += "{\n";
    const qsizetype depth = qsizetype(m_levels.size()) + 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            m_json += ",\n";
        writeIndent(depth);
        writeString(QStringView(entries[i].key, entries[i].keySize));
        m_json += ": ";
        writeString(*entries[i].value);
    }
    if (!entries.empty())
        m_json += '\n';
    writeIndent(depth - 1);
    m_json += '}';
    if (m_levels.empty())
        m_json += '\n';
}

QByteArray JsonStreamWriter::take()
{
    m_levels.clear();
    m_members.clear();
    return std::exchange(m_json, QByteArray());
}

// Appends the text as a JSON string in UTF-8, escaped exactly as Qt's writer does it: the short escapes
// for quote, backslash and the common control characters, "\u00XX" for the other control characters
// and "\uXXXX" for a lone surrogate (so it reads back unchanged). One pass straight into the output,
// with no UTF-8 copy of the text. `Unit` is char16_t for UTF-16 text, uchar for Latin-1.
template <typename Unit>
void JsonStreamWriter::writeText(const Unit *p, qsizetype size)
{
    const bool escapeSlashes = m_slashes == Slashes::escaped;
    static constexpr char hex[] = "0123456789abcdef";
    const qsizetype start = m_json.size();
    // At most six bytes for each unit ("\u00XX", "\uXXXX"), and the two quotes.
    m_json.resize(start + 6 * size + 2);
    char *out = m_json.data() + start;
    const auto escape = [&out](char16_t unit) {
        *out++ = '\\';
        *out++ = 'u';
        for (int shift = 12; shift >= 0; shift -= 4)
            *out++ = hex[(unit >> shift) & 0xf];
    };
    *out++ = '"';
    const Unit *const end = p + size;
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
    m_json.resize(out - m_json.constData());
}

void JsonStreamWriter::writeString(QStringView text)
{
    writeText(text.utf16(), text.size());
}

void JsonStreamWriter::writeString(QLatin1StringView text)
{
    writeText(reinterpret_cast<const uchar *>(text.data()), text.size());
}
