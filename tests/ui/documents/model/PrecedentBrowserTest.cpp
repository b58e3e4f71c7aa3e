#include "NewDocumentTestSupport.h"

#include "LogCapture.h"
#include "ui/documents/model/PrecedentTree.h"

#include <QDir>
#include <QFile>

namespace {

// A precedents folder with folders and files of every kind the browser must sort or leave out.
class PrecedentBrowserTest : public NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        for (const char *file :
             {// Kept.
              "Letters/Letter to client.docx", "Letters/apple.docx", "Letters/Banana.docx", "Letters/cherry.docx",
              "Letters/Advice/Advice.docx", "Letter.DOCX", "Zeta.pdf", "Wills/B.docx", "Wills/a.docx",
              // Left out: not precedents, hidden, superseded, or in superseded or empty folders.
              "Letters/~$Letter to client.docx", "Letters/notes.txt", "Letters/.hidden.docx", "Letters/Letter_old.docx",
              "Letters/_archive/Archived.docx", "Deprecated/Old.docx", "Old versions of wills/Will.docx",
              "Empty/readme.txt", ".git/config.docx"}) {
            writeFile(QStringLiteral("Templates/Pack/precedents/") + QLatin1String(file), "x");
        }
        m_root = path(QStringLiteral("Templates/Pack/precedents"));
    }

    QString at(const char *relative) const { return m_root + QLatin1Char('/') + QLatin1String(relative); }

    // A model whose matter's type falls back to the pack folder "Pack" under the templates root.
    std::unique_ptr<NewDocumentViewModel> discovered(bool expanded = false)
    {
        m_config->setExpandPrecedentFoldersByDefault(expanded);
        auto model = makeModel();
        load(*model, writeMatter(QStringLiteral("m"), matterOfType(QStringLiteral("Pack"))));
        return model;
    }

    static QStringList names(const QList<PrecedentNodeData> &nodes)
    {
        QStringList result;
        for (const PrecedentNodeData &node : nodes)
            result.append(node.name);
        return result;
    }

    static QStringList rowNames(const PrecedentSection &section)
    {
        QStringList result;
        for (const FlatPrecedentRow &row : section.rows)
            result.append(QString(row.indentLevel, QLatin1Char('>')) + row.node->name());
        return result;
    }

    QString m_root;
};

} // namespace

TEST_F(PrecedentBrowserTest, TheTreePutsFoldersFirstSortsByNameAndLeavesOutWhatIsNoPrecedent)
{
    const QList<PrecedentNodeData> tree = PrecedentTree::scan(m_root);
    EXPECT_EQ(names(tree),
              (QStringList{QStringLiteral("Letters"), QStringLiteral("Wills"), QStringLiteral("Letter"),
                           QStringLiteral("Zeta")}));
    ASSERT_TRUE(tree[0].isFolder);
    EXPECT_EQ(names(tree[0].children),
              (QStringList{QStringLiteral("Advice"), QStringLiteral("apple"), QStringLiteral("Banana"),
                           QStringLiteral("cherry"), QStringLiteral("Letter to client")}));
    EXPECT_TRUE(tree[0].children[0].isFolder);
    EXPECT_EQ(tree[2].url, at("Letter.DOCX"));

    // The flat list: code-point order of the whole path, the same files.
    EXPECT_EQ(PrecedentTree::listFiles(m_root),
              (QStringList{at("Letter.DOCX"), at("Letters/Advice/Advice.docx"), at("Letters/Banana.docx"),
                           at("Letters/Letter to client.docx"), at("Letters/apple.docx"), at("Letters/cherry.docx"),
                           at("Wills/B.docx"), at("Wills/a.docx"), at("Zeta.pdf")}));
}

TEST_F(PrecedentBrowserTest, DiscoveryFallsBackToTheMatterTypesFolderOnlyForOnePlainName)
{
    LogCapture log;
    auto model = discovered();
    EXPECT_EQ(model->state().precedentsRoot(), m_root);
    EXPECT_EQ(model->precedents().availablePrecedents().size(), 9);
    EXPECT_EQ(model->precedents().precedentHierarchy().size(), 4);
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("No resolved template available, falling back to default precedents path")),
              1);
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Found 9 precedent templates in 4 top-level items")), 1);

    // A matter type that would lead out of its folder lists nothing and changes nothing.
    writeFile(QStringLiteral("Outside/precedents/Secret.docx"), "x");
    for (const char *type : {"../Outside", "Pack/../../Outside", "/Outside", ".."}) {
        const QString folder = writeMatter(QStringLiteral("m-") + QString::number(qHash(QLatin1String(type))),
                                           matterOfType(QLatin1String(type)));
        load(*model, folder);
        EXPECT_EQ(model->state().precedentsRoot(), m_root) << type;
        EXPECT_EQ(model->precedents().availablePrecedents().size(), 9) << type;
        EXPECT_EQ(log.count(QStringLiteral("WARNING"),
                            QStringLiteral("Precedents folder not found: ") + templatesRoot() + QLatin1Char('/')
                                + QLatin1String(type) + QStringLiteral("/precedents")),
                  1)
            << type;
    }
}

