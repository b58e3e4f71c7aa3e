#include "NewDocumentTestSupport.h"

#include "LogCapture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The pack "Wills" with precedents in two folders, and a matter of that type.
class PresetsAndPreselectionTest : public NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        for (const char *file :
             {"Will.docx", "Letters/Advice.docx", "Other Letters/Advice.docx", "Notes/Advice.rtf", "Notes/Summary.rtf"})
            writeFile(QStringLiteral("Templates/Wills/precedents/") + QLatin1String(file), "x");
        m_folder = writeMatter(QStringLiteral("m"), matterOfType(QStringLiteral("Wills")));
    }

    QString at(const char *relative) const
    {
        return path(QStringLiteral("Templates/Wills/precedents/")) + QLatin1String(relative);
    }

    std::unique_ptr<NewDocumentViewModel> loaded(std::optional<QString> preselected = std::nullopt)
    {
        auto model = makeModel(std::nullopt, std::move(preselected));
        load(*model, m_folder);
        return model;
    }

    QString m_folder;
};

} // namespace

TEST_F(PresetsAndPreselectionTest, APresetKeepsTheSelectionAsSortedPathsBelowThePrecedentsFolder)
{
    auto model = loaded();
    model->precedents().togglePrecedent(at("Will.docx"));
    model->precedents().togglePrecedent(at("Letters/Advice.docx"));
    // Kept from another pack: it has no path below this folder.
    model->precedents().togglePrecedent(path(QStringLiteral("Templates/Probate/precedents/Notice.docx")));
    model->precedents().setShowingSavePreset(true);

    model->precedents().setNewPresetName(QString());
    LogCapture log;
    model->precedents().saveCurrentSelectionAsPreset();
    EXPECT_TRUE(m_presets->presets().isEmpty()); // no name, nothing saved
    EXPECT_TRUE(model->precedents().showingSavePreset());

    model->precedents().setNewPresetName(QStringLiteral("  "));
    model->precedents().saveCurrentSelectionAsPreset();

    EXPECT_EQ(model->precedents().newPresetName(), QString());
    EXPECT_FALSE(model->precedents().showingSavePreset());
    ASSERT_EQ(model->precedents().availablePresets().size(), 1);
    EXPECT_EQ(log.count(QStringLiteral("WARNING"),
                        QStringLiteral("Preset leaves out a precedent outside the precedents folder: ")
                            + path(QStringLiteral("Templates/Probate/precedents/Notice.docx"))),
              1);

    const QJsonArray stored =
        QJsonDocument::fromJson(readFile(QStringLiteral("Presets/precedent-presets.json"))).array();
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject preset = stored[0].toObject();
    EXPECT_EQ(preset.value(QStringLiteral("name")).toString(), QStringLiteral("  "));
    EXPECT_EQ(preset.value(QStringLiteral("matterType")).toString(), QStringLiteral("Wills"));
    EXPECT_EQ(preset.value(QStringLiteral("relativePaths")).toArray(),
              (QJsonArray{QStringLiteral("Letters/Advice.docx"), QStringLiteral("Will.docx")}));
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(preset.value(QStringLiteral("createdDate")).toDouble(), double(reference.secsTo(m_clock.now())));
    EXPECT_EQ(preset.value(QStringLiteral("id")).toString(), model->precedents().availablePresets()[0].id);
}

TEST_F(PresetsAndPreselectionTest, OnlyPresetsOfExactlyTheMattersTypeAreOffered)
{
    const auto preset = [](const char *type) {
        return PrecedentPreset{QStringLiteral("ID-") + QLatin1String(type),
                               QStringLiteral("Set"),
                               QLatin1String(type),
                               {QStringLiteral("Will.docx")},
                               QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC)};
    };
    m_presets->appendPreset(preset("Wills"));
    m_presets->appendPreset(preset("wills"));
    m_presets->appendPreset(preset("Probate"));
    auto model = loaded();
    ASSERT_EQ(model->precedents().availablePresets().size(), 1);
    EXPECT_EQ(model->precedents().availablePresets()[0].matterType, QStringLiteral("Wills"));
}

TEST_F(PresetsAndPreselectionTest, ARegeneratedDocumentsPrecedentIsFoundByPathNameOrStem)
{
    const struct
    {
        const char *requested;
        const char *selected; // none: nothing matches
    } cases[] = {
        {"Other Letters/Advice.docx", "Other Letters/Advice.docx"}, // the path wins over an earlier same name
        {"Advice.docx", "Letters/Advice.docx"},                     // the first of that name in path order
        {"/elsewhere/Will.docx", "Will.docx"},                      // the file name
        {"Summary.doc", "Notes/Summary.rtf"},                       // the name without its extension
        {"advice.docx", nullptr},                                   // exact text only
        {"Gone.docx", nullptr},
    };
    for (const auto &c : cases) {
        LogCapture log;
        auto model = loaded(QLatin1String(c.requested));
        if (!c.selected) {
            EXPECT_TRUE(model->state().selectedPrecedents().isEmpty()) << c.requested;
            EXPECT_EQ(log.count(QStringLiteral("INFO"),
                                QStringLiteral("Regenerate: no precedent matches '") + QLatin1String(c.requested)
                                    + QStringLiteral("' (renamed or cross-pack template?) — "
                                                     "opening unseeded")),
                      1)
                << c.requested;
            continue;
        }
        EXPECT_EQ(model->state().selectedPrecedents(), QSet<QString>{at(c.selected)}) << c.requested;
        EXPECT_EQ(
            log.count(QStringLiteral("INFO"),
                      QStringLiteral("Regenerate: pre-selected precedent ") + QFileInfo(at(c.selected)).fileName()),
            1)
            << c.requested;
        // The folders leading to it are open.
        for (const PrecedentNodePtr &folder : model->precedents().topLevelFolders()) {
            const bool holdsIt = folder->cachedFileURLs().contains(at(c.selected));
            EXPECT_EQ(folder->isExpanded(), holdsIt) << c.requested << " " << folder->name().toStdString();
        }
        EXPECT_EQ(model->precedents().expandGeneration(), 1) << c.requested;
    }
}
