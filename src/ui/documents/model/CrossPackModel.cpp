// One precedent of another matter type's pack rendered for the loaded matter: the packs offered,
// the chosen pack's tree, the scan for the fields the matter lacks, and the render with the values
// typed for them.

#include "ui/documents/model/CrossPackModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "templates/TemplateManager.h"
#include "ui/documents/model/DocumentRunParts.h"
#include "ui/documents/model/NewDocumentState.h"
#include "ui/documents/model/PrecedentTree.h"
#include "ui/documents/model/PreviewEditSaver.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>

#include <utility>

using Step = NewDocumentState::WizardStep;
using Phase = NewDocumentState::ProcessingPhase;

CrossPackModel::CrossPackModel(const Services &services, NewDocumentState &state, QObject *parent)
    : ViewModel(parent), m_services(services), m_state(state)
{ }

CrossPackModel::~CrossPackModel() = default;

void CrossPackModel::setRunning(bool running)
{
    m_state.setProcessing(running);
    setBusy(running);
}

// ---- Setters ----

void CrossPackModel::setOtherPacks(const QList<MatterTemplate> &packs)
{
    m_otherPacks = packs;
    emit otherPacksChanged();
}

void CrossPackModel::setIsLoadingOtherPacks(bool loading)
{
    assign(m_isLoadingOtherPacks, loading, &CrossPackModel::isLoadingOtherPacksChanged);
}

void CrossPackModel::setSelectedOtherPack(const std::optional<MatterTemplate> &pack)
{
    m_selectedOtherPack = pack;
    emit selectedOtherPackChanged();
}

void CrossPackModel::setOtherPackPrecedents(const QList<PrecedentNodePtr> &nodes)
{
    m_otherPackPrecedents = nodes;
    emit otherPackPrecedentsChanged();
}

void CrossPackModel::setIsLoadingOtherPackPrecedents(bool loading)
{
    assign(m_isLoadingOtherPackPrecedents, loading, &CrossPackModel::isLoadingOtherPackPrecedentsChanged);
}

void CrossPackModel::setCrossPackMissingFields(const QList<MissingField> &fields)
{
    assign(m_crossPackMissingFields, fields, &CrossPackModel::crossPackMissingFieldsChanged);
}

void CrossPackModel::setCrossPackFieldValues(const QHash<QString, QString> &values)
{
    assign(m_crossPackFieldValues, values, &CrossPackModel::crossPackFieldValuesChanged);
}

void CrossPackModel::setCrossPackFieldValue(const QString &key, const QString &value)
{
    QHash<QString, QString> values = m_crossPackFieldValues;
    values.insert(key, value);
    setCrossPackFieldValues(values);
}

void CrossPackModel::setShowCrossPackFieldsModal(bool show)
{
    assign(m_showCrossPackFieldsModal, show, &CrossPackModel::showCrossPackFieldsModalChanged);
}

void CrossPackModel::setShowOtherPacks(bool show)
{
    assign(m_showOtherPacks, show, &CrossPackModel::showOtherPacksChanged);
}

// ---- The packs and their trees ----

QFuture<void> CrossPackModel::loadOtherPacks()
{
    if (m_isLoadingOtherPacks)
        return QtFuture::makeReadyFuture();
    setIsLoadingOtherPacks(true);
    return continueOnContext(this, m_services.templates.loadTemplates(), [this] {
        const QString matterType = m_state.matterMetadata() ? m_state.matterMetadata()->matterType : QString();
        QList<MatterTemplate> packs;
        for (const MatterTemplate &pack : m_services.templates.availableTemplates()) {
            if (pack.name != matterType && pack.precedentsPath)
                packs.append(pack);
        }
        setOtherPacks(packs);
        Logger::shared().info(QStringLiteral("Loaded ") + QString::number(packs.size())
                              + QStringLiteral(" other template packs for cross-pack selection"));
        setIsLoadingOtherPacks(false);
    });
}

