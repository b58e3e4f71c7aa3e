/*
 * Builds matter folders on disk for a test to read back. The static makers fill records in memory,
 * a caller may change them further, and write() then saves a matter's metadata under the root,
 * while writeFile() adds any other file with a chosen modification time. Failures are reported as
 * non-fatal test expectations, so both writers still return their path afterwards.
 */
#include "MatterFixtureWriter.h"

#include "records/MatterCalendar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <utility>

MatterFixtureWriter::MatterFixtureWriter(QString root) : m_root(std::move(root))
{
    // Made at once, so the root exists even for a test that writes no matter into it.
    QDir().mkpath(m_root);
}

MatterMetadata MatterFixtureWriter::matter(const QString &number, const QString &type, const QDateTime &created)
{
    MatterMetadata metadata;
    metadata.version = QStringLiteral("2.0");
    metadata.matterNumber = number;
    metadata.matterTitle = number + QStringLiteral(" title");
    metadata.matterType = type;
    metadata.createdDate = created;
    return metadata;
}

CalendarEntry MatterFixtureWriter::entry(const QString &id, const std::optional<PlainDate> &date, bool hardDeadline,
                                         CalendarEntry::Status status, const std::optional<QString> &ruleID)
{
    CalendarEntry made;
    made.id = id;
    // The title follows from the id: "hearing" gives "hearing title".
    made.title = id + QStringLiteral(" title");
    made.date = date;
    made.status = status;
    made.hardDeadline = hardDeadline;
    made.ruleID = ruleID;
    return made;
}

MatterInstitution MatterFixtureWriter::institution(const QString &name, const std::optional<QDateTime> &noticeSentAt,
                                                   NotificationStatus status)
{
    MatterInstitution made;
    // A fresh id each time, so two institutions with the same name stay distinct.
    made.id = QUuid::createUuid();
    made.name = name;
    made.status = status;
    made.noticeSentAt = noticeSentAt;
    return made;
}

QString MatterFixtureWriter::write(const QString &folderName, const MatterMetadata &metadata) const
{
    const QString folder = QDir(m_root).filePath(folderName);
    QDir().mkpath(folder);
    const auto saved = metadata.save(folder, m_root);
    EXPECT_TRUE(saved.has_value()) << "could not write the metadata of " << folderName.toStdString();
    return folder;
}

QString MatterFixtureWriter::writeFile(const QString &relative, const QDateTime &modified,
                                       const QByteArray &contents) const
{
    const QString path = QDir(m_root).filePath(relative);
    // QFile::open does not make folders, so the parents come first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
    file.flush(); // a write after the time is set would move it
    EXPECT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime)) << path.toStdString();
    return path;
}
