#pragma once

#include "matters/MatterSearchResult.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ConfigurationService;
class MatterSearchService;
class NotificationHub;
class RecentMattersService;

// What a matter number comes to in a list of indexed matters.
struct MatterFolderResolution
{
    enum class Kind {
        single,
        duplicate,
        notFound
    };

    Kind kind = Kind::notFound;
    // single: the matter folder.
    QString folder;
};

// One matter as the desktop's automation actions and search name it.
struct MatterEntity
{
    QString id;           // the matter number
    QString displayLabel; // MatterEntityResolver::displayTitle()
    QString matterType;   // as the index or the metadata gives it ("Legacy" for folders without one); may be empty

    bool operator==(const MatterEntity &other) const = default;
};

// Turns a matter number into its one folder among indexed matters, and matters into the entities
// the desktop's actions and search offer. The label and type of each number are kept once read;
// a save of the matter or its leaving the index drops them, so a corrected surname shows at the
// next question. Main thread.
class MatterEntityResolver final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterEntityResolver)

public:
    static constexpr int kMaximumSearchEntities = 8;
    static constexpr int kSuggestionLimit = 10;
    static constexpr auto kLegacyMatterType = "Legacy";
    static constexpr auto kLegacyPresentation = "Pre-Vellox";

    // The entries whose number equals `matterNumber` exactly: one gives its folder, more than one a
    // duplicate, none notFound.
    static MatterFolderResolution resolve(const QString &matterNumber, const QList<MatterSearchResult> &matters);
    // Whole texts, case and blanks kept; only a difference of Unicode normalisation is no difference.
    static bool sameMatterNumber(const QString &a, const QString &b);
    // The number, then " — " and the trimmed, upper-cased surname when one is left.
    static QString displayTitle(const QString &matterNumber, const std::optional<QString> &surname);
    // The type as the desktop shows it: "Legacy" reads "Pre-Vellox".
    static QString presentedMatterType(const QString &matterType);

    MatterEntityResolver(MatterSearchService &search, RecentMattersService &recentMatters,
                         ConfigurationService &configuration, NotificationHub &hub, QObject *parent = nullptr);
    ~MatterEntityResolver() override;

    // The matter of one number: its indexed folder when that still holds a metadata file, else the
    // folder the disk look-up finds; none for a duplicated number or no folder.
    std::optional<MatterEntity> entity(const QString &matterNumber);
    // At most 8 indexed matters, in index order, whose number contains the trimmed query in any
    // letter case; none for a blank query.
    QList<MatterEntity> entities(const QString &query);
    // The first `limit` recent matters, less those whose folder no longer holds a metadata file.
    QList<MatterEntity> suggestedEntities(int limit);
    MatterEntity makeEntity(const QString &matterNumber, const QString &folder, const QString &fallbackMatterType);
    // A matters root is set, and the folder exists and holds a metadata file.
    bool isUsableMatterFolder(const QString &folder) const;

    // Whether a label and type are kept for the number (tests).
    bool isCached(const QString &matterNumber) const { return m_surnames.contains(matterNumber); }

private:
    void forget(const QString &matterNumber);
    void forgetNumbersOutsideIndex();

    MatterSearchService &m_search;
    RecentMattersService &m_recentMatters;
    ConfigurationService &m_configuration;
    QHash<QString, QString> m_surnames;
    QHash<QString, QString> m_matterTypes;
};
