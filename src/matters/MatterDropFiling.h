#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Files documents dropped on a matter (or sent to it by document intake) into the matter's
// "Correspondence" folder: each item is copied, never moved, under a free name; nothing existing
// is replaced; items already in that folder are left alone; and the temporary folders in which
// promised files were delivered are removed afterwards. Blocking: callers run it on a worker thread.
class MatterDropFiling final
{
public:
    struct Outcome
    {
        QStringList filed;     // final names of the copies made, in item order
        QStringList filedURLs; // full paths of those copies (destination with links resolved + name)
        QStringList failed;    // names of items not filed
        QStringList skipped;   // names of items that already sit in the destination
        QString matterLabel;
        QString destinationFolderName;
    };

    static constexpr auto kDestinationFolderName = "Correspondence";
    // Promised files arrive in a folder of this prefix (and a random identifier) in the temporary folder.
    static constexpr auto kPromiseFolderPrefix = "VelloxDropPromises-";
    static constexpr int kMaximumNameAttempts = 100;

    MatterDropFiling() = delete;

    // `temporaryFolder` is where promise folders live (empty: AppPaths::privateTempDirectory()).
    static Outcome file(const QStringList &items, const QString &matterFolder, const QString &temporaryFolder = {});

    // "2024-00012 Client Name" for "2024-00012 - Client Name - Conveyancing".
    static QString matterLabel(const QString &folderName);

    // The promise folder (name beginning with the prefix, inside the temporary folder) that holds
    // `item`, unresolved; none otherwise.
    static std::optional<QString> promiseFolder(const QString &item, const QString &temporaryFolder = {});

    // Copies `item` (a file or a folder) into `destination` under its own name or, when that is
    // taken, "<base> 2.<ext>", "<base> 3.<ext>" ... up to 100 names; the final name, or none.
    // The copy appears under its final name only when complete.
    static std::optional<QString> copyAvoidingCollision(const QString &item, const QString &destination);

    // The name of attempt `attempt` (1 = the item's own name).
    static QString candidateName(const QString &itemName, int attempt);
};
