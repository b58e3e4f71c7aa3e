#include "records/RecordFile.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

TEST(RecordFileTest, WritesTheSameLayoutAsQtsIndentedJson)
{
    QString controls;
    for (char16_t c = 0; c < 0x80; ++c)
        controls.append(QChar(c));
    controls += QStringLiteral("é – 😀 \u2028 a/b");
    controls += QChar(0xd800); // a lone surrogate
    controls += QStringLiteral(" end");
    const QJsonObject tricky{
        {controls, controls},
        {QStringLiteral("numbers"),
         QJsonArray{0, -1, 3.5, 1e-7, 1.5e16, qint64(9007199254740993), 0.1, -0.0, 1e300,
                    std::numeric_limits<double>::infinity()}},
        {QStringLiteral("empty"), QJsonObject{}},
        {QStringLiteral("none"), QJsonArray{}},
        {QStringLiteral("nested"),
         QJsonArray{QJsonArray{QJsonObject{{QStringLiteral("a"), QJsonValue::Null}}}, true, false}},
    };
    EXPECT_EQ(RecordFile::encoded(tricky), QJsonDocument(tricky).toJson(QJsonDocument::Indented));

    QFile fixture(fixturePath(QStringLiteral("metadata/2024-00012-matter.json")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QJsonObject matter = QJsonDocument::fromJson(fixture.readAll()).object();
    EXPECT_EQ(RecordFile::encoded(matter), QJsonDocument(matter).toJson(QJsonDocument::Indented));
}
