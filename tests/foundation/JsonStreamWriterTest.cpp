#include "foundation/json/JsonStreamWriter.h"
#include "foundation/json/JsonObjectWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QByteArray qtIndented(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

struct Inner
{
    QString name;
    double amount = 0;

    void writeJson(JsonObjectWriter &writer) const
    {
        writer.set("name"_L1, name);
        writer.set("amount"_L1, amount);
    }
};

} // namespace

TEST(JsonStreamWriterTest, WritesMembersInAnyOrderAsQtWritesTheObject)
{
    JsonStreamWriter json;
    json.beginObject();
    json.key("zeta"_L1);
    json.string(u"last");
    json.key("alpha"_L1);
    json.beginArray();
    json.integer(1);
    json.number(2.5);
    json.beginObject();
    json.endObject();
    json.beginArray();
    json.endArray();
    json.null();
    json.endArray();
    json.key(u"ümlaut"_s);
    json.boolean(true);
    json.key("mid"_L1);
    json.beginObject();
    json.key("b"_L1);
    json.number(1e16);
    json.key("a"_L1);
    json.number(-0.1);
    json.endObject();
    json.key("alpha2"_L1);
    json.string(u"first value, replaced");
    json.key("alpha2"_L1);
    json.string(u"second value");
    json.endObject();

    const QJsonObject expected{
        {u"zeta"_s, u"last"_s},
        {u"alpha"_s, QJsonArray{1, 2.5, QJsonObject{}, QJsonArray{}, QJsonValue::Null}},
        {u"ümlaut"_s, true},
        {u"mid"_s, QJsonObject{{u"b"_s, qint64(10000000000000000)}, {u"a"_s, -0.1}}},
        {u"alpha2"_s, u"second value"_s},
    };
    EXPECT_EQ(json.take().toStdString(), qtIndented(expected).toStdString());

    JsonStreamWriter empty;
    empty.beginObject();
    empty.endObject();
    EXPECT_EQ(empty.take(), qtIndented(QJsonObject{}));
}

// Keys sharing long prefixes, ending inside or at the edge of the four units compared at once,
// holding NUL, Latin-1, BMP and astral characters: the map is written in QJsonObject's order.
TEST(JsonStreamWriterTest, WritesATextMapInQJsonObjectKeyOrder)
{
    const QString alphabet = u"\0a\u00e9\uffff"_s + QChar(0xd83d) + QChar(0xde00) + u"/"_s;
    QRandomGenerator random(17);
    QHash<QString, QString> values;
    QJsonObject expected;
    for (int i = 0; i < 3000; ++i) {
        QString key = (i % 3 == 0) ? u"estate.asset"_s : QString();
        const int length = random.bounded(11);
        for (int j = 0; j < length; ++j)
            key += alphabet.at(random.bounded(int(alphabet.size())));
        values.insert(key, QString::number(i));
        expected.insert(key, QString::number(i));
    }

    const auto written = [&](const QStringList &sortedKeys) {
        JsonStreamWriter json;
        json.beginObject();
        json.key("map"_L1);
        json.textMap(values, sortedKeys);
        json.endObject();
        return json.take();
    };
    const QByteArray bytes = qtIndented(QJsonObject{{u"map"_s, expected}});
    EXPECT_EQ(written({}), bytes);

    // A key order given with the map is taken only when it is exactly the map's keys, ascending;
    // any other is ignored and the keys are sorted.
    const QStringList inOrder = expected.keys();
    QStringList reversed = inOrder;
    std::reverse(reversed.begin(), reversed.end());
    QStringList swapped = inOrder;
    swapped.swapItemsAt(10, 11);
    QStringList stranger = inOrder;
    stranger[20] = stranger[20] + u"~"_s;
    QStringList repeated = inOrder;
    repeated[31] = repeated[30];
    const QStringList shorter = inOrder.mid(1);
    const QStringList longer = QStringList(inOrder) << u"￿￿￿￿￿￿￿￿￿￿￿￿"_s;
    for (const QStringList &order : {inOrder, reversed, swapped, stranger, repeated, shorter, longer})
        EXPECT_EQ(written(order), bytes);
}

TEST(JsonStreamWriterTest, RecordsWrittenIntoAStreamMatchTheirObjectsAndReportErrorsInPlace)
{
    const QList<Inner> records{{u"b/c"_s, 3}, {u"a"_s, 0.25}};
    const QMap<QString, Inner> byName{{u"z"_s, {u"z"_s, 1}}, {u"é"_s, {u"e"_s, 2}}};

    const auto write = [&](JsonObjectWriter &writer) {
        writer.setRecords("list"_L1, records, QList<QJsonValue>{QJsonValue(u"kept"_s)});
        writer.setRecordMap("map"_L1, byName);
        writer.setRecord("one"_L1, records.first());
        writer.set("when"_L1, QList<QDateTime>{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)});
    };
    JsonObjectWriter objectWriter;
    write(objectWriter);
    JsonStreamWriter stream(JsonStreamWriter::Slashes::escaped);
    stream.beginObject();
    JsonObjectWriter streamWriter(stream);
    write(streamWriter);
    stream.endObject();
    ASSERT_FALSE(streamWriter.failed());
    EXPECT_EQ(stream.take(), qtIndented(*objectWriter.finish()).replace("/", "\\/"));

    JsonStreamWriter failing;
    failing.beginObject();
    JsonObjectWriter failingWriter(failing);
    failingWriter.setRecords("list"_L1, QList<Inner>{{u"x"_s, 1}, {u"nan"_s, std::nan("")}});
    failing.endObject();
    ASSERT_TRUE(failingWriter.error());
    EXPECT_EQ(failingWriter.error()->codingPath, (QStringList{u"list"_s, u"Index 1"_s, u"amount"_s}));
}
