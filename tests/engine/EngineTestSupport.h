#pragma once

#include "TestEnvironment.h"

#include "FakeProcessRunner.h"
#include "engine/DocumentEngine.h"
#include "foundation/ConfigurationService.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

// A practice on a temporary folder: the settings service with its templates root ("Templates")
// and matters root ("Matters"), the private temp folder ("tmp") and an engine package folder under
// "Resources" that runs the fake engine script when asked to.
class EngineTest : public TempFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A bridge over `runner`, the practice's settings and the resources folder, run by Debian's python3.
    std::unique_ptr<DocumentEngine> makeEngine(ProcessRunner &runner) const;

    // Puts the fake engine script in place, answering with `behaviour` (see the script).
    void installFakeEngine(const QJsonObject &behaviour) const;
    // What the fake engine recorded of its last run.
    QJsonObject fakeEngineRecord() const;

    // The files left in the private temp folder.
    QStringList leftoverExchangeFiles() const;

    ConfigurationService &config() const { return *m_config; }

    std::unique_ptr<ConfigurationService> m_config;
};

// A fake runner answer: writes `answer` (when not null) to the run's "--output"/"--result" file and
// exits with `status` and `stderrData`.
FakeProcessRunner::Handler engineAnswering(int status, const QByteArray &answer,
                                           const QByteArray &stderrData = QByteArray());

// Waits for a future that finishes off the main thread.
template <typename T>
T await(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}
