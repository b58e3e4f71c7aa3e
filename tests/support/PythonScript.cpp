#include "PythonScript.h"

#include "foundation/process/SystemProcessRunner.h"
#include "foundation/time/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

QString runPython(const QString &script, const QStringList &arguments)
{
    SystemProcessRunner runner{Clock::shared()};
    ProcessSpec params;
    params.executable = QStringLiteral("/usr/bin/python3");
    params.arguments = QStringList{QStringLiteral("-c"), script} + arguments;
    params.timeout = std::chrono::seconds(60);
    const ProcessRunResult result = runner.runBlocking(params);
    EXPECT_TRUE(result && result->exitStatus == 0)
        << (result ? result->stderrData.toStdString() : result.error().description().toStdString());
    return result ? QString::fromUtf8(result->stdoutData) : QString();
}
