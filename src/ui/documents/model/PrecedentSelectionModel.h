#pragma once

#include "engine/PrecedentPreset.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/viewmodel/ViewModel.h"
#include "ui/documents/model/PrecedentNode.h"
#include "ui/documents/model/PrecedentSection.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class Clock;
class ConfigurationService;
class NewDocumentState;
class PrecedentPresetService;

// The New Document wizard's selection step: the pack's precedents found for the loaded matter,
// offered as a searchable tree with its folders' expansion, the selection made in it (kept in the
// shared state), the saved presets of the matter's type, and the pre-selection of a regenerated
// document's precedent. Works on the wizard's shared state; main thread only. Going away waits for
// its folder reads.
class PrecedentSelectionModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrecedentSelectionModel)
    Q_PROPERTY(QStringList availablePrecedents READ availablePrecedents NOTIFY availablePrecedentsChanged)
    Q_PROPERTY(std::optional<QString> preselectedPrecedentName READ preselectedPrecedentName WRITE
                   setPreselectedPrecedentName NOTIFY preselectedPrecedentNameChanged)
    Q_PROPERTY(int expandGeneration READ expandGeneration NOTIFY expandGenerationChanged)
    Q_PROPERTY(bool showingSavePreset READ showingSavePreset WRITE setShowingSavePreset NOTIFY showingSavePresetChanged)
    Q_PROPERTY(QString newPresetName READ newPresetName WRITE setNewPresetName NOTIFY newPresetNameChanged)

public:
    struct Services
    {
        ConfigurationService &configuration;
        PrecedentPresetService &presets;
        // Dates a saved preset.
        Clock &clock;
    };

    PrecedentSelectionModel(const Services &services, NewDocumentState &state, QObject *parent = nullptr);
    ~PrecedentSelectionModel() override;

    // ---- The precedents ----

    // Why the last discovery found no precedents folder to read: gone, not a folder, or a link that
    // leads nowhere (back to itself); none when it read one.
    const std::optional<QString> &precedentsProblem() const { return m_precedentsProblem; }
    // Every precedent file of the pack, in code-point order of the path.
    const QStringList &availablePrecedents() const { return m_availablePrecedents; }
    // The browser's top level: folders first, then files.
    const QList<PrecedentNodePtr> &precedentHierarchy() const { return m_precedentHierarchy; }
    // Raised by one after each change of the tree's expansion made through the model.
    int expandGeneration() const { return m_expandGeneration; }

    // Finds the pack's precedents folder and reads its tree and flat list in the background.
    QFuture<void> discoverPrecedents();
    QList<PrecedentNodePtr> topLevelFolders() const;
    QList<PrecedentNodePtr> topLevelFiles() const;
    QList<PrecedentSection> precedentSections(const QString &searchText) const;
    void toggleExpanded(const PrecedentNodePtr &node);
    // Opens every folder at every depth; never closes one.
    void expandAllFolders();
    // Opens the folders leading to the file `url`, when the tree holds it.
    void revealPrecedent(const QString &url);
    // Deselects every file of the node when all are selected, else selects them all.
    void toggleFolder(const PrecedentNodePtr &node);
    void togglePrecedent(const QString &url);

    // ---- Presets and pre-selection ----

    // The saved presets of the loaded matter's type, in the store's order.
    const QList<PrecedentPreset> &availablePresets() const { return m_availablePresets; }
    bool showingSavePreset() const { return m_showingSavePreset; }
    void setShowingSavePreset(bool showing);
    const QString &newPresetName() const { return m_newPresetName; }
    void setNewPresetName(const QString &name);
    const std::optional<QString> &preselectedPrecedentName() const { return m_preselectedPrecedentName; }
    void setPreselectedPrecedentName(const std::optional<QString> &name);

    void refreshAvailablePresets();
    // Keeps the selection as a preset named newPresetName() for the matter's type.
    void saveCurrentSelectionAsPreset();
    // Replaces the selection with the preset's precedents that still exist and are not excluded;
    // does nothing before a precedents folder was found.
    void applyPreset(const PrecedentPreset &preset);
    // Removes the preset from the store; the selection stays.
    void deletePreset(const PrecedentPreset &preset);
    // Selects the precedent a regenerate request names and reveals it.
    void applyPrecedentPreselection(const QString &name);

signals:
    void precedentsProblemChanged();
    void availablePrecedentsChanged();
    void precedentHierarchyChanged();
    void expandGenerationChanged();
    void availablePresetsChanged();
    void showingSavePresetChanged();
    void newPresetNameChanged();
    void preselectedPrecedentNameChanged();

private:
    void setAvailablePrecedents(const QStringList &precedents);
    void setPrecedentHierarchy(const QList<PrecedentNodePtr> &hierarchy);
    void setAvailablePresets(const QList<PrecedentPreset> &presets);
    void raiseExpandGeneration();

    Services m_services;
    NewDocumentState &m_state;

    std::optional<QString> m_precedentsProblem;
    QStringList m_availablePrecedents;
    QList<PrecedentNodePtr> m_precedentHierarchy;
    int m_expandGeneration = 0;
    QList<PrecedentPreset> m_availablePresets;
    bool m_showingSavePreset = false;
    QString m_newPresetName;
    std::optional<QString> m_preselectedPrecedentName;

    // Last: the folder reads are waited for before anything else goes.
    FutureSynchronizer m_work;
};
