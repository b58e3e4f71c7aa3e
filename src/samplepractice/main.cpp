// vellox-sample-matters: writes the sample practice's matters, dated from today (or the day given),
// with the application's own records. Built with the project, never installed.
//
// Usage: vellox-sample-matters <examples folder> <practice folder> [--today yyyy-MM-dd]

#include "samplepractice/SamplePracticeWriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "vellox-sample-matters: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QDate today = QDate::currentDate();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--today")); at >= 0) {
        today = QDate::fromString(arguments.value(at + 1), QStringLiteral("yyyy-MM-dd"));
        if (!today.isValid())
            return fail(QStringLiteral("--today takes a date written yyyy-MM-dd"));
        arguments.remove(at, 2);
    }
    if (arguments.size() != 2)
        return fail(QStringLiteral("usage: vellox-sample-matters <examples folder> <practice folder> "
                                   "[--today yyyy-MM-dd]"));

    SamplePracticeWriter writer(arguments.at(0), arguments.at(1), today);
    const auto written = writer.write();
    if (!written)
        return fail(written.error());
    for (const QString &folder : *written)
        std::printf("%s\n", qPrintable(folder));
    return 0;
}
