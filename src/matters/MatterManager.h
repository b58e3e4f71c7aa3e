#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "matters/MatterFolderNaming.h"
#include "matters/MatterMetadataSource.h"
#include "matters/MatterStoreError.h"

#include <QFuture>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <memory>
#include <optional>

class Clock;
class ConfigurationService;
class FolderRevealer;
class MatterLockManager;
class MatterNumberGenerator;
class UserDefaults;

// Issues matter numbers and creates, names and renames matter folders, copying the starter files
// and the matter workbook into new ones. Bound to the main thread; its file work runs on the
// thread pool and every operation returns a future that finishes on the main thread.
class MatterManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterManager)

public:
    template <typename T>
    using Result = tl::expected<T, MatterStoreError>;
    using ClientName = MatterFolderNaming::ClientName;
    using FieldValues = QMap<QString, QString>;

    MatterManager(ConfigurationService &configuration, MatterLockManager &locks, UserDefaults &userDefaults,
                  Clock &clock, QObject *parent = nullptr);
    ~MatterManager() override;

    // ---- Numbers ----

    // The number of a new matter: shared numbering (folder scan and counter, nothing written)
    // when a matters root is configured, otherwise the per-user local counters (consumed).
    QFuture<Result<QString>> generateMatterNumber();

    // ---- Naming ----

    // The folder name from the configured naming pattern.
    QString folderName(const QString &matterNumber, const QList<ClientName> &clients, const QString &matterType,
                       const FieldValues &fieldValues) const;
    static QStringList folderPatternTokens(const QString &pattern);
    // Renames a matter folder in place; never replaces an existing item.
    QFuture<Result<QString>> renameMatterFolder(const QString &folder, const QString &newName);

    // ---- Creation ----

    // Creates the folder of a new matter under `parentFolder` (the matters root when absent) with
    // its subfolders (the configured defaults when absent) and its link file, after checking that
    // neither the name nor the number is taken under the target folder, the matters root or the
    // finalised-matters root; then records the number in the matters root's counter. Gives the
    // folder's location.
    QFuture<Result<QString>> createMatterFolder(const QString &matterNumber, const QList<ClientName> &clients,
                                                const QString &matterType, const std::optional<QString> &parentFolder,
                                                const std::optional<QStringList> &subfolders,
                                                const FieldValues &fieldValues);
    // Whether a folder directly inside one of `roots` carries the number (its name is the number,
    // or the number followed by a character that is not numeric). Any thread.
    static bool isMatterNumberInUse(const QString &matterNumber, const QStringList &roots);
    // Copies the configured starter files from the template's precedents folder.
    QFuture<Result<void>> copyStarterFiles(const std::optional<QString> &precedentsFolder, const QString &matterFolder,
                                           const QString &matterNumber);
    // Copies the template's matter workbook into the folder as "Matter.xlsx"; gives the copy.
    QFuture<Result<QString>> createMatterWorkbook(const std::optional<QString> &workbookFile,
                                                  const QString &matterFolder);

    // ---- Discovery ----

    // The folders directly under the matters root that hold a metadata file (hidden ones left
    // out), ascending by name (Unicode scalar order, no case folding).
    Result<QStringList> discoverMatters() const;
    // The matter a lead-conversion attempt created: (Notion page id or else matter number, matter
    // number), from the first folder in name order whose metadata names the attempt. Metadata is
    // read on the thread pool; unreadable folders are passed over.
    QFuture<Result<std::optional<std::pair<QString, QString>>>> findMatter(const QString &leadAttemptId);
    // How metadata is found and read (default: the matter metadata file).
    void setMetadataSource(MatterMetadataSource source) { m_metadataSource = std::move(source); }

    // ---- Labels and the file manager ----

    // Colours a new matter's folder with the label the settings give the practitioner acting on it
    // (a key of finderColourLabels contained in the practitioner text, or containing it). Never
    // fails: the outcome is logged. The write runs on the thread pool; the future finishes after it.
    QFuture<void> applyFinderColourLabel(const QString &folder, const std::optional<QString> &practitioner);

    // Shows the folder in the desktop's file manager.
    void openInFinder(const QString &folder);
    // The file manager seam (tests and the application set its URL opener).
    FolderRevealer &folderRevealer() { return *m_revealer; }

    // Whether a root lies in cloud-drive storage, where creation is coordinated.
    static bool isCloudSynchronised(const QString &root);

    MatterNumberGenerator &numberGenerator() { return *m_generator; }

private:
    int currentYear() const;
    MatterMetadataSource metadataSource() const;

    ConfigurationService &m_configuration;
    MatterLockManager &m_locks;
    Clock &m_clock;
    std::unique_ptr<MatterNumberGenerator> m_generator;
    FolderRevealer *m_revealer;
    MatterMetadataSource m_metadataSource = MatterMetadataSource::metadataFile();
    FutureSynchronizer m_work; // last: stops the workers before the rest goes
};
