#include "records/RecordFile.h"

#include "TestEnvironment.h"

#include "foundation/files/RegularFileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include <sys/stat.h>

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

// Record files come from folders another machine syncs: only a regular file of bounded size is
// read, and what is not one is refused at once with the reason, never followed, waited on or read
// without end.
TEST(RecordFileTest, ReadsOnlyRegularFilesOfBoundedSize)
{
    const QTemporaryDir dir;
    const auto at = [&dir](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(at("record.json"), "{}"));
    ASSERT_TRUE(write(at("at-cap.json"), QByteArray(kMaximumRecordFileBytes, ' ')));
    ASSERT_TRUE(write(at("over-cap.json"), QByteArray(kMaximumRecordFileBytes + 1, ' ')));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at("zero.json")));
    ASSERT_TRUE(QFile::link(at("record.json"), at("link.json")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo.json")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(at("folder.json")));

    const struct
    {
        const char *name;
        qsizetype bytes; // read; -1: refused
        const char *reason;
    } cases[] = {
        {"record.json", 2, ""},
        {"at-cap.json", kMaximumRecordFileBytes, ""},
        {"over-cap.json", -1, "larger than 8388608 bytes"},
        {"zero.json", -1, "not a regular file (a symbolic link)"},
        {"link.json", -1, "not a regular file (a symbolic link)"},
        {"fifo.json", -1, "not a regular file"},
        {"folder.json", -1, "it is a folder, not a file"},
        {"missing.json", -1, "No such file or directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = RecordFile::read(at(c.name));
        if (c.bytes >= 0) {
            ASSERT_TRUE(read) << read.error().description().toStdString();
            EXPECT_EQ(read->size(), c.bytes);
            continue;
        }
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, RecordFileError::Kind::readFailed);
        EXPECT_EQ(read.error().path, at(c.name));
        EXPECT_EQ(read.error().reason, QLatin1String(c.reason));
    }
}

// A regular file may hold more than its size said when it was opened (it grew meanwhile, or the
// system gives no size, as for the files of /proc): it is read in whole up to the bound, and past
// the bound refused as a file that is too large.
TEST(RecordFileTest, ReadsAFileLargerThanItsSizeSaidUpToTheBound)
{
    const QString path = QStringLiteral("/proc/self/cmdline");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    ASSERT_GT(whole.size(), 1);
    ASSERT_EQ(QFileInfo(path).size(), 0);

    const auto read = readRegularFile(path, kMaximumRecordFileBytes);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(*read, whole);
    const auto exact = readRegularFile(path, whole.size());
    ASSERT_TRUE(exact) << exact.error().toStdString();
    EXPECT_EQ(*exact, whole);
    const auto bounded = readRegularFile(path, whole.size() - 1);
    ASSERT_FALSE(bounded);
    EXPECT_EQ(bounded.error(), QStringLiteral("larger than %1 bytes").arg(whole.size() - 1));
}