TEST_F(PrecedentBrowserTest, APrecedentsFolderThatCannotBeReadSaysWhy)
{
    QDir().mkpath(path(QStringLiteral("Templates/Loop")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Templates/Loop/precedents")),
                            path(QStringLiteral("Templates/Loop/precedents"))));
    writeFile(QStringLiteral("Templates/File/precedents"), "x");
    QDir().mkpath(path(QStringLiteral("Templates/Gone")));
    const struct
    {
        const char *type;
        std::optional<QString> problem;
    } cases[] = {
        {"Loop",
         QStringLiteral("The precedents folder \u201Cprecedents\u201D is a link that leads to no folder (it may "
                        "lead back to itself).")},
        {"File", QStringLiteral("\u201Cprecedents\u201D is a file, not a folder.")},
        {"Gone", QStringLiteral("The precedents folder \u201Cprecedents\u201D is missing.")},
        {"Pack", std::nullopt},
    };
    auto model = makeModel();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        load(*model, writeMatter(QStringLiteral("m-") + QLatin1String(c.type), matterOfType(QLatin1String(c.type))));
        EXPECT_EQ(model->precedents().precedentsProblem(), c.problem);
    }
}

TEST_F(PrecedentBrowserTest, SectionsFollowTheExpansionAndTheSearch)
{
    auto model = discovered();
    const QList<PrecedentSection> collapsed = model->precedents().precedentSections(QString());
    ASSERT_EQ(collapsed.size(), 3);
    // A collapsed sub-folder gives only its own row; the top-level folder heads its section.
    EXPECT_EQ(rowNames(collapsed[0]),
              (QStringList{QStringLiteral("Advice"), QStringLiteral("apple"), QStringLiteral("Banana"),
                           QStringLiteral("cherry"), QStringLiteral("Letter to client")}));
    EXPECT_EQ(collapsed[2].folder->name(), QStringLiteral("Other"));
    EXPECT_EQ(collapsed[2].folder->url(), m_root);
    EXPECT_EQ(rowNames(collapsed[2]), (QStringList{QStringLiteral("Letter"), QStringLiteral("Zeta")}));
    EXPECT_EQ(collapsed[2].matchCount, 0);
    EXPECT_NE(model->precedents().precedentSections(QString())[2].id(), collapsed[2].id());

    const struct
    {
        const char *search;
        QList<QStringList> rows; // per section, "Other" last
        QList<int> matches;
    } cases[] = {
        {"  LETTER \n", {{QStringLiteral("Letter to client")}, {QStringLiteral("Letter")}}, {1, 1}},
        {"advice", {{QStringLiteral("Advice"), QStringLiteral(">Advice")}}, {1}},
        {"wills", {}, {}}, // a folder's own name is never matched
        {"nothing like it", {}, {}},
    };
    for (const auto &c : cases) {
        const QList<PrecedentSection> sections = model->precedents().precedentSections(QLatin1String(c.search));
        ASSERT_EQ(sections.size(), c.rows.size()) << c.search;
        for (qsizetype i = 0; i < sections.size(); ++i) {
            EXPECT_EQ(rowNames(sections[i]), c.rows[i]) << c.search;
            EXPECT_EQ(sections[i].matchCount, c.matches[i]) << c.search;
        }
    }

    const int generation = model->precedents().expandGeneration();
    model->precedents().expandAllFolders();
    EXPECT_EQ(model->precedents().expandGeneration(), generation + 1);
    EXPECT_EQ(model->precedents().precedentSections(QString())[0].rows.size(), 6);
    model->precedents().toggleExpanded(model->precedents().topLevelFolders()[0]->children()[0]);
    EXPECT_EQ(model->precedents().precedentSections(QString())[0].rows.size(), 5);
    EXPECT_EQ(model->precedents().expandGeneration(), generation + 2);
    model->precedents().revealPrecedent(QStringLiteral("/not/in/the/tree.docx"));
    EXPECT_EQ(model->precedents().expandGeneration(), generation + 2);
}

TEST_F(PrecedentBrowserTest, FoldersStartAsTheSettingSays)
{
    auto model = discovered(true);
    EXPECT_TRUE(model->precedents().topLevelFolders()[0]->children()[0]->isExpanded());
    EXPECT_EQ(model->precedents().precedentSections(QString())[0].rows.size(), 6);
}

TEST_F(PrecedentBrowserTest, AFolderTogglesAsAWhole)
{
    auto model = discovered();
    const PrecedentNodePtr letters = model->precedents().topLevelFolders()[0];
    ASSERT_EQ(letters->cachedFileCount(), 5);
    const QStringList files = letters->cachedFileURLs();
    EXPECT_EQ(files.first(), at("Letters/Advice/Advice.docx"));

    model->precedents().togglePrecedent(files[0]);
    model->precedents().togglePrecedent(files[1]);
    model->precedents().toggleFolder(letters); // partly selected: all become selected
    EXPECT_EQ(model->state().selectedPrecedents(), QSet<QString>(files.begin(), files.end()));
    model->precedents().toggleFolder(letters); // all selected: all go
    EXPECT_TRUE(model->state().selectedPrecedents().isEmpty());
    model->precedents().togglePrecedent(at("Zeta.pdf"));
    model->precedents().togglePrecedent(at("Zeta.pdf"));
    EXPECT_TRUE(model->state().selectedPrecedents().isEmpty());
}
