// Synthetic practices for the benchmarks: matter folders of about 20 KB of metadata each.
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace SyntheticMatters {

inline const char *const kSurnames[] = {"Ashby", "Brook", "Müller", "Nguyen", "O'Brien", "Smith", "Zhou", "Café"};

// Writes `count` matter folders "<number> - <surname> - Purchase" under `root`, each with its
// "<number>-matter.json" (400 field values, one client, an empty calendar). `adjust` may change each
// matter's metadata before it is written.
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
                         {QStringLiteral("entries"), QJsonArray()}}},
        };
        if (adjust)
            adjust(i, metadata);
        QFile out(QDir(folder).filePath(number + QStringLiteral("-matter.json")));
        if (out.open(QIODevice::WriteOnly))
            out.write(QJsonDocument(metadata).toJson(QJsonDocument::Indented));
    }
}

} // namespace SyntheticMatters
