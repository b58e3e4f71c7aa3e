// The leads list and the lead inspector in the real vellox on the sample practice against the
// sample Notion workspace: go to Leads, read the count, open a lead that has no folder yet, rename
// it, create its folder and close it. The folder holds lead.json naming the lead's page, Notion got
// one update carrying the new name, and the list shows it.

#include "RunningApplication.h"
#include "SampleNotion.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr auto kLeasePage = "1f0e5a3c-0000-4000-8000-000000000304";

// The identifier of the list row that reads `name`, or empty.
QString rowNamed(ControlSocketClient &control, const QString &name)
{
    const QJsonObject listed = control.ask({{QStringLiteral("command"), QStringLiteral("list")}});
    for (const QJsonValue &entry : listed.value(QLatin1String("entries")).toArray()) {
        const QString id = entry[QLatin1String("id")].toString();
        if (id.startsWith(QLatin1String("leadsList.row."))
            && control.read(id).value(QLatin1String("text")).toString() == name)
            return id;
    }
    return {};
}

bool registered(ControlSocketClient &control, const QString &id)
{
    return control.read(id).value(QStringLiteral("ok")).toBool();
}

// The lead folders whose lead.json names `page`, read as JSON from the disk.
QStringList foldersOfPage(const QString &pnmRoot, const QString &page)
{
    QStringList found;
    for (const QString &name : QDir(pnmRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile anchor(QDir(pnmRoot).filePath(name + QStringLiteral("/lead.json")));
        if (anchor.open(QIODevice::ReadOnly)
            && QJsonDocument::fromJson(anchor.readAll()).object().value(QLatin1String("notionPageId")).toString()
                == page)
            found.append(name);
    }
    return found;
}

TEST(LeadsDriveTest, RenameALeadAndCreateItsFolderFromTheList)
{
    const QJsonObject seed = sampleNotionSeed();
    SampleNotion notion;
    const QUrl base = notion.waitForBaseUrl();
    ASSERT_TRUE(base.isValid()) << base.toString().toStdString();
    RunningApplication app;
    app.useNotion(base, seed.value(QLatin1String("token")).toString());
    ASSERT_TRUE(app.start({}, sampleNotionSettings(seed))) << app.error().toStdString();
    ControlSocketClient &control = app.control();
    ASSERT_TRUE(app.waitForStartUp());

    ASSERT_TRUE(control.invoke(QStringLiteral("menu.go.leads")));
    ASSERT_TRUE(control.wait(QStringLiteral("leadsList.count")));
    QString row;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !(row = rowNamed(control, QStringLiteral("Lease review, Newtown"))).isEmpty(); }, 20000))
        << app.logText().toStdString();
    EXPECT_EQ(control.read(QStringLiteral("leadsList.count")).value(QLatin1String("text")).toString(),
              QStringLiteral("4 leads"));

    const QString pnmRoot = app.path(QStringLiteral("practice/matters/000040 - Potential New Matters"));
    ASSERT_TRUE(foldersOfPage(pnmRoot, QLatin1String(kLeasePage)).isEmpty());
    ASSERT_TRUE(control.invoke(row));
    ASSERT_TRUE(control.wait(QStringLiteral("lead_inspector.name"), 20000));
    ASSERT_TRUE(control.wait(QStringLiteral("lead.create_folder")));
    ASSERT_TRUE(control.type(QStringLiteral("lead_inspector.name"), QStringLiteral(" (shop)")));
    ASSERT_TRUE(control.invoke(QStringLiteral("lead.create_folder")));
    QStringList folders;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !(folders = foldersOfPage(pnmRoot, QLatin1String(kLeasePage))).isEmpty(); }, 20000))
        << app.logText().toStdString();
    EXPECT_EQ(folders.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} - PNM - Lease review)"))
                    .match(folders.value(0))
                    .hasMatch())
        << folders.value(0).toStdString();

    ASSERT_TRUE(control.invoke(QStringLiteral("lead_inspector.close")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !registered(control, QStringLiteral("lead_inspector.name")); }, 10000));
    const QString renamed = QStringLiteral("Lease review, Newtown (shop)");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rowNamed(control, renamed).isEmpty(); }, 10000))
        << "the list shows the edit without a fetch";

    // One update reached Notion, and the name read back from it is the new one.
    const QString patch = QStringLiteral("PATCH /v1/pages/") + QLatin1String(kLeasePage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notion.log().contains(patch); }, 10000)) << notion.log().toStdString();
    EXPECT_EQ(notion.log().count(patch), 1) << notion.log().toStdString();
    // Every fetch makes new rows, so a row of that name under another identifier was read from Notion.
    const QString shownBefore = rowNamed(control, renamed);
    ASSERT_TRUE(control.invoke(QStringLiteral("leads.refresh")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QString shown = rowNamed(control, renamed);
            return !shown.isEmpty() && shown != shownBefore;
        },
        20000));
    EXPECT_TRUE(app.quit());
}

} // namespace
