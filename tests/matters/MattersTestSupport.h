#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <QTest>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Waits for a future whose continuation runs on the main thread, serving its events meanwhile.
template <typename T>
T awaitResult(QFuture<T> future)
{
    // Sleeps between looks: a loop of processEvents() with a time limit spins, taking a processor from
    // the workers it waits for.
    (void)QTest::qWaitFor([&future] { return future.isFinished(); }, 30'000);
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

// The log lines written since the capture began (the logger writes into a folder that outlives every test).
class LogCapture final
{
public:
    LogCapture();
    QStringList lines() const;
    // Whether a line of `level` ("INFO", "WARNING", ...) ends with " - " + message.
    bool contains(const QString &level, const QString &message) const;
    int count(const QString &level, const QString &message) const;
    // Whether a line of `level` has a message beginning with `prefix`.
    bool containsPrefix(const QString &level, const QString &prefix) const;

private:
    qint64 m_start = 0;
};

// Builds a folder (and missing parents) and returns its path.
QString makeFolder(const QString &path);
