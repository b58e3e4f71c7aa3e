#include "Await.h"
#include "FakeClock.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include "foundation/logging/FileLogger.h"
#include "foundation/logging/Logger.h"

#include <QLoggingCategory>
#include <QPromise>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrent>

#include <gtest/gtest-spi.h>

namespace {

const QRegularExpression kShortID(QStringLiteral("^[0-9a-f]{8}$"));

bool matches(const QString &pattern, const QString &text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

} // namespace

class LoggerTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_logger =
            std::make_unique<Logger>(std::make_unique<FileLogger>(path(QStringLiteral("Logs")), 1 << 20, 5, m_clock));
    }

    // The entries of app.log (the part after "[time] [LEVEL] "), one per line.
    QStringList entries()
    {
        m_logger->flush();
        QStringList lines = QString::fromUtf8(readFile(QStringLiteral("Logs/app.log"))).split(QLatin1Char('\n'));
        lines.removeAll(QString());
        for (QString &line : lines)
            line.remove(QRegularExpression(QStringLiteral("^\\[2025-03-04T05:06:07Z\\] \\[[A-Z]+\\] ")));
        return lines;
    }

    FakeClock m_clock;
    std::unique_ptr<Logger> m_logger;
};

TEST_F(LoggerTest, EntriesCarryLaunchOperationAndCallSite)
{
    const QString session = m_logger->sessionID();
    EXPECT_TRUE(kShortID.match(session).hasMatch()) << session.toStdString();

    const int outsideLine = __LINE__ + 1;
    m_logger->info(QStringLiteral("outside"));
    {
        Logger::OperationScope outer(QStringLiteral("render-docs-0a1b2c3d"));
        m_logger->warning(QStringLiteral("inside"));
        {
            Logger::OperationScope inner(QStringLiteral("nested-11111111"));
            m_logger->error(QStringLiteral("nested"));
        }
        m_logger->debug(QStringLiteral("back\nout"));
    }
    m_logger->info(QStringLiteral("after"));

    const QString function = QStringLiteral("LoggerTest_EntriesCarryLaunchOperationAndCallSite_Test::TestBody");
    const QString prefix = QStringLiteral("[session:") + session + QLatin1Char(']');
    const QStringList lines = entries();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0],
              prefix + QStringLiteral(" [LoggerTest.cpp:%1] ").arg(outsideLine) + function
                  + QStringLiteral(" - outside"));
    EXPECT_TRUE(lines[1].startsWith(prefix + QStringLiteral(" [operation:render-docs-0a1b2c3d] [LoggerTest.cpp:")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" - inside")));
    EXPECT_TRUE(lines[2].startsWith(prefix + QStringLiteral(" [operation:nested-11111111] [")));
    EXPECT_TRUE(lines[3].startsWith(prefix + QStringLiteral(" [operation:render-docs-0a1b2c3d] [")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" - back")));
    EXPECT_EQ(lines[4], QStringLiteral("out"));
    EXPECT_FALSE(lines[5].contains(QStringLiteral("[operation:")));
    EXPECT_FALSE(Logger::currentOperationID().has_value());
}

TEST_F(LoggerTest, LaunchContextDescribesTheRuntime)
{
    m_logger->logLaunchContext(true);
    m_logger->logLaunchContext(false);
    const QStringList lines = entries();
    ASSERT_EQ(lines.size(), 2);
    const QString system = QStringLiteral(" (unknown), macOS=") + QSysInfo::prettyProductName()
        + QStringLiteral(", architecture=") + QSysInfo::buildCpuArchitecture() + QStringLiteral(", pythonReady=true");
    EXPECT_TRUE(matches(QStringLiteral("\\[session:[0-9a-f]{8}\\] \\[Logger\\.cpp:\\d+\\] Logger::logLaunchContext - "
                                       "Runtime context: app=\\d+\\.\\d+\\.\\d+")
                            + QRegularExpression::escape(system),
                        lines[0]))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(", pythonReady=false")));
}

TEST_F(LoggerTest, OperationTravelsWithBoundWorkOnly)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    const auto seen = [] { return Logger::currentOperationID().value_or(QStringLiteral("<none>")); };

    QFuture<QString> bound;
    QFuture<QString> unbound;
    {
        Logger::OperationScope scope(QStringLiteral("diagnostics-export-12345678"));
        bound = QtConcurrent::run(&pool, Logger::bindCurrentOperation([&] {
            m_logger->info(QStringLiteral("from the pool"));
            return seen();
        }));
        unbound = QtConcurrent::run(&pool, seen);
    }
    const auto withArgument = QtConcurrent::run(
        &pool, Logger::bindCurrentOperation([&](int n) -> QString { return seen() + QString::number(n); }), 7);

    EXPECT_EQ(bound.result(), QStringLiteral("diagnostics-export-12345678"));
    // The pool's thread does not keep the identifier once the bound work returns.
    EXPECT_EQ(unbound.result(), QStringLiteral("<none>"));
    EXPECT_EQ(withArgument.result(), QStringLiteral("<none>7"));
    const QStringList lines = entries();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("] [operation:diagnostics-export-12345678] [LoggerTest.cpp:")));
}

