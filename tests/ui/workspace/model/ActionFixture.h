#pragma once

#include "FakeDialogService.h"
#include "WorkspaceFixture.h"

#include "matters/FolderRevealer.h"
#include "platform/Clipboard.h"
#include "platform/PdfPrinter.h"
#include "platform/UrlOpener.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterDesktop.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

// The desktop the matter window would supply, recording what the actions ask of it.
class RecordingDesktop final
    : public UrlOpener
    , public Clipboard
    , public PdfPrinter
{
public:
    bool acceptsUrls = true; // false: the desktop has no handler for any URL
    QList<QUrl> opened;
    QStringList copied;
    QList<QPair<QByteArray, QString>> printed;
    QStringList revealed; // the items the file manager was asked to show

    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return acceptsUrls;
    }
    void setText(const QString &text) override { copied.append(text); }
    void printPdf(const QByteArray &pdf, const QString &jobName) override { printed.append({pdf, jobName}); }

    FakeDialogService dialogs;
    FolderRevealer folders{[](const QUrl &) { return true; },
                           [this](const QStringList &uris, QObject *, std::function<void(bool)> done) {
                               revealed += uris;
                               done(true);
                           }};

    MatterDesktop desktop() { return MatterDesktop{*this, folders, *this, dialogs, *this}; }
};

// A template pack "Conveyancing Purchase" whose stages include "Compliance".
inline const QByteArray kComplianceTemplate = R"({
  "name": "Conveyancing Purchase",
  "workflow_stages": ["Intake", "Compliance"],
  "blocks": [
    {"id": "intake", "name": "Intake", "workflow_stage": "Intake", "fields": [
      {"key": "property.address", "label": "Address", "type": "text"}
    ]},
    {"id": "aml", "name": "Compliance", "workflow_stage": "Compliance", "fields": [
      {"key": "aml.status", "label": "Status", "type": "text"}
    ]}
  ]
})";

// The workspace over a recording desktop, with the compliance template installed.
class ActionTest : public WorkspaceTest
{
protected:
    static inline const QString kPageID = QStringLiteral("1a2b3c4d-5e6f-7a8b-9c0d-1e2f3a4b5c6d");

    void SetUp() override
    {
        WorkspaceTest::SetUp();
        writeTemplate(QStringLiteral("Conveyancing Purchase"), kComplianceTemplate);
    }

    // A loaded model on the recording desktop.
    MatterWorkspace &actionModel(const MatterMetadata &metadata, const QString &folderName = {})
    {
        MatterWorkspace &model = loadedWorkspace(writeMatter(metadata, folderName));
        model.actions().setDesktop(desk.desktop());
        return model;
    }

    // A linked purchase matter numbered 2025-00001.
    static MatterMetadata linkedPurchase(const QHash<QString, QString> &values = {})
    {
        MatterMetadata metadata =
            matterRecord(QStringLiteral("2025-00001"), QStringLiteral("Conveyancing Purchase"), values);
        metadata.crm = MatterMetadata::CRMMetadata{QStringLiteral("notion"), QString(), kPageID,
                                                   QStringLiteral("clients-db"), QStringLiteral("matters-db")};
        return metadata;
    }

    // A matter folder whose metadata file (the plain "matter.json") holds `rawNumber` as the matter
    // number as another machine might have written it.
    QString writeMatterNumbered(const MatterMetadata &metadata, const QString &folderName, const QString &rawNumber)
    {
        const QString folder = writeMatter(metadata, folderName);
        QFile file(folder + QLatin1Char('/') + metadata.matterNumber + QStringLiteral("-matter.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        file.remove();
        json.insert(QStringLiteral("matterNumber"), rawNumber);
        writeFile(QStringLiteral("Matters/") + folderName + QStringLiteral("/matter.json"),
                  QJsonDocument(json).toJson());
        return folder;
    }

    // Runs the action to its end.
    void run(MatterWorkspace &model, MatterAction action)
    {
        const QFuture<void> ended = model.actions().executeAction(action);
        (void)QTest::qWaitFor([&] { return ended.isFinished(); }, 30000);
        ASSERT_TRUE(ended.isFinished());
    }

    QString feedback(const MatterWorkspace &model) const
    {
        const auto &shown = model.feedback().actionFeedback();
        return shown ? shown->message : QString();
    }

    // The text of a PDF file as pdftotext reads it.
    static QString pdfText(const QString &file)
    {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/pdftotext"), {file, QStringLiteral("-")});
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // The drawing joins "f" and "i" into one glyph.
        return QString::fromUtf8(process.readAllStandardOutput()).replace(QChar(0xFB01), QStringLiteral("fi"));
    }

    RecordingDesktop desk;
};
