/*
 * Exercises mirror-will generation from a saved matter down to the files on disk. The fixture
 * copies the Wills sample pack and adds a second template, then opens matters of either type with
 * a chosen client list. One test follows a couple through saving, rendering and opening, and the
 * other checks that a refused matter leaves no write and no folder.
 */
#include "GenerationFixture.h"
#include "LogCapture.h"
#include "ui/workspace/model/DocumentGenerationModel.h"

#include <QFileInfo>

namespace {

Client person(const QString &given, const QString &surname)
{
    Client client;
    client.givenName = given;
    client.surname = surname;
    client.fullName = given + QLatin1Char(' ') + surname;
    return client;
}

class MirrorWillsTest : public GenerationTest
{
protected:
    void SetUp() override
    {
        GenerationTest::SetUp();
        copySamplePack(QStringLiteral("Wills"));
        // The template's name starts with the letters "Will" on purpose: a check that only
        // compared a prefix would take this purchase for a Wills matter.
        writeTemplate(QStringLiteral("Willow"), R"({"name": "Willow St Purchase", "blocks": [{"id": "property",
            "name": "Property", "fields": [{"key": "property.address", "label": "Address", "type": "text"}]}]})");
    }

    MatterWorkspace &willsMatter(const QString &type, const QList<Client> &clients)
    {
        MatterMetadata metadata = matterRecord(QStringLiteral("2025-00003"), type);
        metadata.clients = clients;
        return generationModel(metadata);
    }
};

TEST_F(MirrorWillsTest, ACoupleGetsOneWillEachAfterTheMatterIsSaved)
{
    MatterWorkspace &model = willsMatter(QStringLiteral("Wills"),
                                         {person(QStringLiteral("John"), QStringLiteral("Smith")),
                                          person(QStringLiteral("Jane"), QStringLiteral("Smith"))});
    LogCapture log;
    // Stays at -1 if the preparing phase is never announced, so the expected 1 proves both that
    // the phase was reached and that the one write came before it.
    int writesBeforeRendering = -1;
    QObject::connect(&model.generation(), &DocumentGenerationModel::docgenPhaseChanged, &model, [&] {
        if (model.generation().docgenPhase() == DocumentGenerationPhase::preparing)
            writesBeforeRendering = writer.writes;
    });

    await(model.generation().generateMirrorWills());

    EXPECT_EQ(writesBeforeRendering, 1);
    const QDir folder(workingDocuments(model));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Will - John Smith.docx"))));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Will - Jane Smith.docx"))));
    EXPECT_EQ(banner(model), QStringLiteral("Generated 2 reciprocal wills"));
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Generated mirror wills: 2 documents")), 1);
    // Two wills are written but only one document is opened.
    EXPECT_EQ(openedWorkingDocuments(model).size(), 1);
    EXPECT_EQ(model.generation().docgenPhase(), DocumentGenerationPhase::idle);
}

TEST_F(MirrorWillsTest, OnlyACouplesWillsMatterIsRenderedAndNothingElseIsSaved)
{
    const struct
    {
        QString type;
        QList<Client> clients;
    } cases[] = {
        {QStringLiteral("Wills"), {person(QStringLiteral("John"), QStringLiteral("Smith"))}},
        {QStringLiteral("Willow St Purchase"),
         {person(QStringLiteral("John"), QStringLiteral("Smith")),
          person(QStringLiteral("Jane"), QStringLiteral("Smith"))}},
    };
    for (const auto &[type, clients] : cases) {
        MatterWorkspace &model = willsMatter(type, clients);

        await(model.generation().generateMirrorWills());

        EXPECT_EQ(banner(model), QStringLiteral("Mirror Wills needs a couple's Wills matter")) << type.toStdString();
        // The count runs on across both cases, so a write in the first would fail the second as
        // well.
        EXPECT_EQ(writer.writes, 0);
        EXPECT_FALSE(QFileInfo::exists(workingDocuments(model)));
    }
}

} // namespace
