#pragma once

#include "Await.h"
#include "FakeClock.h"
#include "FakeDialogService.h"
#include "FakeNotionServer.h"
#include "FakeProcessRunner.h"
#include "PythonScript.h"
#include "TestEnvironment.h"

#include "engine/DocumentEngine.h"
#include "engine/PrecedentPresetService.h"
#include "foundation/process/SystemProcessRunner.h"
#include "foundation/security/InMemorySecretStore.h"
#include "foundation/security/KeychainService.h"
#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterLockManager.h"
#include "notion/NotionClientStore.h"
#include "notion/NotionMatterStore.h"
#include "notion/NotionSchemaCache.h"
#include "notion/NotionSchemaService.h"
#include "notion/NotionTransport.h"
#include "records/MatterMetadata.h"
#include "templates/TemplateManager.h"
#include "ui/documents/model/NewDocumentViewModel.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>

// A practice on a temporary folder for the new-document model: a templates root ("Templates")
// and matters root ("Matters"), the template manager over them, the real document engine (Debian's
// python3 and the staged engine package), the preset store, an in-memory keychain with a Notion
// token, Notion stores over a local fake server, a fake clock and fake dialogs.
class NewDocumentTest : public TempFolderTest
{
protected:
    static constexpr auto kClientsDatabaseId = "1c62e8a0-bb82-46d9-8000-71c3679e840e";
    static constexpr auto kMattersDatabaseId = "0e9f4c1a-7b39-4a5e-9c83-0c5b1d2e3f40";

    void SetUp() override;
    void TearDown() override;

    // A new model over the practice, on no folder.
    std::unique_ptr<NewDocumentViewModel> makeModel(std::optional<QString> folder = std::nullopt,
                                                    std::optional<QString> preselected = std::nullopt);
    // The practice's services with `engine` as the document engine.
    NewDocumentViewModel::Services services(DocumentEngine &engine);

    QString templatesRoot() const { return path(QStringLiteral("Templates")); }
    // Copies a pack of the sample practice under the templates root; its folder.
    QString copySamplePack(const QString &name) const;
    // Writes a matter folder under the matters root holding `metadata`; its folder.
    QString writeMatter(const QString &folderName, const MatterMetadata &metadata) const;
    // A matter record of `type` with the number 2025-00042.
    static MatterMetadata matterOfType(const QString &type);
    // A matter of a type without a pack, whose record carries the block "Deceased" with `fields`
    // (the deceased's full name, required, first) and the e-mail "estates@bank" of its institution.
    static MatterMetadata estateMatter(const QList<TemplateField> &fields);
    // A field the scan reports missing, of the inferred type, in the precedents named.
    static MissingField missingField(const char *key, const QStringList &foundIn, const char *type = "text");
    // The client Ann Example.
    static Client annExample();
    // Writes `values` (key to cell value) into the Value column of a copy of the pack's workbook.
    void writeWorkbook(const QString &packFolder, const QString &matterFolder, const QJsonObject &values) const;
    // Loads `folder` and waits for the load to end.
    void load(NewDocumentViewModel &model, const QString &folder);

    std::unique_ptr<ConfigurationService> m_config;
    FakeClock m_clock;
    FakeDialogService m_dialogs;
    std::unique_ptr<MatterLockManager> m_locks;
    std::unique_ptr<TemplateManager> m_templates;
    SystemProcessRunner m_runner{Clock::shared()};
    std::unique_ptr<DocumentEngine> m_engine;
    std::unique_ptr<PrecedentPresetService> m_presets;
    std::shared_ptr<InMemorySecretStore> m_secrets = std::make_shared<InMemorySecretStore>();
    std::unique_ptr<KeychainService> m_keychain;
    FakeNotionServer m_notion;
    std::unique_ptr<NotionTransport> m_transport;
    NotionSchemaCache m_schemaCache;
    std::unique_ptr<NotionSchemaService> m_schema;
    std::unique_ptr<NotionClientStore> m_clients;
    std::unique_ptr<NotionMatterStore> m_matters;
};
