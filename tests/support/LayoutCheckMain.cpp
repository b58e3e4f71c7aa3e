// vellox-layout-check: the layout check over the facts scripts/screens --check gathered at the tour's stops.
//
//   vellox-layout-check [--known FILE] STOP.json...
//
// Each file holds {"stop":..,"appearance":..,"size":<"shown", "1280x800" or "minimum">,"asked":[w,h]
// (only at 1280x800),"picture":<PNG path>,"facts":<LayoutFacts>}. Prints every report as
//   <appearance> <size> <stop> <w>x<h>: <kind>: <control>: <detail>
// then a count per appearance and size. A line of the known file (blank lines and # comments aside) is a
// pattern of the whole of "<stop> <appearance> <size>: <kind>: <control>" (* any run of characters, ? any
// one); a report a line matches is marked known. Exits 1 when a report is not known (or a file cannot be read), else 0.

#include "LayoutCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QList<QRegularExpression> known;
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--known")) {
        QFile file(arguments.at(1));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            err << "vellox-layout-check: cannot read " << arguments.at(1) << "\n";
            return 1;
        }
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString pattern = line.trimmed();
            if (pattern.isEmpty() || pattern.startsWith(QLatin1Char('#')))
                continue;
            // The whole key, "*" for any run of characters and "?" for any one.
            QString expression;
            for (const QChar c : pattern)
                expression += c == QLatin1Char('*') ? QStringLiteral(".*")
                    : c == QLatin1Char('?')         ? QStringLiteral(".")
                                                    : QRegularExpression::escape(QString(c));
            known.append(QRegularExpression(QRegularExpression::anchoredPattern(expression)));
        }
        arguments = arguments.mid(2);
    }

    int unknown = 0;
    int failed = 0;
    QMap<QString, QPair<int, int>> counts; // "<appearance> <size>" -> reports, of which known
    QMap<QString, int> stops;
    for (const QString &path : std::as_const(arguments)) {
        QFile file(path);
        const QJsonDocument document =
            file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
        if (!document.isObject()) {
            err << "vellox-layout-check: cannot read " << path << "\n";
            ++failed;
            continue;
        }
        const QJsonObject gathered = document.object();
        const QString stop = gathered.value(QStringLiteral("stop")).toString();
        const QString appearance = gathered.value(QStringLiteral("appearance")).toString();
        const QString sizeName = gathered.value(QStringLiteral("size")).toString();
        const QJsonArray asked = gathered.value(QStringLiteral("asked")).toArray();
        const QJsonObject facts = gathered.value(QStringLiteral("facts")).toObject();
        const QString group = appearance + QLatin1Char(' ') + sizeName;
        ++stops[group];
        if (!counts.contains(group))
            counts.insert(group, {0, 0});
        QList<LayoutReport> reports = LayoutCheck::layoutOf(
            facts, stop, asked.size() == 2 ? QSize(asked.at(0).toInt(), asked.at(1).toInt()) : QSize());
        const QImage picture(gathered.value(QStringLiteral("picture")).toString());
        if (picture.isNull()) {
            err << "vellox-layout-check: no picture for " << path << "\n";
            ++failed;
        } else {
            reports += LayoutCheck::contrastOf(facts, picture, stop);
        }
        for (const LayoutReport &report : std::as_const(reports)) {
            const QString key = QStringLiteral("%1 %2: %3: %4").arg(stop, group, report.kind, report.control);
            const bool isKnown = std::any_of(known.cbegin(), known.cend(), [&](const QRegularExpression &pattern) {
                return pattern.match(key).hasMatch();
            });
            ++counts[group].first;
            if (isKnown)
                ++counts[group].second;
            else
                ++unknown;
            out << group << ' ' << report.text() << (isKnown ? " [known]" : "") << "\n";
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out << "layout check, " << it.key() << ": " << stops.value(it.key()) << " stops, " << it.value().first
            << " reports (" << it.value().second << " known)\n";
    return unknown > 0 || failed > 0 ? 1 : 0;
}
