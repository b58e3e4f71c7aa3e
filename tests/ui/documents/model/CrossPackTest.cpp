/*
 * Exercises borrowing a precedent from a pack of another type: listing the packs, reading one
 * pack's precedents, scanning a chosen one for missing fields, asking for them in a sheet and
 * rendering the document into the matter. Packs and matter are real files, while scans and renders
 * are answered by a fake engine. A scan answer has to be set before a precedent is chosen. A
 * render stays pending until the test answers it, so futures that include one are awaited after
 * that answer.
 */
#include "FakeDocumentEngine.h"
#include "NewDocumentTestSupport.h"
#include "TemplateFields.h"

#include <QDir>
#include <QFileInfo>

using Step = NewDocumentState::WizardStep;

namespace {

// The sample practice's four packs, a pack of another type that declares no precedents folder, and
// a Wills matter; a model over them whose engine the test answers.
class CrossPackTest : public NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        for (const char *pack :
             {"Conveyancing Purchase", "Conveyancing Sale", "Probate and Estate Administration", "Wills"})
            copySamplePack(QLatin1String(pack));
        writeFile(QStringLiteral("Templates/Family Law/matter.json"),
                  R"({"name": "Family Law", "blocks": [{"id": "a", "name": "A", "fields": []}]})");
        // The matter's type makes Wills its own pack, which leaves it out of the packs on offer.
        m_folder = writeMatter(QStringLiteral("2025-00042 Example - Will"), matterOfType(QStringLiteral("Wills")));
        m_engine = std::make_unique<FakeDocumentEngine>(m_runner, *m_config);
        NewDocumentViewModel::Services with = services(*m_engine);
        // Records the path instead of handing the file to the desktop.
        with.openDocument = [this](const QString &file) { m_opened.append(file); };
        m_model = std::make_unique<NewDocumentViewModel>(with, std::nullopt, std::nullopt);
        load(*m_model, m_folder);
    }

    void TearDown() override
    {
        // The model goes before the engine it calls, and both before the base fixture, whose
        // runner and configuration the engine was given.
        m_model.reset();
        m_engine.reset();
        NewDocumentTest::TearDown();
    }

    // Offers the other packs and opens the one named `name`.
    void openPack(const QString &name)
    {
        await(m_model->crossPack().loadOtherPacks());
        for (const MatterTemplate &pack : m_model->crossPack().otherPacks()) {
            if (pack.name == name)
                await(m_model->crossPack().loadOtherPackPrecedents(pack));
        }
        // A name that matches no pack ends here; ASSERT leaves this helper, not the test that
        // called it.
        ASSERT_TRUE(m_model->crossPack().selectedOtherPack());
    }

    QString probatePrecedent(const char *name) const
    {
        return QDir(templatesRoot()).filePath(QStringLiteral("Probate and Estate Administration/precedents/"))
            + QLatin1String(name);
    }

    // Read from disk on each call, so a test sees what was saved and not what the model holds. The
    // matter's metadata has to exist, as the result is dereferenced.
    MatterMetadata stored() const { return *MatterMetadata::load(m_folder); }
    QByteArray storedFile() const
    {
        // The raw bytes, so that a rewrite which alters the layout alone shows up too.
        return readFile(QDir(path()).relativeFilePath(*MatterMetadata::metadataFileURL(m_folder)));
    }

    static TemplateField labelled(const char *key, const char *label)
    {
        TemplateField result = field(QLatin1String(key));
        result.label = QLatin1String(label);
        return result;
    }

    QString m_folder;
    std::unique_ptr<FakeDocumentEngine> m_engine;
    std::unique_ptr<NewDocumentViewModel> m_model;
    QStringList m_opened;
};

} // namespace