QFuture<void> CrossPackModel::loadOtherPackPrecedents(const MatterTemplate &pack)
{
    const std::uint64_t load = ++m_otherPackLoad;
    setSelectedOtherPack(pack);
    setOtherPackPrecedents({});
    setIsLoadingOtherPackPrecedents(true);

    const std::optional<QString> folder = pack.precedentsURL();
    if (!folder) {
        Logger::shared().warning(QStringLiteral("Pack ") + pack.name
                                 + QStringLiteral(" has no template directory or precedents path"));
        setIsLoadingOtherPackPrecedents(false);
        return QtFuture::makeReadyFuture();
    }
    if (!QFileInfo::exists(*folder)) {
        Logger::shared().warning(QStringLiteral("Precedents folder not found for pack ") + pack.name
                                 + QStringLiteral(": ") + *folder);
        setIsLoadingOtherPackPrecedents(false);
        return QtFuture::makeReadyFuture();
    }

    const bool expanded = m_services.configuration.expandPrecedentFoldersByDefault();
    const QFuture<QList<PrecedentNodeData>> walk =
        m_work.run([folder = *folder] { return PrecedentTree::scan(folder); });
    return continueOnContext(
        this, walk, [this, load, expanded, name = pack.name](const QList<PrecedentNodeData> &tree) {
            // A walk for a pack chosen before the current one is not shown.
            if (load != m_otherPackLoad)
                return;
            setOtherPackPrecedents(PrecedentNode::makeNodes(tree, expanded));
            Logger::shared().info(QStringLiteral("Loaded ") + QString::number(m_otherPackPrecedents.size())
                                  + QStringLiteral(" top-level items from pack ") + name);
            setIsLoadingOtherPackPrecedents(false);
        });
}

// ---- The fields the matter lacks ----

