// The leads screens in the real vellox on the sample practice against the sample Notion workspace.
// First: go to Leads, read the count, open a lead that has no folder yet, rename it, create its
// folder and close it; the folder holds lead.json naming the lead's page, Notion got one update
// carrying the new name, and the list shows it. Then, each on an application of its own: a New Lead
// from the dashboard; a lead with a folder converted into a matter through the new-matter wizard; the
// folders without leads, one ignored and the other declined in bulk.

#include "SampleNotion.h"
#include "SamplePracticeDrive.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/time.h>

namespace {

class LeadsDriveTest : public SamplePracticeDrive
{
protected:
    // Starts the application on the sample practice against `notion`, the sample Notion workspace.
    ::testing::AssertionResult startWithSampleNotion(SampleNotion &notion)
    {
        const QJsonObject seed = sampleNotionSeed();
        const QUrl base = notion.waitForBaseUrl();
        if (!base.isValid())
            return ::testing::AssertionFailure()
                << "the sample Notion did not start: " << base.toString().toStdString();
        app.useNotion(base, seed.value(QLatin1String("token")).toString());
        return startApplication({}, sampleNotionSettings(seed));
    }
};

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

// The page as the sample Notion holds it now.
QJsonObject pageInNotion(const QUrl &base, const QString &token, const QString &page)
{
    QNetworkAccessManager network;
    QNetworkRequest request(base.resolved(QUrl(QStringLiteral("v1/pages/") + page)));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("Notion-Version", "2022-06-28");
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return QJsonDocument::fromJson(reply->readAll()).object();
}

// The name of a lead's page.
QString nameOf(const QJsonObject &page)
{
    const QJsonArray title = page.value(QLatin1String("properties"))
                                 .toObject()
                                 .value(QLatin1String("Name"))
                                 .toObject()
                                 .value(QLatin1String("title"))
                                 .toArray();
    QString name;
    for (const QJsonValue &part : title)
        name += part[QLatin1String("plain_text")].toString();
    return name;
}

// The pages of the Leads database named `name`, as the sample Notion answers a query.
QList<QJsonObject> leadsNamed(const QUrl &base, const QString &token, const QString &database, const QString &name)
{
    QNetworkAccessManager network;
    QNetworkRequest request(base.resolved(QUrl(QStringLiteral("v1/databases/") + database + QStringLiteral("/query"))));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("Notion-Version", "2022-06-28");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = network.post(request, QByteArray("{}"));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    QList<QJsonObject> named;
    for (const QJsonValue &page :
         QJsonDocument::fromJson(reply->readAll()).object().value(QLatin1String("results")).toArray()) {
        if (nameOf(page.toObject()) == name)
            named.append(page.toObject());
    }
    return named;
}

QString stageOf(const QJsonObject &page)
{
    return page.value(QLatin1String("properties"))
        .toObject()
        .value(QLatin1String("Stage"))
        .toObject()
        .value(QLatin1String("select"))
        .toObject()
        .value(QLatin1String("name"))
        .toString();
}

QJsonObject anchorIn(const QString &folder)
{
    QFile anchor(QDir(folder).filePath(QStringLiteral("lead.json")));
    return anchor.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(anchor.readAll()).object() : QJsonObject();
}

// The ids of the pages created since the log was read at `from` characters.
QStringList pagesCreated(const QString &log, qsizetype from = 0)
{
    return log.mid(from).split(u'\n').filter(QStringLiteral("POST /v1/pages "));
}

TEST_F(LeadsDriveTest, RenameALeadAndCreateItsFolderFromTheList)
{
    SampleNotion notion;
    ASSERT_TRUE(startWithSampleNotion(notion));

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
    EXPECT_TRUE(QTest::qWaitFor([&] { return !registered(control, QStringLiteral("lead_inspector.name")); }, 30'000));
    const QString renamed = QStringLiteral("Lease review, Newtown (shop)");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rowNamed(control, renamed).isEmpty(); }, 30'000))
        << "the list shows the edit without a fetch";

    // One update reached Notion, and the name read back from it is the new one.
    const QString patch = QStringLiteral("PATCH /v1/pages/") + QLatin1String(kLeasePage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notion.log().contains(patch); }, 30'000)) << notion.log().toStdString();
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

// A New Lead: its dated folder names the page made in Notion, at stage new.
TEST_F(LeadsDriveTest, ANewLeadMakesItsPageAtStageNewAndADatedFolderNamingIt)
{
    const QJsonObject seed = sampleNotionSeed();
    const QString token = seed.value(QLatin1String("token")).toString();
    SampleNotion notion;
    ASSERT_TRUE(startWithSampleNotion(notion));
    const QUrl base = notion.waitForBaseUrl();
    const QString pnmRoot = app.path(QStringLiteral("practice/matters/000040 - Potential New Matters"));

    ASSERT_TRUE(control.wait(QStringLiteral("dashboard.new_pnm"), 20000));
    ASSERT_TRUE(control.invoke(QStringLiteral("dashboard.new_pnm")));
    ASSERT_TRUE(control.wait(QStringLiteral("new_pnm.inquiry")));
    ASSERT_TRUE(control.type(QStringLiteral("new_pnm.inquiry"), QStringLiteral("Smith Will inquiry")));
    ASSERT_TRUE(control.invoke(QStringLiteral("pnm.save")));
    // The folder is named by the day in the firm's time zone.
    QString saved;
    const auto savedFolder = [&] {
        const QStringList named = QDir(pnmRoot).entryList({QStringLiteral("* - PNM - Smith Will inquiry")}, QDir::Dirs);
        saved = named.isEmpty() ? QString() : QDir(pnmRoot).filePath(named.at(0));
        return !saved.isEmpty() && !anchorIn(saved).isEmpty();
    };
    ASSERT_TRUE(QTest::qWaitFor(savedFolder, 20000)) << app.logText().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} - PNM - )"))
                    .match(QFileInfo(saved).fileName())
                    .hasMatch());
    const QString newPage = anchorIn(saved).value(QLatin1String("notionPageId")).toString();
    EXPECT_EQ(pagesCreated(notion.log()).size(), 1) << notion.log().toStdString();
    EXPECT_EQ(stageOf(pageInNotion(base, token, newPage)), QStringLiteral("new"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !registered(control, QStringLiteral("pnm.save")); }, 30'000));
    (void)app.quit();
}

// Chen Wei's lead has a folder: converted through the wizard, its lead.json names the matter.
TEST_F(LeadsDriveTest, ALeadWithAFolderConvertedThroughTheWizardNamesItsMatter)
{
    SampleNotion notion;
    ASSERT_TRUE(startWithSampleNotion(notion));
    const QString pnmRoot = app.path(QStringLiteral("practice/matters/000040 - Potential New Matters"));

    ASSERT_TRUE(control.wait(QStringLiteral("menu.go.leads"), 20000));
    ASSERT_TRUE(control.invoke(QStringLiteral("menu.go.leads")));
    QString row;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !(row = rowNamed(control, QStringLiteral("Chen Wei"))).isEmpty(); }, 20000))
        << app.logText().toStdString();
    ASSERT_TRUE(control.invoke(row));
    ASSERT_TRUE(control.wait(QStringLiteral("lead.convert"), 20000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control.read(QStringLiteral("lead.convert")).value(QStringLiteral("enabled")).toBool(); }, 20000));
    ASSERT_TRUE(control.invoke(QStringLiteral("lead.convert")));
    ASSERT_TRUE(control.wait(QStringLiteral("newmatter.create_client"), 20000)) << app.logText().toStdString();
    ASSERT_TRUE(control.invoke(QStringLiteral("newmatter.create_client")));
    ASSERT_TRUE(control.wait(QStringLiteral("newmatter.client.surname")));
    EXPECT_TRUE(control.type(QStringLiteral("newmatter.client.surname"), QStringLiteral("Chen")));
    EXPECT_TRUE(control.type(QStringLiteral("newmatter.client.givenName"), QStringLiteral("Wei")));
    ASSERT_TRUE(control.invoke(QStringLiteral("new_matter.next"))); // Create New Client
    ASSERT_TRUE(control.wait(QStringLiteral("newmatter.create_client")));
    ASSERT_TRUE(control.invoke(QStringLiteral("new_matter.next"))); // on to the types
    ASSERT_TRUE(control.wait(QStringLiteral("new_matter.type.Wills")));
    ASSERT_TRUE(control.invoke(QStringLiteral("new_matter.type.Wills")));
    ASSERT_TRUE(control.wait(QStringLiteral("new_matter.fill_details_now")));
    ASSERT_TRUE(control.invoke(QStringLiteral("new_matter.fill_details_now")));
    ASSERT_TRUE(control.wait(QStringLiteral("new_matter.field.will.executor_name")));
    EXPECT_TRUE(control.type(QStringLiteral("new_matter.field.will.executor_name"), QStringLiteral("Bea Example")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control.read(QStringLiteral("new_matter.next")).value(QStringLiteral("enabled")).toBool(); },
        30'000));
    ASSERT_TRUE(control.invoke(QStringLiteral("new_matter.next"))); // Create Matter
    ASSERT_TRUE(control.wait(QStringLiteral("new_matter.done"), 60000)) << app.logText().toStdString();
    const QString chen =
        QDir(pnmRoot).filePath(QDir(pnmRoot).entryList({QStringLiteral("* - PNM - Chen Wei")}, QDir::Dirs).value(0));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !anchorIn(chen).value(QLatin1String("convertedMatterNumber")).toString().isEmpty(); }, 20000))
        << app.logText().toStdString();
    ASSERT_TRUE(control.invoke(QStringLiteral("new_matter.done")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !registered(control, QStringLiteral("new_matter.done")); }, 30'000));
    EXPECT_FALSE(registered(control, QStringLiteral("lead.banner.repair"))) << "the conversion is complete";
    ASSERT_TRUE(control.invoke(QStringLiteral("lead_inspector.close")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !registered(control, QStringLiteral("lead_inspector.name")); }, 30'000));
    (void)app.quit();
}

// The folders without leads: one ignored, the other declined in bulk.
TEST_F(LeadsDriveTest, FoldersWithoutLeadsOneIgnoredTheOtherDeclinedInBulk)
{
    const QJsonObject seed = sampleNotionSeed();
    const QString token = seed.value(QLatin1String("token")).toString();
    SampleNotion notion;
    // The lead folders without a lead were last touched an hour ago, past the scan's grace window.
    app.beforeLaunch([](const QString &practice) {
        const QDir root(practice + QStringLiteral("/matters/000040 - Potential New Matters"));
        const time_t when = QDateTime::currentDateTimeUtc().addSecs(-3600).toSecsSinceEpoch();
        const timeval times[2] = {{when, 0}, {when, 0}};
        for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (::utimes(QFile::encodeName(root.filePath(name)).constData(), times) != 0)
                return false;
        }
        return true;
    });
    ASSERT_TRUE(startWithSampleNotion(notion));
    const QUrl base = notion.waitForBaseUrl();
    const QString pnmRoot = app.path(QStringLiteral("practice/matters/000040 - Potential New Matters"));

    ASSERT_TRUE(control.invoke(QStringLiteral("menu.go.dashboard")));
    ASSERT_TRUE(control.wait(QStringLiteral("dashboard.open_orphans"), 20000)) << app.logText().toStdString();
    ASSERT_TRUE(control.invoke(QStringLiteral("dashboard.open_orphans")));
    const QString walsh = QDir(pnmRoot).filePath(
        QDir(pnmRoot).entryList({QStringLiteral("* - PNM - Walsh Bridget")}, QDir::Dirs).value(0));
    const QString boundary = QDir(pnmRoot).filePath(
        QDir(pnmRoot).entryList({QStringLiteral("* - PNM - Boundary Dispute Enquiry")}, QDir::Dirs).value(0));
    const QString ignoreId = QStringLiteral("foldersWithoutLeads.row.") + walsh + QStringLiteral(".ignore");
    ASSERT_TRUE(control.wait(ignoreId, 20000)) << app.logText().toStdString();
    ASSERT_TRUE(control.invoke(ignoreId));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(walsh + QStringLiteral("/.lead-ignored")); }, 30'000));
    EXPECT_TRUE(control.wait(QStringLiteral("foldersWithoutLeads.row.") + walsh + QStringLiteral(".undo"), 10000));
    const qsizetype logBefore = notion.log().size();
    ASSERT_TRUE(control.invoke(QStringLiteral("reconcile.select_all")));
    ASSERT_TRUE(control.invoke(QStringLiteral("reconcile.bulk_decline")));
    ASSERT_TRUE(control.wait(QStringLiteral("alert.destructive")));
    ASSERT_TRUE(control.invoke(QStringLiteral("alert.destructive")));
    ASSERT_TRUE(control.wait(QStringLiteral("reconcile.bulk_done"), 20000)) << app.logText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(boundary + QStringLiteral("/.lead-ignored")));
    EXPECT_EQ(pagesCreated(notion.log(), logBefore).size(), 1) << notion.log().toStdString();
    const QList<QJsonObject> found =
        leadsNamed(base, token, sampleNotionSettings(seed).value(QLatin1String("notion_leads_database_id")).toString(),
                   QStringLiteral("Boundary Dispute Enquiry"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(stageOf(found.at(0)), QStringLiteral("declined"));
    ASSERT_TRUE(control.invoke(QStringLiteral("reconcile.bulk_done")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !registered(control, QStringLiteral("reconcile.bulk_done")); }, 30'000));
    (void)app.quit();
}

// Quit's key over a New Lead holding typed text asks about that text first: Escape keeps the sheet,
// its text and the application; Discard lets the quit go on.
TEST_F(LeadsDriveTest, QuitOverANewLeadWithTypedTextAsksFirst)
{
    SampleNotion notion;
    ASSERT_TRUE(startWithSampleNotion(notion));
    ASSERT_TRUE(control.wait(QStringLiteral("dashboard.new_pnm"), 20000));
    ASSERT_TRUE(control.invoke(QStringLiteral("dashboard.new_pnm")));
    ASSERT_TRUE(control.wait(QStringLiteral("new_pnm.inquiry")));
    ASSERT_TRUE(control.type(QStringLiteral("new_pnm.inquiry"), QStringLiteral("Half-typed inquiry")));

    ASSERT_TRUE(control.key(QStringLiteral("Ctrl+Q")));
    ASSERT_TRUE(control.wait(QStringLiteral("alert.title"), 20000)) << app.logText().toStdString();
    EXPECT_EQ(control.read(QStringLiteral("alert.title")).value(QLatin1String("text")).toString(),
              QStringLiteral("Discard this lead?"));
    ASSERT_TRUE(control.key(QStringLiteral("Escape")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !registered(control, QStringLiteral("alert.title")); }, 30'000));
    EXPECT_EQ(app.process().state(), QProcess::Running);
    EXPECT_EQ(control.read(QStringLiteral("new_pnm.inquiry")).value(QLatin1String("text")).toString(),
              QStringLiteral("Half-typed inquiry"));

    ASSERT_TRUE(control.key(QStringLiteral("Ctrl+Q")));
    ASSERT_TRUE(control.wait(QStringLiteral("alert.destructive"), 20000)) << app.logText().toStdString();
    // The application may be gone before it answers.
    (void)control.invoke(QStringLiteral("alert.destructive"));
    ASSERT_TRUE(app.process().waitForFinished(20000)) << app.logText().toStdString();
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process().exitCode(), 0);
}

// By the keyboard alone: Tab reaches the table, and Return opens the lead the keyboard is on (the
// table's current row, which no arrow key has selected: Return did nothing); its inspector takes the
// keyboard on its first field (it was left on the sheet), and its Tab ring stays in it, every stop a
// named control (its scrolling pane was a stop of its own). Escape gives the keyboard back to the
// table, where Return opens the same lead again.
TEST_F(LeadsDriveTest, ALeadIsOpenedFromTheTableAndLeftByKeys)
{
    SampleNotion notion;
    ASSERT_TRUE(startWithSampleNotion(notion));
    ASSERT_TRUE(control.invoke(QStringLiteral("menu.go.leads")));
    ASSERT_TRUE(control.wait(QStringLiteral("leadsList.count")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !registeredStartingWith(control, QStringLiteral("leadsList.row.")).isEmpty(); }, 20000))
        << app.logText().toStdString();
    const auto focused = [&] {
        const QString on = pressKey(control, QStringLiteral("Tab"));
        (void)pressKey(control, QStringLiteral("Shift+Tab"));
        return on;
    };
    const QString name = QStringLiteral("lead_inspector.name");

    ASSERT_TRUE(tabTo(control, QStringLiteral("leadsList.table")));
    EXPECT_EQ(pressKey(control, QStringLiteral("Return")), QStringLiteral("leadsList.table"));
    ASSERT_TRUE(control.wait(name, 20000)) << app.logText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == name; }, 10000)) << focused().toStdString();
    const QString opened = control.read(name).value(QLatin1String("text")).toString();
    EXPECT_FALSE(opened.isEmpty());
    const QStringList round = tabRound(control);
    const QString read = round.join(u' ');
    EXPECT_TRUE(round.contains(QStringLiteral("lead_inspector.close"))) << read.toStdString();
    EXPECT_TRUE(round.contains(QStringLiteral("lead.decline"))) << read.toStdString();
    for (const QString &stop : round)
        EXPECT_TRUE(stop.startsWith(QLatin1String("lead"))) << read.toStdString();

    (void)pressKey(control, QStringLiteral("Escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !registered(control, name); }, 10000));
    EXPECT_EQ(focused(), QStringLiteral("leadsList.table"));
    EXPECT_EQ(pressKey(control, QStringLiteral("Return")), QStringLiteral("leadsList.table"));
    ASSERT_TRUE(control.wait(name, 20000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return control.read(name).value(QLatin1String("text")).toString() == opened; }, 10000));
    (void)pressKey(control, QStringLiteral("Escape"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !registered(control, name); }, 10000));
}

// By the keyboard alone: a matter opened by a link while the keyboard was on the leads table gives it
// to the matter's first control once the matter shows (it went to the matter's Back button).
TEST_F(LeadsDriveTest, AMatterOpenedByALinkFromTheTableTakesTheKeyboard)
{
    SampleNotion notion;
    ASSERT_TRUE(startWithSampleNotion(notion));
    ASSERT_TRUE(control.invoke(QStringLiteral("menu.go.leads")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !registeredStartingWith(control, QStringLiteral("leadsList.row.")).isEmpty(); }, 20000))
        << app.logText().toStdString();
    ASSERT_TRUE(tabTo(control, QStringLiteral("leadsList.table")));

    ASSERT_TRUE(openMatter(QStringLiteral("2025-00001"), QStringLiteral("matter.overview.next_deadline")));
    const QString first = pressKey(control, QStringLiteral("Tab"));
    EXPECT_TRUE(first.startsWith(QLatin1String("matter.overview."))) << first.toStdString();
}

} // namespace
