// The first start of the real vellox on a fresh profile over the sample practice: the terms read
// to the end and accepted, the onboarding's folders chosen (the panels pre-answered), a sequential
// starting number typed and Get Started; the per-user defaults and config.json hold what was chosen,
// the home window is ready, and a second start shows neither sheet.

#include "RunningApplication.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool answerPanel(ControlSocketClient &control, const QString &path)
{
    return control
        .ask({{QStringLiteral("command"), QStringLiteral("answer")},
              {QStringLiteral("window"), QStringLiteral("main")},
              {QStringLiteral("paths"), QJsonArray{path}}})
        .value(QStringLiteral("ok"))
        .toBool();
}

QString text(ControlSocketClient &control, const QString &id)
{
    return control.read(id).value(QStringLiteral("text")).toString();
}

TEST(FirstStartDriveTest, TermsAndOnboardingLeadToTheHomeWindowOnce)
{
    RunningApplication app;
    app.asFirstStart();
    ASSERT_TRUE(app.start()) << app.error().toStdString();
    ControlSocketClient &control = app.control();

    ASSERT_TRUE(control.wait(QStringLiteral("terms.accept"), 30000)) << app.logText().toStdString();
    EXPECT_FALSE(control.read(QStringLiteral("terms.accept")).value(QStringLiteral("enabled")).toBool());
    ASSERT_TRUE(control.invoke(QStringLiteral("terms.scroll")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control.read(QStringLiteral("terms.agree")).value(QStringLiteral("enabled")).toBool(); }, 5000));
    ASSERT_TRUE(control.invoke(QStringLiteral("terms.agree")));
    ASSERT_TRUE(control.invoke(QStringLiteral("terms.accept")));

    ASSERT_TRUE(control.wait(QStringLiteral("onboarding.start_setup"), 30000)) << app.logText().toStdString();
    ASSERT_TRUE(control.invoke(QStringLiteral("onboarding.start_setup")));
    const QString matters = app.path(QStringLiteral("practice/matters"));
    const QString templates = app.path(QStringLiteral("practice/templates"));
    ASSERT_TRUE(control.wait(QStringLiteral("onboarding.select_matters_root")));
    EXPECT_FALSE(control.read(QStringLiteral("onboarding.continue")).value(QStringLiteral("enabled")).toBool());
    ASSERT_TRUE(answerPanel(control, matters));
    ASSERT_TRUE(control.invoke(QStringLiteral("onboarding.select_matters_root")));
    ASSERT_TRUE(answerPanel(control, templates));
    ASSERT_TRUE(control.invoke(QStringLiteral("onboarding.select_templates_root")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return text(control, QStringLiteral("onboarding.matter_types")).startsWith(QStringLiteral("Found ")); },
        10000))
        << text(control, QStringLiteral("onboarding.matter_types")).toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control.read(QStringLiteral("onboarding.continue")).value(QStringLiteral("enabled")).toBool(); },
        5000));
    ASSERT_TRUE(control.invoke(QStringLiteral("onboarding.continue")));

    ASSERT_TRUE(control.wait(QStringLiteral("onboarding.format.pure_sequential")));
    ASSERT_TRUE(control.invoke(QStringLiteral("onboarding.format.pure_sequential")));
    ASSERT_TRUE(control.wait(QStringLiteral("onboarding.next_number")));
    // The field holds this computer's next number: cleared first, as a user would; Return keeps the
    // number and presses Continue.
    const QString shown = text(control, QStringLiteral("onboarding.next_number"));
    ASSERT_TRUE(control.type(QStringLiteral("onboarding.next_number"),
                             QString(shown.size(), QLatin1Char('\b')) + QStringLiteral("150\n")));
    ASSERT_TRUE(control.wait(QStringLiteral("onboarding.get_started")));
    ASSERT_TRUE(control.invoke(QStringLiteral("onboarding.get_started")));
    ASSERT_TRUE(app.waitForStartUp()) << app.logText().toStdString();

    const QSettings defaults(app.path(QStringLiteral("practice/config/brenquist/VelloxDevoz.conf")),
                             QSettings::IniFormat);
    EXPECT_TRUE(defaults.value(QStringLiteral("hasAcceptedTerms")).toBool());
    EXPECT_EQ(defaults.value(QStringLiteral("termsAcceptedVersion")).toString(), QStringLiteral("2026-01"));
    EXPECT_TRUE(defaults.contains(QStringLiteral("termsAcceptedDate")));
    EXPECT_TRUE(defaults.value(QStringLiteral("hasCompletedOnboarding")).toBool());
    QFile configFile(app.path(QStringLiteral("practice/data/VelloxDevoz/config.json")));
    ASSERT_TRUE(configFile.open(QIODevice::ReadOnly));
    const QJsonObject config = QJsonDocument::fromJson(configFile.readAll()).object();
    EXPECT_EQ(config.value(QStringLiteral("matters_root_path")).toString(), matters);
    EXPECT_EQ(config.value(QStringLiteral("templates_root_path")).toString(), templates);
    EXPECT_EQ(config.value(QStringLiteral("matter_number_format")).toString(), QStringLiteral("pure_sequential"));
    EXPECT_EQ(config.value(QStringLiteral("next_sequential_number")).toInteger(), 150);
    ASSERT_TRUE(app.quit());

    // A second start goes straight to the home window.
    QProcess second;
    second.setProcessEnvironment(app.environment());
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(
        RunningApplication::executable(),
        {QStringLiteral("--test-server"), QStringLiteral("--no-notifications"), QStringLiteral("--no-notion")});
    ASSERT_TRUE(second.waitForStarted(10000));
    ControlSocketClient again(app.socketPath());
    ASSERT_TRUE(again.connectToServer());
    const QString newDocument = QStringLiteral("menu.file.new_document");
    ASSERT_TRUE(again.wait(newDocument, 30000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return again.read(newDocument).value(QStringLiteral("enabled")).toBool(); }, 30000));
    EXPECT_TRUE(app.waitForLog(QStringLiteral("Terms previously accepted")));
    EXPECT_TRUE(app.waitForLog(QStringLiteral("Onboarding already completed, skipping")));
    again.ask({{QStringLiteral("command"), QStringLiteral("quit")}});
    EXPECT_TRUE(second.waitForFinished(20000));
}

} // namespace
