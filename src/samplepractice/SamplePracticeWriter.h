#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

// Writes the sample practice's matters from their sources in examples/: examples/matters/ into the
// practice's matters root, examples/finalised/ into its finalised-matters root. Every folder of the
// sources becomes a folder of the practice and every file is copied, except two kinds:
//
//   sample.json   what the folder holds as records: "matter" (the matter's metadata, written with
//                 the matter record's own save) with "template" (the pack under examples/templates
//                 whose blocks, fields, stages and calendar rules it takes; "completed" marks
//                 calendar dates done, by id, with the time), and "lead" (the lead's anchor file;
//                 its folder name is filled in)
//   *.docx.txt    the source of a generated document beside it
//
// Every "{day}" or "{day+N}" / "{day-N}" in a folder name or in a text of sample.json becomes the
// date N days from the given day (yyyy-MM-dd), so a sample made today has its settlement, deadlines
// and reminders near today. A matter folder must be named by the default folder pattern.
class SamplePracticeWriter final
{
public:
    SamplePracticeWriter(QString examplesFolder, QString practiceFolder, QDate today);

    // Writes every matter; the written folders (relative to the practice) in order. Refuses to write
    // into a matters or finalised-matters root that already holds anything.
    tl::expected<QStringList, QString> write();

    // `text` with each day token replaced by its date counted from `today`.
    static QString withDates(const QString &text, const QDate &today);

private:
    tl::expected<void, QString> writeTree(const QString &source, const QString &target, const QString &root);
    tl::expected<void, QString> writeRecords(const QString &sampleFile, const QString &folder, const QString &root);
    tl::expected<void, QString> writeMatter(const QJsonObject &recipe, const QString &folder, const QString &root);

    QString m_examples;
    QString m_practice;
    QDate m_today;
    QStringList m_written;
};
