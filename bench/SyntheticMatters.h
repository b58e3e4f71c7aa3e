// Synthetic practices for the benchmarks: matter folders of about 20 KB of metadata each.
#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace SyntheticMatters {

inline const char *const kSurnames[] = {"Ashby", "Brook", "Müller", "Nguyen", "O'Brien", "Smith", "Zhou", "Café"};

// Two calendar entries as the template's rules leave them: a settlement (a hard deadline) and a
// cooling-off date, spread over the coming year.
inline QJsonArray calendarEntries(int i)
{
    const auto entry = [](const QString &id, const QString &title, const QDate &date, bool hard) {
        QJsonObject e{{QStringLiteral("id"), id},
                      {QStringLiteral("title"), title},
                      {QStringLiteral("kind"), QStringLiteral("anchor")},
                      {QStringLiteral("date"), date.toString(Qt::ISODate)},
                      {QStringLiteral("status"), QStringLiteral("active")},
                      {QStringLiteral("isManualOverride"), false}};
        if (hard)
            e.insert(QStringLiteral("hardDeadline"), true);
        return e;
    };
    const QDate base(2026, 3, 2);
    return {entry(QStringLiteral("settlement"), QStringLiteral("Settlement"), base.addDays(20 + i % 400), true),
            entry(QStringLiteral("cooling"), QStringLiteral("Cooling off"), base.addDays(i % 60), false)};
}

// Writes `count` matter folders "<number> - <surname> - Purchase" under `root`, each with its
// "<number>-matter.json" (400 field values and a property address, one client, two calendar entries).
// `adjust` may change each matter's metadata before it is written.
inline void write(const QString &root, int count,
                  const std::function<void(int index, QJsonObject &metadata)> &adjust = {})
{
    QDir().mkpath(root);
    for (int i = 0; i < count; ++i) {
        const QString number = QStringLiteral("2025-%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString surname = QString::fromUtf8(kSurnames[i % 8]);
        const QString folder =
            QDir(root).filePath(number + QStringLiteral(" - ") + surname + QStringLiteral(" - Purchase"));
        QDir().mkpath(folder);
        QJsonObject custom;
        for (int k = 0; k < 400; ++k)
            custom.insert(QStringLiteral("field.key_%1").arg(k), QStringLiteral("value %1 of matter %2").arg(k).arg(i));
        custom.insert(QStringLiteral("property.address"), QStringLiteral("%1 Main Street, Bowral").arg(i));
        QJsonObject metadata{
            {QStringLiteral("version"), QStringLiteral("2.0")},
            {QStringLiteral("createdDate"), QStringLiteral("2025-01-06T00:00:00Z")},
            {QStringLiteral("matterNumber"), number},
            {QStringLiteral("matterTitle"), QStringLiteral("Purchase of %1 Main Street").arg(i)},
            {QStringLiteral("matterType"), i % 3 ? QStringLiteral("Conveyancing") : QStringLiteral("Probate")},
            {QStringLiteral("clients"),
             QJsonArray{QJsonObject{{QStringLiteral("givenName"), QStringLiteral("Pia")},
                                    {QStringLiteral("surname"), surname}}}},
            {QStringLiteral("customData"), custom},
            {QStringLiteral("calendar"),
             QJsonObject{{QStringLiteral("version"), 1},
                         {QStringLiteral("jurisdiction"), QStringLiteral("NSW")},
                         {QStringLiteral("timeZoneID"), QStringLiteral("Australia/Sydney")},
                         {QStringLiteral("entries"), calendarEntries(i)}}},
        };
        if (adjust)
            adjust(i, metadata);
        QFile out(QDir(folder).filePath(number + QStringLiteral("-matter.json")));
        if (out.open(QIODevice::WriteOnly))
            out.write(QJsonDocument(metadata).toJson(QJsonDocument::Indented));
    }
}

// The matters root of the standard practice of `count` matters (write() without changes). Under
// the folder named by VELLOX_BENCH_DATA it is written once and reused by every later run and every
// benchmark (50,000 matters take about a gigabyte and a minute to write): written beside its place
// and renamed into it when complete, so that a run stopped half-way leaves nothing to reuse. Without
// the variable it is written to a temporary folder removed when the process ends. The benchmarks
// only read it.
inline QString practice(int count)
{
    static QMap<int, std::shared_ptr<QTemporaryDir>> temporary;
    const QString shared = qEnvironmentVariable("VELLOX_BENCH_DATA");
    if (shared.isEmpty()) {
        auto &dir = temporary[count];
        if (!dir) {
            dir = std::make_shared<QTemporaryDir>();
            write(dir->filePath(QStringLiteral("Matters")), count);
        }
        return dir->filePath(QStringLiteral("Matters"));
    }
    // The format's version is in the name: a change of write() makes a new practice.
    const QString root = QDir(shared).filePath(QStringLiteral("matters-%1-v2").arg(count));
    if (QFileInfo(root).isDir())
        return root;
    const QString partial = root + QStringLiteral(".partial-%1").arg(QCoreApplication::applicationPid());
    QDir(partial).removeRecursively();
    write(partial, count);
    if (!QDir().rename(partial, root)) // another run finished first
        QDir(partial).removeRecursively();
    return root;
}

} // namespace SyntheticMatters
