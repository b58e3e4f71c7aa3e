#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <chrono>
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!future.isFinished() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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