TEST(LoggerOperationIDTest, CleansThePrefix)
{
    const struct
    {
        QString prefix;
        QString cleaned;
    } cases[] = {
        {QStringLiteral("render-docs"), QStringLiteral("render-docs")},
        {QStringLiteral("Render Docs!"), QStringLiteral("render-docs")},
        {QStringLiteral("python"), QStringLiteral("python")},
        {QStringLiteral("a  b__c"), QStringLiteral("a--b--c")},
        {QStringLiteral("Café Ωmega ٣"), QStringLiteral("café-ωmega-٣")},
        {QStringLiteral("e\u0301tude"), QStringLiteral("e\u0301tude")},
        {QStringLiteral("--"), QString()},
        {QStringLiteral("!?"), QString()},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        const QString id = Logger::makeOperationID(c.prefix);
        if (c.cleaned.isEmpty()) {
            EXPECT_TRUE(kShortID.match(id).hasMatch()) << id.toStdString();
        } else {
            EXPECT_TRUE(id.startsWith(c.cleaned + QLatin1Char('-'))) << id.toStdString();
            EXPECT_TRUE(kShortID.match(id.mid(c.cleaned.size() + 1)).hasMatch()) << id.toStdString();
        }
    }
    EXPECT_NE(Logger::makeOperationID(QStringLiteral("x")), Logger::makeOperationID(QStringLiteral("x")));
}

TEST(LoggerFunctionNameTest, KeepsOnlyTheQualifiedName)
{
    const struct
    {
        const char *compiler;
        const char *name;
    } cases[] = {
        {"void Logger::logLaunchContext(bool)", "Logger::logLaunchContext"},
        {"ns::C::C()", "ns::C::C"},
        {"ns::C::~C()", "ns::C::~C"},
        {"void ns::C::m() const", "ns::C::m"},
        {"ns::C::m() const::<lambda(int)>", "ns::C::m"},
        {"ns::C::m() const::<lambda()>::<lambda()>", "ns::C::m"},
        {"static std::vector<int>* ns::C::s(const std::function<void(int)>&)", "ns::C::s"},
        {"std::map<int, QString> load(int)", "load"},
        {"bool ns::C::operator<(const ns::C&) const", "ns::C::operator<"},
        {"void ns::C::operator()()", "ns::C::operator()"},
        {"ns::C::operator bool() const", "ns::C::operator bool"},
        {"T ns::C::t(T) [with T = std::__cxx11::basic_string<char>]", "ns::C::t"},
        {"int&& ns::C::rr() &&", "ns::C::rr"},
        {"void {anonymous}::anon()", "anon"},
        {"void TT<T>::f() [with T = std::vector<int>]", "TT::f"},
        {"int main()", "main"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Logger::functionName(c.compiler).toStdString(), c.name) << c.compiler;
}

TEST(SharedLoggerTest, OneLoggerWithOneLaunchIdentifier)
{
    Logger &logger = Logger::shared();
    EXPECT_EQ(&logger, &Logger::shared());
    EXPECT_TRUE(kShortID.match(logger.sessionID()).hasMatch());
    EXPECT_EQ(logger.sessionID(), Logger::shared().sessionID());
    EXPECT_TRUE(logger.fileLogger().logFileURL().endsWith(QStringLiteral("/Logs/app.log")));
}

// Categories as a library declares them.
Q_LOGGING_CATEGORY(lcLibraryFiles, "library.files")
Q_LOGGING_CATEGORY(lcLibraryRender, "library.render")

TEST(SharedLoggerTest, QtMessagesReachTheLogWithTheirCategoryAndLevel)
{
    LogCapture capture;
    qCWarning(lcLibraryFiles, "lock folder unreadable");
    qCDebug(lcLibraryRender, "render queued");
    qInfo("plain information");
    qCritical("plain failure");

    EXPECT_EQ(capture.count(QStringLiteral("WARNING"), QStringLiteral("library.files: lock folder unreadable")), 1);
    EXPECT_EQ(capture.count(QStringLiteral("DEBUG"), QStringLiteral("library.render: render queued")), 1);
    EXPECT_EQ(capture.count(QStringLiteral("INFO"), QStringLiteral("plain information")), 1);
    EXPECT_EQ(capture.count(QStringLiteral("ERROR"), QStringLiteral("plain failure")), 1);
}

namespace {
void awaitFutureThatNeverFinishes()
{
    QPromise<int> promise;
    promise.start();
    try {
        await(promise.future(), std::chrono::milliseconds(20));
    } catch (const AwaitFailure &) { }
    promise.finish();
}

void awaitValueOfCancelledFuture()
{
    QPromise<int> promise;
    promise.start();
    promise.future().cancel();
    promise.finish();
    try {
        await(promise.future());
    } catch (const AwaitFailure &) { }
}
} // namespace

TEST(AwaitTest, FailsTheTestAtItsTimeLimitOrWithoutAResult)
{
    EXPECT_NONFATAL_FAILURE(awaitFutureThatNeverFinishes(), "did not finish within 20 ms");
    EXPECT_NONFATAL_FAILURE(awaitValueOfCancelledFuture(), "finished without a result");
}
