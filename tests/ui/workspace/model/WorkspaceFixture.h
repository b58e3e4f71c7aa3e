#pragma once

#include "Await.h"
#include "FakeClock.h"
#include "TestEnvironment.h"

#include "app/services/AppServices.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterManager.h"
#include "records/MatterMetadata.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"
#include "ui/workspace/model/MatterNavigationModel.h"
#include "ui/workspace/model/MatterRecordModel.h"
#include "ui/workspace/model/MatterWorkspace.h"
#include "ui/workspace/model/WorkspaceServices.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPromise>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

// The record model inside a workspace, for the record model's own tests; every other test takes
// the workspace's interfaces and models.
struct MatterWorkspaceTestPeer
{
    static MatterRecordModel &record(const MatterWorkspace &workspace) { return *workspace.m_record; }
};

// The record model of what holds a workspace: an editing session, a matter view.
template <typename Holder>
MatterRecordModel &recordOf(const Holder &holder)
{
    return MatterWorkspaceTestPeer::record(holder.workspace());
}

// The metadata writer of the tests: writes at once by default; a test may make each write take a
// while on the fake clock, or fail.
class TestMetadataWriter final
{
public:
    explicit TestMetadataWriter(FakeClock &clock) : m_clock(clock) { }

    std::chrono::milliseconds delay{0};
    bool fail = false;
    int writes = 0;
    // What each write was given, in order.
    QList<MatterMetadata> written;

    WorkspaceServices::MetadataWriter writer()
    {
        return [this](const MatterMetadata &metadata, const QString &folder,
                      const std::optional<QByteArray> &expected) {
            ++writes;
            written.append(metadata);
            auto promise = std::make_shared<QPromise<WorkspaceServices::WriteResult>>();
            promise->start();
            const auto future = promise->future();
            const bool failing = fail;
            const auto finish = [promise, metadata, folder, failing, expected] {
                if (failing) {
                    promise->addResult(tl::unexpected(
                        RecordFileError{RecordFileError::Kind::writeFailed, folder, QStringLiteral("disk full")}));
                } else {
                    promise->addResult(metadata.saveIfUnchanged(folder, QFileInfo(folder).absolutePath(), expected));
                }
                promise->finish();
            };
            if (delay.count() == 0) {
                finish();
            } else {
                m_pending.append(promise);
                m_clock.callAfter(delay, &m_context, finish);
            }
            return future;
        };
    }

    // Ends every write still waiting (as failures never read), before the model goes.
    void abandon()
    {
        for (const auto &promise : std::as_const(m_pending)) {
            if (!promise->future().isFinished())
                promise->finish();
        }
        m_pending.clear();
    }

private:
    FakeClock &m_clock;
    QObject m_context;
    QList<std::shared_ptr<QPromise<WorkspaceServices::WriteResult>>> m_pending;
};