QString CrossPackModel::crossPackLabel(const QString &key)
{
    QString spaced = key;
    spaced.replace(QLatin1Char('.'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    QStringList words = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}

QList<MissingField> CrossPackModel::crossPackFields(const QList<MissingField> &scanned, const MatterTemplate &pack)
{
    QHash<QString, TemplateField> declared;
    for (const TemplateBlock &block : pack.blocks) {
        for (const TemplateField &field : block.fields)
            declared.insert(field.key, field);
    }
    for (const TemplateField &field : pack.hiddenFields.value_or(QList<TemplateField>()))
        declared.insert(field.key, field);

    QList<MissingField> asked;
    for (const MissingField &field : scanned) {
        MissingField question = field;
        question.required = false;
        if (const auto definition = declared.constFind(field.key); definition != declared.constEnd()) {
            question.label = definition->label;
            question.helpText = definition->helpText;
            question.isRegistered = true;
        } else {
            question.label = crossPackLabel(field.key);
            question.isRegistered = false;
        }
        asked.append(question);
    }
    return asked;
}

QFuture<void> CrossPackModel::selectCrossPackTemplate(const QString &url)
{
    if (m_state.processing() || !m_selectedOtherPack)
        return QtFuture::makeReadyFuture();
    setRunning(true);
    m_state.setErrorMessage(std::nullopt);
    m_state.setEngineFailure(std::nullopt);
    setCrossPackMissingFields({});
    setCrossPackFieldValues({});
    m_crossPackTemplate = url;
    m_state.setCurrentStep(Step::processing);
    m_state.setProcessingPhase(Phase::scanning);

    const CancellationToken cancellation;
    m_state.setEngineCancellation(cancellation);
    return chainOnContext(
        this, m_services.engine.scanDocuments(m_state.matterContext(), {url}, cancellation),
        [this, url](const DocumentEngine::Result<ScanResponse> &result) { return finishCrossPackScan(url, result); });
}

QFuture<void> CrossPackModel::finishCrossPackScan(const QString &url,
                                                  const DocumentEngine::Result<ScanResponse> &result)
{
    m_state.setEngineCancellation(std::nullopt);
    if (!result) {
        if (DocumentRunParts::isCancellation(result.error())) {
            Logger::shared().info(QStringLiteral("Cross-pack scan cancelled by user"));
        } else {
            const QString description = result.error().description();
            Logger::shared().error(QStringLiteral("Failed to scan cross-pack template: ") + description);
            m_state.setErrorMessage(QStringLiteral("Failed to scan template: ") + description);
        }
        m_state.setCurrentStep(Step::selectPrecedents);
        setRunning(false);
        return QtFuture::makeReadyFuture();
    }

    // The pack may have been dismissed while the engine ran; the fields then keep the key's label.
    const QList<MissingField> asked =
        crossPackFields(result->missingFields, m_selectedOtherPack.value_or(MatterTemplate()));
    setCrossPackMissingFields(asked);
    if (asked.isEmpty()) {
        Logger::shared().info(QStringLiteral("Cross-pack template has no missing fields, generating directly"));
        setRunning(false);
        return generateCrossPackDocument(url);
    }
    m_state.setCurrentStep(Step::selectPrecedents);
    QHash<QString, QString> values;
    for (const MissingField &field : asked)
        values.insert(field.key, QString());
    setCrossPackFieldValues(values);
    setShowCrossPackFieldsModal(true);
    Logger::shared().info(QStringLiteral("Cross-pack template needs ") + QString::number(asked.size())
                          + QStringLiteral(" additional fields"));
    setRunning(false);
    return QtFuture::makeReadyFuture();
}

void CrossPackModel::dismissCrossPackFields()
{
    setShowCrossPackFieldsModal(false);
    setCrossPackMissingFields({});
    setCrossPackFieldValues({});
    m_crossPackTemplate.reset();
    setSelectedOtherPack(std::nullopt);
}

// ---- The render ----

QFuture<void> CrossPackModel::generateCrossPackDocument(const std::optional<QString> &url)
{
    if (m_state.processing())
        return QtFuture::makeReadyFuture();
    if (!m_state.matterFolder()) {
        m_state.setErrorMessage(QStringLiteral("Matter folder not found"));
        return QtFuture::makeReadyFuture();
    }
    // The sheet renders the precedent its fields were asked for, never one of the matter's own.
    const std::optional<QString> precedent = url ? url : m_crossPackTemplate;
    if (!precedent) {
        m_state.setErrorMessage(QStringLiteral("No template selected"));
        return QtFuture::makeReadyFuture();
    }

    setRunning(true);
    m_state.setErrorMessage(std::nullopt);
    m_state.setEngineFailure(std::nullopt);
    setShowCrossPackFieldsModal(false);
    m_state.setCurrentStep(Step::processing);
    m_state.setProcessingPhase(Phase::rendering);
    m_state.setRenderErrors({});
    m_state.setRenderedDocuments({});
    m_state.setIncompleteDocuments({});

    QJsonObject context = m_state.matterContext();
    QHash<QString, QString> typed;
    for (auto it = m_crossPackFieldValues.begin(); it != m_crossPackFieldValues.end(); ++it) {
        // Typed as is: a value of spaces is kept, an empty one left out.
        if (it.value().isEmpty())
            continue;
        context.insert(it.key(), it.value());
        NewDocumentState::markUserEdited(it.key(), context);
        typed.insert(it.key(), it.value());
    }
    m_state.mergeIntoMetadata(typed);

    const QString chosen = *precedent;
    const QFuture<void> saved = typed.isEmpty() ? QtFuture::makeReadyFuture() : saveCrossPackValues(typed);
    return chainOnContext(this, saved, [this, chosen, context] { return renderCrossPack(chosen, context); });
}

QFuture<void> CrossPackModel::saveCrossPackValues(const QHash<QString, QString> &values)
{
    const QString folder = *m_state.matterFolder();
    const QFuture<PreviewEditSaver::Outcome> outcome = m_services.saver.save(values, folder, m_state.matterMetadata());
    return continueOnContext(this, outcome, [this, values, folder](const PreviewEditSaver::Outcome &written) {
        if (!written) {
            Logger::shared().error(QStringLiteral("Failed to persist cross-pack field values: ") + written.error());
            return;
        }
        if (*written && m_state.matterFolder() == folder)
            m_state.setMatterMetadata(**written);
        Logger::shared().debug(QStringLiteral("Persisted ") + QString::number(values.size())
                               + QStringLiteral(" cross-pack field value(s) to matter"));
        // An open window of the matter takes them, so that its next save keeps them.
        if (*written)
            emit m_state.previewValuesSaved(folder, values);
    });
}

QFuture<void> CrossPackModel::renderCrossPack(const QString &url, const QJsonObject &context)
{
    const QFileInfo precedent(url);
    Logger::shared().info(QStringLiteral("Generating cross-pack document: ") + precedent.fileName());
    const QString outputFolder = QDir(*m_state.matterFolder()).filePath(DocumentRunParts::kWorkingDocuments);
    const std::optional<QString> precedentsRoot =
        m_selectedOtherPack ? m_selectedOtherPack->precedentsURL() : std::nullopt;
    m_state.setRenderProgress(NewDocumentState::RenderProgress{0, 1, precedent.completeBaseName()});

    const CancellationToken cancellation;
    m_state.setEngineCancellation(cancellation);
    const auto render =
        m_services.engine.renderDocuments(context, {url}, outputFolder, precedentsRoot, {}, cancellation);
    return continueOnContext(this, render, [this, url](const DocumentEngine::Result<RenderResult> &result) {
        finishCrossPackRender(url, result);
    });
}

void CrossPackModel::finishCrossPackRender(const QString &url, const DocumentEngine::Result<RenderResult> &result)
{
    m_state.setEngineCancellation(std::nullopt);
    m_state.setRenderProgress(std::nullopt);
    const QString name = QFileInfo(url).fileName();
    if (!result) {
        if (DocumentRunParts::isCancellation(result.error())) {
            Logger::shared().info(QStringLiteral("Cross-pack render cancelled by user"));
        } else {
            const QString description = result.error().description();
            Logger::shared().error(QStringLiteral("Failed to generate cross-pack document: ") + description);
            m_state.setErrorMessage(QStringLiteral("Failed to generate document: ") + description);
        }
        m_state.setCurrentStep(Step::selectPrecedents);
    } else if (result->generated.isEmpty()) {
        // An answer that names no document wrote none: the report says so rather than succeeding.
        const QString message = name + QStringLiteral(": no document was written");
        m_state.setRenderErrors({{url, message}});
        Logger::shared().error(QStringLiteral("Cross-pack render failed: ") + message);
        m_state.setCurrentStep(Step::complete);
    } else {
        const GeneratedDocument &document = result->generated.first();
        if (document.success) {
            m_state.setRenderedDocuments({document.output});
            if (const std::optional<NewDocumentState::IncompleteDoc> record =
                    NewDocumentState::IncompleteDoc::from(document))
                m_state.setIncompleteDocuments({*record});
            Logger::shared().info(QStringLiteral("Successfully rendered cross-pack document: ")
                                  + QFileInfo(document.output).fileName());
            if (m_services.openDocument)
                m_services.openDocument(document.output);
        } else {
            const QString reason = document.error.value_or(QStringLiteral("Unknown error"));
            m_state.setRenderErrors({{url, name + QStringLiteral(": ") + reason}});
            Logger::shared().error(QStringLiteral("Cross-pack render failed: ") + reason);
        }
        m_state.setCurrentStep(Step::complete);
    }
    setCrossPackMissingFields({});
    setCrossPackFieldValues({});
    m_crossPackTemplate.reset();
    setRunning(false);
}