TEST_F(CrossPackTest, OffersThePacksOfOtherTypesThatHavePrecedentsAndShowsOnlyTheLastChosenPacksTree)
{
    await(m_model->crossPack().loadOtherPacks());
    QStringList names;
    for (const MatterTemplate &pack : m_model->crossPack().otherPacks())
        names.append(pack.name);
    // Five packs are on disk: Wills drops out as the matter's own and Family Law for want of
    // precedents.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Conveyancing Purchase"), QStringLiteral("Conveyancing Sale"),
                           QStringLiteral("Probate and Estate Administration")}));

    // Two walks under way: the first to finish must not replace the pack chosen last.
    const QFuture<void> first = m_model->crossPack().loadOtherPackPrecedents(m_model->crossPack().otherPacks().at(0));
    // Index 2 is the probate pack in the list checked above. Both walks are started before either
    // is awaited, so their results may arrive in either order.
    const QFuture<void> second = m_model->crossPack().loadOtherPackPrecedents(m_model->crossPack().otherPacks().at(2));
    await(first);
    await(second);
    EXPECT_EQ(m_model->crossPack().selectedOtherPack()->name, QStringLiteral("Probate and Estate Administration"));
    QStringList files;
    for (const PrecedentNodePtr &node : m_model->crossPack().otherPackPrecedents())
        files.append(node->name());
    // Node names come without the extension: the file is Estate Accounts.xlsx.
    EXPECT_TRUE(files.contains(QStringLiteral("Estate Accounts"))) << files.join(u',').toStdString();
    EXPECT_FALSE(m_model->crossPack().isLoadingOtherPackPrecedents());
}

TEST_F(CrossPackTest, AskedFieldsTakeThePacksLabelsOrOnesMadeFromTheKey)
{
    // Dots and underscores separate words, and empty parts vanish. The first letter of a word is
    // raised and the rest kept, so dateOfDeath becomes DateOfDeath.
    const struct
    {
        const char *key;
        const char *label;
    } labels[] = {
        {"client.given_name", "Client Given Name"},
        {"deceased..dateOfDeath", "Deceased DateOfDeath"},
        {"_x_", "X"},
    };
    for (const auto &row : labels)
        EXPECT_EQ(CrossPackModel::crossPackLabel(QLatin1String(row.key)), QLatin1String(row.label)) << row.key;

    MatterTemplate pack;
    TemplateBlock block;
    block.fields = {labelled("deceased.full_name", "Name in block")};
    pack.blocks = {block};
    // The same key as in the block under another label: the hidden field's label and help text are
    // the ones asked with.
    TemplateField hidden = labelled("deceased.full_name", "Full name of the deceased");
    hidden.helpText = QStringLiteral("As on the certificate");
    pack.hiddenFields = QList<TemplateField>{hidden};
    MissingField declared = missingField("deceased.full_name", {QStringLiteral("a.docx")});
    // A key the pack does not declare keeps the type and help text from the scan and gets a label
    // made from its key.
    MissingField oneOff = missingField("estate.net_value", {QStringLiteral("a.docx")}, "currency");
    oneOff.helpText = QStringLiteral("From the engine");

    const QList<MissingField> asked = CrossPackModel::crossPackFields({declared, oneOff}, pack);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].label, QStringLiteral("Full name of the deceased"));
    EXPECT_EQ(asked[0].helpText, QStringLiteral("As on the certificate"));
    EXPECT_TRUE(asked[0].isRegistered);
    EXPECT_EQ(asked[1].label, QStringLiteral("Estate Net Value"));
    EXPECT_EQ(asked[1].helpText, QStringLiteral("From the engine"));
    EXPECT_EQ(asked[1].inferredType, QStringLiteral("currency"));
    EXPECT_FALSE(asked[1].isRegistered);
    EXPECT_FALSE(asked[0].required || asked[1].required);
}