// The application's services over temporary folders on a fake clock, a templates root and a
// matters root, and helpers to write template packs and matters.
class WorkspaceTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        QDir().mkpath(path(QStringLiteral("Templates")));
        QDir().mkpath(path(QStringLiteral("Matters")));
        AppServices::Setup setup;
        setup.applicationSupport = path(QStringLiteral("Support"));
        setup.userDefaultsFile = path(QStringLiteral("defaults.ini"));
        setup.resources = path(QStringLiteral("Resources"));
        setup.precedentPresets = path(QStringLiteral("Presets/precedent-presets.json"));
        setup.arguments = arguments();
        setup.unitTestHost = true;
        setup.openUrl = [](const QUrl &) { return false; };
        configure(setup);
        app = std::make_unique<AppServices>(setup, clock, hub);
        app->configuration().assignTemplatesRootPath(path(QStringLiteral("Templates")));
        app->configuration().assignMattersRootPath(path(QStringLiteral("Matters")));
    }

    void TearDown() override
    {
        writer.abandon();
        workspaces.clear();
        app.reset();
        TempFolderTest::TearDown();
    }

    virtual QStringList arguments() const { return {QStringLiteral("vellox"), QStringLiteral("--no-notion")}; }
    // More of the setup (local fake servers).
    virtual void configure(AppServices::Setup &setup) { Q_UNUSED(setup); }

    WorkspaceServices services()
    {
        WorkspaceServices made = app->workspaceServices();
        made.matter.writeMetadata = writer.writer();
        return made;
    }

    MatterWorkspace &newWorkspace(const WorkspaceServices &made)
    {
        workspaces.push_back(std::make_unique<MatterWorkspace>(made));
        return *workspaces.back();
    }
    MatterWorkspace &newWorkspace() { return newWorkspace(services()); }
    MatterWorkspace &loadedWorkspace(const QString &folder)
    {
        MatterWorkspace &workspace = newWorkspace();
        await(workspace.lifecycle().load(folder));
        return workspace;
    }

    // The record model of a new workspace.
    MatterRecordModel &newModel(const WorkspaceServices &made)
    {
        return MatterWorkspaceTestPeer::record(newWorkspace(made));
    }
    MatterRecordModel &newModel() { return newModel(services()); }
    // The record model of the workspace made last.
    MatterRecordModel &lastModel() { return MatterWorkspaceTestPeer::record(*workspaces.back()); }
    // The workspace that holds `model`, made by newModel().
    MatterWorkspace &workspaceOf(const MatterRecordModel &model) const
    {
        for (const auto &workspace : workspaces) {
            if (&MatterWorkspaceTestPeer::record(*workspace) == &model)
                return *workspace;
        }
        ADD_FAILURE() << "the model was not made by the fixture";
        std::abort();
    }

    // Where the window of the workspace that holds `model` is, and its interview.
    MatterNavigationModel &navigationOf(const MatterRecordModel &model) const
    {
        return workspaceOf(model).navigationModel();
    }

    // A template pack folder under the templates root holding `json` as its matter.json.
    void writeTemplate(const QString &name, const QByteArray &json)
    {
        writeFile(QStringLiteral("Templates/") + name + QStringLiteral("/matter.json"), json);
    }

    // A matter record of the given type with the given stored values.
    static MatterMetadata matterRecord(const QString &number, const QString &type,
                                       const QHash<QString, QString> &values = {})
    {
        MatterMetadata metadata;
        metadata.version = QStringLiteral("2.0");
        metadata.matterNumber = number;
        metadata.matterTitle = number + QStringLiteral(" - ") + type;
        metadata.matterType = type;
        metadata.createdDate = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
        metadata.customData = values;
        return metadata;
    }

    // The folder name the naming pattern gives the matter.
    QString patternName(const MatterMetadata &metadata) const
    {
        QList<MatterManager::ClientName> names;
        for (const Client &client : metadata.clients.value_or(QList<Client>{}))
            names.append({client.surname, client.givenName});
        MatterManager::FieldValues values;
        for (auto it = metadata.customData.cbegin(); it != metadata.customData.cend(); ++it)
            values.insert(it.key(), it.value());
        return app->matters().folderName(metadata.matterNumber, names, metadata.matterType, values);
    }

    // Writes `metadata` into a new folder under the matters root, named by the pattern unless a name
    // is given; gives the folder.
    QString writeMatter(const MatterMetadata &metadata, const QString &folderName = {})
    {
        const QString folder =
            path(QStringLiteral("Matters/") + (folderName.isEmpty() ? patternName(metadata) : folderName));
        QDir().mkpath(folder);
        const auto saved = metadata.save(folder, path(QStringLiteral("Matters")));
        EXPECT_TRUE(saved.has_value());
        return folder;
    }

    MatterRecordModel &loadedModel(const QString &folder)
    {
        MatterRecordModel &model = newModel();
        await(model.load(folder));
        return model;
    }

    // The metadata file of the folder as it is on disk.
    static MatterMetadata onDisk(const QString &folder)
    {
        const auto loaded = MatterMetadata::load(folder);
        EXPECT_TRUE(loaded.has_value());
        return loaded ? *loaded : MatterMetadata{};
    }

    // Lets the event loop deliver what finished work queued for the main thread.
    static void settle() { QTest::qWait(0); }
    // Advances the fake clock, then lets queued continuations run.
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        for (int i = 0; i < 5; ++i)
            settle();
    }

    FakeClock clock;
    NotificationHub hub;
    TestMetadataWriter writer{clock};
    std::unique_ptr<AppServices> app;
    std::vector<std::unique_ptr<MatterWorkspace>> workspaces;
};
