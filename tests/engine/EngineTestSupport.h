#pragma once

#include "Await.h"
#include "TestEnvironment.h"

#include "FakeProcessRunner.h"
#include "PythonScript.h"
#include "engine/DocumentEngine.h"
#include "foundation/settings/ConfigurationService.h"
#include "records/templates/MatterTemplate.h"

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

// Debian's interpreter as the application runs it: the runtime folder in the source resources.
QString realInterpreter();
// A template pack read from the matter.json in `folder`, with its folder set as the loader does.
MatterTemplate loadPack(const QString &folder);
// A sample pack of examples/templates, read in place.
MatterTemplate loadSamplePack(const QString &name);
// Copies a sample pack's folder to `destination`.
void copySamplePack(const QString &name, const QString &destination);

// A fake runner answer: writes `answer` (when not null) to the run's "--output"/"--result" file and
// exits with `status` and `stderrData`.
FakeProcessRunner::Handler engineAnswering(int status, const QByteArray &answer,
                                           const QByteArray &stderrData = QByteArray());