TEST_F(CrossPackTest, TheSheetRendersTheScannedPrecedentWithTheTypedValuesSavedIntoTheMatter)
{
    // One of the matter's own precedents is selected: it must not be what the sheet renders.
    m_model->precedents().togglePrecedent(m_model->precedents().availablePrecedents().first());
    openPack(QStringLiteral("Probate and Estate Administration"));
    const QString notice = probatePrecedent("Notice of Intended Application for Probate.docx");
    // Two missing fields make the choice stop at the sheet, with the wizard still at the
    // precedents step.
    m_engine->scanAnswer = {missingField("deceased.full_name", {notice}), missingField("estate.court", {notice})};

    await(m_model->crossPack().selectCrossPackTemplate(notice));
    ASSERT_TRUE(m_model->crossPack().showCrossPackFieldsModal());
    EXPECT_EQ(m_model->state().currentStep(), Step::selectPrecedents);
    // The fallback tells a key stored with an empty value from a key that is absent: an absent one
    // would give "unset".
    EXPECT_EQ(
        m_model->crossPack().crossPackFieldValues().value(QStringLiteral("estate.court"), QStringLiteral("unset")),
        QString());

    m_model->crossPack().setCrossPackFieldValue(QStringLiteral("deceased.full_name"),
                                                QStringLiteral(" Mary  Example "));
    // Not awaited yet: the future finishes after the render is answered, so waiting for it here
    // would not succeed.
    const QFuture<void> generated = m_model->crossPack().generateCrossPackDocument();
    EXPECT_FALSE(m_model->crossPack().showCrossPackFieldsModal());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine->renders.size() == 1; }));
    const FakeDocumentEngine::RenderCall &call = m_engine->renders.first();
    EXPECT_EQ(call.templatePaths, QStringList{notice});
    EXPECT_EQ(call.context.value(QStringLiteral("deceased.full_name")).toString(), QStringLiteral(" Mary  Example "));
    EXPECT_FALSE(call.context.contains(QStringLiteral("estate.court")));
    EXPECT_EQ(QFileInfo(call.outputDirectory).fileName(), QStringLiteral("Working Documents"));
    // Saved before the render starts, spaces kept and the empty value left out.
    EXPECT_EQ(stored().customData.value(QStringLiteral("deceased.full_name")), QStringLiteral(" Mary  Example "));
    EXPECT_FALSE(stored().customData.contains(QStringLiteral("estate.court")));

    const QString output = QDir(m_folder).filePath(QStringLiteral("Working Documents/Notice.docx"));
    // Answers render 0. The file name differs from the precedent's, so the recorded and opened
    // path must come from the engine's answer.
    m_engine->succeed(0, output);
    await(generated);
    EXPECT_EQ(m_model->state().currentStep(), Step::complete);
    EXPECT_EQ(m_model->state().renderedDocuments(), QStringList{output});
    EXPECT_EQ(m_opened, QStringList{output});
    EXPECT_TRUE(m_model->crossPack().crossPackFieldValues().isEmpty());
}

TEST_F(CrossPackTest, APrecedentWithNothingMissingRendersAtOnceAndAnAnswerWithoutADocumentIsAFailure)
{
    openPack(QStringLiteral("Probate and Estate Administration"));
    const QString accounts = probatePrecedent("Estate Accounts.xlsx");
    // No scan answer is set, so nothing is missing and the choice goes straight to rendering. This
    // future covers the render as well and is awaited after the answer.
    const QFuture<void> chosen = m_model->crossPack().selectCrossPackTemplate(accounts);
    EXPECT_FALSE(m_model->crossPack().showCrossPackFieldsModal());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine->renders.size() == 1; }));
    EXPECT_EQ(m_engine->renders.first().templatePaths, QStringList{accounts});

    // A result with neither document nor error. The model turns it into an error named after the
    // precedent, still moves to the complete step and opens nothing.
    m_engine->finish(0, RenderResult{});
    await(chosen);
    EXPECT_EQ(m_model->state().currentStep(), Step::complete);
    EXPECT_TRUE(m_model->state().renderedDocuments().isEmpty());
    ASSERT_EQ(m_model->state().renderErrors().size(), 1);
    EXPECT_EQ(m_model->state().renderErrors().first().message,
              QStringLiteral("Estate Accounts.xlsx: no document was written"));
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(CrossPackTest, ClosingTheSheetForgetsThePackAndWritesNothing)
{
    openPack(QStringLiteral("Conveyancing Sale"));
    // Taken before the sheet opens, to compare the file byte for byte after a value was typed and
    // dropped.
    const QByteArray before = storedFile();
    m_engine->scanAnswer = {missingField("sale.price", {QStringLiteral("x.docx")})};
    await(m_model->crossPack().selectCrossPackTemplate(QStringLiteral("x.docx")));
    m_model->crossPack().setCrossPackFieldValue(QStringLiteral("sale.price"), QStringLiteral("1"));

    m_model->crossPack().dismissCrossPackFields();

    EXPECT_FALSE(m_model->crossPack().showCrossPackFieldsModal());
    EXPECT_FALSE(m_model->crossPack().selectedOtherPack());
    EXPECT_TRUE(m_model->crossPack().crossPackMissingFields().isEmpty());
    EXPECT_EQ(m_model->state().currentStep(), Step::selectPrecedents);
    EXPECT_EQ(m_model->state().errorMessage(), std::nullopt);
    EXPECT_EQ(storedFile(), before);
    EXPECT_TRUE(m_engine->renders.isEmpty());
}
