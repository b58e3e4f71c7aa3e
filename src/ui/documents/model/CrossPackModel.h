#pragma once

#include "engine/DocumentEngine.h"
#include "engine/MissingField.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/viewmodel/ViewModel.h"
#include "records/templates/MatterTemplate.h"
#include "ui/documents/model/PrecedentNode.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class ConfigurationService;
class NewDocumentState;
class PreviewEditSaver;
class TemplateManager;

// The New Document wizard's other packs: one precedent of another matter type's pack rendered for
// the loaded matter. It offers the packs, reads the chosen pack's tree, asks the engine which
// placeholders the matter lacks, and renders the precedent with the values typed for them into the
// matter's "Working Documents". Works on the wizard's shared state; main thread only. It is busy
// while a scan or render of its precedent runs, and holds the shared state's processing flag
// meanwhile. Going away drops its pending continuations and waits for its tree reads.
class CrossPackModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrossPackModel)

public:
    struct Services
    {
        TemplateManager &templates;
        DocumentEngine &engine;
        ConfigurationService &configuration;
        // The wizard's queue of saves to the matter's file, shared with the preview's edits.
        PreviewEditSaver &saver;
        // Shows a written document in the desktop's application for it.
        std::function<void(const QString &file)> openDocument;
    };

    CrossPackModel(const Services &services, NewDocumentState &state, QObject *parent = nullptr);
    ~CrossPackModel() override;

    // The packs of the other matter types that declare a precedents folder, in the library's order.
    const QList<MatterTemplate> &otherPacks() const { return m_otherPacks; }
    bool isLoadingOtherPacks() const { return m_isLoadingOtherPacks; }
    // The pack whose precedents are shown, and its tree's top level.
    const std::optional<MatterTemplate> &selectedOtherPack() const { return m_selectedOtherPack; }
    const QList<PrecedentNodePtr> &otherPackPrecedents() const { return m_otherPackPrecedents; }
    bool isLoadingOtherPackPrecedents() const { return m_isLoadingOtherPackPrecedents; }
    // The placeholders of the chosen precedent the matter cannot fill, in the engine's order, and the
    // value typed for each.
    const QList<MissingField> &crossPackMissingFields() const { return m_crossPackMissingFields; }
    const QHash<QString, QString> &crossPackFieldValues() const { return m_crossPackFieldValues; }
    void setCrossPackFieldValue(const QString &key, const QString &value);
    // The precedent the fields were asked for.
    const std::optional<QString> &crossPackTemplate() const { return m_crossPackTemplate; }
    bool showCrossPackFieldsModal() const { return m_showCrossPackFieldsModal; }
    // The other packs' section is open (the screen's own state, kept with the model).
    bool showOtherPacks() const { return m_showOtherPacks; }
    void setShowOtherPacks(bool show);

    // Reloads the template library and offers the other packs; ignored while a load runs.
    QFuture<void> loadOtherPacks();
    // Selects `pack` and reads its precedent tree in the background. A tree read for a pack that is
    // no longer selected is dropped.
    QFuture<void> loadOtherPackPrecedents(const MatterTemplate &pack);
    // Asks the engine which placeholders of `url` (a precedent of the selected pack) the matter
    // lacks: none renders it at once, else the fields sheet asks for them. Ignored while busy or
    // with no pack selected.
    QFuture<void> selectCrossPackTemplate(const QString &url);
    // Saves the values typed (empty ones left out) into the matter's field values and renders one
    // precedent into "Working Documents": `url`, else the one the fields were asked for.
    QFuture<void> generateCrossPackDocument(const std::optional<QString> &url = std::nullopt);
    // Closes the fields sheet, forgetting the fields, the values typed and the selected pack.
    void dismissCrossPackFields();
    // "client.given_name" reads "Client Given Name".
    static QString crossPackLabel(const QString &key);
    // The scanned fields as the sheet asks for them: labels and help from the pack's own field of
    // the key (its hidden fields winning over its blocks), else a label made from the key.
    static QList<MissingField> crossPackFields(const QList<MissingField> &scanned, const MatterTemplate &pack);

signals:
    void otherPacksChanged();
    void isLoadingOtherPacksChanged();
    void selectedOtherPackChanged();
    void otherPackPrecedentsChanged();
    void isLoadingOtherPackPrecedentsChanged();
    void crossPackMissingFieldsChanged();
    void crossPackFieldValuesChanged();
    void showCrossPackFieldsModalChanged();
    void showOtherPacksChanged();

private:
    // Sets the shared processing flag and this step's busy state together.
    void setRunning(bool running);
    void setOtherPacks(const QList<MatterTemplate> &packs);
    void setIsLoadingOtherPacks(bool loading);
    void setSelectedOtherPack(const std::optional<MatterTemplate> &pack);
    void setOtherPackPrecedents(const QList<PrecedentNodePtr> &nodes);
    void setIsLoadingOtherPackPrecedents(bool loading);
    void setCrossPackMissingFields(const QList<MissingField> &fields);
    void setCrossPackFieldValues(const QHash<QString, QString> &values);
    void setShowCrossPackFieldsModal(bool show);
    QFuture<void> finishCrossPackScan(const QString &url, const DocumentEngine::Result<ScanResponse> &result);
    // Writes the values typed into the matter's file; the render goes on whatever the outcome.
    QFuture<void> saveCrossPackValues(const QHash<QString, QString> &values);
    QFuture<void> renderCrossPack(const QString &url, const QJsonObject &context);
    void finishCrossPackRender(const QString &url, const DocumentEngine::Result<RenderResult> &result);

    Services m_services;
    NewDocumentState &m_state;

    QList<MatterTemplate> m_otherPacks;
    bool m_isLoadingOtherPacks = false;
    std::optional<MatterTemplate> m_selectedOtherPack;
    QList<PrecedentNodePtr> m_otherPackPrecedents;
    bool m_isLoadingOtherPackPrecedents = false;
    // Raised by each pack load: only the latest one applies its tree.
    std::uint64_t m_otherPackLoad = 0;
    QList<MissingField> m_crossPackMissingFields;
    QHash<QString, QString> m_crossPackFieldValues;
    std::optional<QString> m_crossPackTemplate;
    bool m_showCrossPackFieldsModal = false;
    bool m_showOtherPacks = false;

    // Last: the tree reads are waited for before anything else goes.
    FutureSynchronizer m_work;
};
