/*
 * Builds the practice that the new-document tests run on, and the packs, matters and workbooks
 * they feed to it. SetUp makes the folders first and then the services, each after the ones it is
 * constructed from: keychain, configuration, locks, templates, engine, presets, and last the
 * Notion transport, schema and stores. TearDown releases them in exactly the opposite order. The
 * helpers write real files below the temporary folder and hand back the folder's path for a model
 * to load.
 */
#include "NewDocumentTestSupport.h"

#include "TemplateFields.h"

#include "foundation/events/NotificationHub.h"

#include "foundation/files/BuildTree.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

void NewDocumentTest::SetUp()
{
    TempFolderTest::SetUp();
    QDir().mkpath(templatesRoot());
    QDir().mkpath(path(QStringLiteral("Matters")));
    m_keychain = std::make_unique<KeychainService>(m_secrets, QStringLiteral("vellox.test"));
    // The token is stored under the service and account names the keychain itself reports, and
    // before the configuration is given that keychain.
    m_secrets->setItem(m_keychain->service(), m_keychain->notionTokenAccount(), QByteArrayLiteral("secret_test"));
    // Not a unit-test host, so that Notion counts as usable: the stores speak to the local fake.
    m_config = std::make_unique<ConfigurationService>(
        path(QStringLiteral("AppSupport")),
        ConfigurationEnvironment{.unitTestHost = false, .keychain = m_keychain.get(), .homeFolder = path()});
    m_config->assignTemplatesRootPath(templatesRoot());
    m_config->assignMattersRootPath(path(QStringLiteral("Matters")));
    m_config->setNotionClientsDatabaseId(QString::fromLatin1(kClientsDatabaseId));
    m_config->setNotionMattersDatabaseId(QString::fromLatin1(kMattersDatabaseId));

    m_locks = std::make_unique<MatterLockManager>(
        std::make_shared<FixedProcessIdentity>(QStringLiteral("alice"), QStringLiteral("host-1"), 1), m_clock,
        NotificationHub::shared());
    m_templates = std::make_unique<TemplateManager>(*m_config, *m_locks);
    m_engine = std::make_unique<DocumentEngine>(
        m_runner, *m_config,
        DocumentEngine::Dependencies{BuildTree::sourcePath(u"resources/PythonRuntime/python/bin/python3"),
                                     BuildTree::buildPath(u"resources")});
    // Only a path is handed over here; neither the Presets folder nor the file is created by this
    // fixture.
    m_presets =
        std::make_unique<PrecedentPresetService>(path(QStringLiteral("Presets/precedent-presets.json")), m_clock);

    NotionTransport::Options options;
    options.baseUrl = m_notion.baseUrl();
    // This flag is separate from the configuration's flag of the same name above, which is set to
    // false.
    options.unitTestHost = true;
    m_transport = std::make_unique<NotionTransport>(*m_keychain, m_clock, options);
    m_schema = std::make_unique<NotionSchemaService>(*m_transport, m_schemaCache, *m_config);
    m_clients = std::make_unique<NotionClientStore>(*m_transport, *m_schema, *m_config);
    m_matters = std::make_unique<NotionMatterStore>(*m_transport, *m_schema, m_schemaCache, *m_config);
}

void NewDocumentTest::TearDown()
{
    // Users go before what they use. The explicit order matters: by member order alone the
    // keychain would be destroyed before the configuration, which was given a raw pointer to it.
    // The temporary folder goes last, after the services that were given paths inside it.
    m_matters.reset();
    m_clients.reset();
    m_schema.reset();
    m_transport.reset();
    m_presets.reset();
    m_engine.reset();
    m_templates.reset();
    m_locks.reset();
    m_config.reset();
    m_keychain.reset();
    TempFolderTest::TearDown();
}

std::unique_ptr<NewDocumentViewModel> NewDocumentTest::makeModel(std::optional<QString> folder,
                                                                 std::optional<QString> preselected)
{
    // The model works on services the fixture owns, so it has to be gone before TearDown releases
    // them.
    return std::make_unique<NewDocumentViewModel>(services(*m_engine), std::move(folder), std::move(preselected));
}

// The engine is the one service a test can swap, for instance for a FakeDocumentEngine whose
// renders it ends itself.
NewDocumentViewModel::Services NewDocumentTest::services(DocumentEngine &engine)
{
    return NewDocumentViewModel::Services{*m_templates, engine,     *m_presets, *m_config,
                                          *m_clients,   *m_matters, m_clock,    m_dialogs};
}

