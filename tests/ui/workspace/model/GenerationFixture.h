#pragma once

#include "ActionFixture.h"

#include "foundation/files/BuildTree.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"
#include "ui/workspace/model/MatterWorkspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>

#include <signal.h>

// The workspace over the document engine the build ships (its runtime and engine package, linked
// into the practice's resources), on a recording desktop. A test may put the stand-in engine script
// of the fixtures in its place.
class GenerationTest : public WorkspaceTest
{
protected:
    static inline const QString kSamplePacks = BuildTree::sourcePath(u"examples/templates/");

    void configure(AppServices::Setup &setup) override
    {
        QDir().mkpath(setup.resources);
        for (const char *entry : {"PythonRuntime", "Python"}) {
            ASSERT_TRUE(QFile::link(BuildTree::buildPath(u"resources/") + QLatin1String(entry),
                                    QDir(setup.resources).filePath(QLatin1String(entry))));
        }
    }

    // Replaces the engine with the stand-in script, which does what `behaviour` says.
    void useStandInEngine(const QJsonObject &behaviour)
    {
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("Resources/Python"))));
        const QString package = path(QStringLiteral("Resources/Python/document_engine"));
        QDir().mkpath(package);
        ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("engine/fake_document_engine.py")),
                                package + QStringLiteral("/__main__.py")));
        writeFile(QStringLiteral("Resources/Python/document_engine/behaviour.json"), QJsonDocument(behaviour).toJson());
    }

    // The stand-in's process once it has started; 0 when it did not start.
    qint64 standInProcess() const
    {
        const QString record = path(QStringLiteral("Resources/Python/document_engine/record.json"));
        (void)QTest::qWaitFor([&] { return QFileInfo(record).size() > 0; }, 30000);
        return QJsonDocument::fromJson(readFile(QStringLiteral("Resources/Python/document_engine/record.json")))
            .object()
            .value(QStringLiteral("pid"))
            .toInteger();
    }

    static bool processRuns(qint64 pid) { return ::kill(pid_t(pid), 0) == 0; }

    // Copies a file of the sample packs to `relative` below the templates root.
    void copyToTemplates(const QString &sample, const QString &relative) const
    {
        const QString target = path(QStringLiteral("Templates/") + relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(kSamplePacks + sample, target)) << target.toStdString();
    }

    // Copies a whole sample pack below the templates root.
    void copySamplePack(const QString &name) const
    {
        QDirIterator files(kSamplePacks + name, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString relative = QDir(kSamplePacks).relativeFilePath(files.next());
            copyToTemplates(relative, relative);
        }
    }

    MatterWorkspace &generationModel(const MatterMetadata &metadata)
    {
        MatterWorkspace &model = loadedWorkspace(writeMatter(metadata));
        model.actions().setDesktop(desk.desktop());
        return model;
    }

    QString banner(const MatterWorkspace &model) const
    {
        const auto &shown = model.feedback().actionFeedback();
        return shown ? shown->message : QString();
    }

    static QString workingDocuments(const MatterWorkspace &model)
    {
        return QDir(model.matter().matterFolder()).filePath(QStringLiteral("Working Documents"));
    }

    QList<QUrl> openedWorkingDocuments(const MatterWorkspace &model) const
    {
        QList<QUrl> opened;
        for (const QUrl &url : desk.opened) {
            if (url == QUrl::fromLocalFile(workingDocuments(model)))
                opened.append(url);
        }
        return opened;
    }

    RecordingDesktop desk;
};