QString NewDocumentTest::copySamplePack(const QString &name) const
{
    const QDir source(BuildTree::sourcePath(u"examples/templates/") + name);
    const QString destination = QDir(templatesRoot()).filePath(name);
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    // A name without a sample folder gives no files: nothing is copied, no failure is reported,
    // and the returned path is not created here.
    while (it.hasNext()) {
        const QString file = it.next();
        // The path inside the pack is kept: letters/a.docx of the pack Wills lands in
        // Wills/letters/a.docx under the templates root.
        const QString target = QDir(destination).filePath(source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy makes no folders, hence the mkpath before it, and it refuses to overwrite,
        // so copying the same pack twice in one test fails here.
        EXPECT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
    return destination;
}

QString NewDocumentTest::writeMatter(const QString &folderName, const MatterMetadata &metadata) const
{
    const QString folder = QDir(path(QStringLiteral("Matters"))).filePath(folderName);
    QDir().mkpath(folder);
    const auto saved = metadata.save(folder, path(QStringLiteral("Matters")));
    EXPECT_TRUE(saved.has_value());
    return folder;
}

MatterMetadata NewDocumentTest::matterOfType(const QString &type)
{
    MatterMetadata metadata;
    metadata.version = QStringLiteral("2.0");
    metadata.matterNumber = QStringLiteral("2025-00042");
    metadata.matterTitle = QStringLiteral("Purchase of 7 Wattle Street");
    metadata.matterType = type;
    // Given in UTC, so the instant is the same whatever time zone the machine is set to.
    metadata.createdDate = QDateTime(QDate(2025, 10, 1), QTime(9, 0), Qt::UTC);
    return metadata;
}

MatterMetadata NewDocumentTest::estateMatter(const QList<TemplateField> &fields)
{
    MatterMetadata metadata = matterOfType(QStringLiteral("Estate Letters"));
    TemplateBlock deceased;
    deceased.id = QStringLiteral("deceased");
    deceased.name = QStringLiteral("Deceased");
    TemplateField name = field(QStringLiteral("deceased.full_name"));
    name.required = true;
    name.helpText = QStringLiteral("As it appears on the death certificate");
    // The required name is put in front, so two extra fields give a block of three with the name
    // at index 0.
    deceased.fields = QList<TemplateField>{name} + fields;
    metadata.blocks = QList<TemplateBlock>{deceased};
    metadata.customData = {{QStringLiteral("institution.estates_email"), QStringLiteral("estates@bank")}};
    return metadata;
}

MissingField NewDocumentTest::missingField(const char *key, const QStringList &foundIn, const char *type)
{
    MissingField field;
    field.key = QString::fromLatin1(key);
    field.inferredType = QString::fromLatin1(type);
    field.foundIn = foundIn;
    return field;
}

Client NewDocumentTest::annExample()
{
    Client client;
    client.id = QStringLiteral("client-1");
    client.givenName = QStringLiteral("Ann");
    client.surname = QStringLiteral("Example");
    client.fullName = QStringLiteral("Ann Example");
    return client;
}

void NewDocumentTest::writeWorkbook(const QString &packFolder, const QString &matterFolder,
                                    const QJsonObject &values) const
{
    // The script reads the pack's workbook and saves to the matter folder, so the pack stays
    // unchanged. Row 1 is skipped as the heading; column A holds the key and column C receives the
    // value. A key without a row is appended, so a new key "x" with value "1" becomes the row x,
    // x, 1.
    runPython(QStringLiteral("import json, openpyxl, sys\n"
                             "book = openpyxl.load_workbook(sys.argv[1])\n"
                             "values = json.loads(sys.argv[3])\n"
                             "sheet = book.active\n"
                             "seen = set()\n"
                             "for row in sheet.iter_rows(min_row=2):\n"
                             "    if row[0].value in values:\n"
                             "        row[2].value = values[row[0].value]\n"
                             "        seen.add(row[0].value)\n"
                             "for key in values:\n"
                             "    if key not in seen:\n"
                             "        sheet.append([key, key, values[key]])\n"
                             "book.save(sys.argv[2])\n"),
              {QDir(packFolder).filePath(QStringLiteral("Matter.xlsx")),
               QDir(matterFolder).filePath(QStringLiteral("Matter.xlsx")),
               QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact))});
}

void NewDocumentTest::load(NewDocumentViewModel &model, const QString &folder)
{
    const QFuture<void> loaded = model.loadMatterData(folder);
    // qWaitFor keeps the event loop turning, which lets queued results arrive, and gives up after
    // 60 seconds. ASSERT_TRUE leaves only this function, so after a timeout the calling test still
    // carries on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.isFinished(); }, 60'000));
}
