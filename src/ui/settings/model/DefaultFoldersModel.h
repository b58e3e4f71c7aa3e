#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUuid>

class ConfigurationService;

// The editor of the subfolders made in every new matter folder: a working copy of the setting
// whose rows carry fresh identifiers (never stored), so that two rows of one name stay two rows.
// Every change writes the names back to the setting as typed, in row order; load() takes the
// setting again. A name the matter creator would skip (an absolute path, one that climbs out with
// "..") is kept but marked. Main thread.
class DefaultFoldersModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DefaultFoldersModel)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        UsableRole, // whether new matters get this folder
    };

    static constexpr auto kNewFolderName = "New Folder";
    static constexpr auto kNotUsed =
        "Not used: a folder name can't start with \u201c/\u201d or lead out of the matter folder with \u201c..\u201d.";

    explicit DefaultFoldersModel(ConfigurationService &configuration, QObject *parent = nullptr);
    ~DefaultFoldersModel() override;

    // One fresh row per folder of the setting.
    void load();
    void addFolder();
    void removeFolder(const QUuid &id);
    // The factory folders, in fresh rows.
    void resetToDefaults();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row
    {
        QUuid id;
        QString name;
    };

    void replaceAll(const QStringList &names);
    void writeBack();

    ConfigurationService &m_configuration;
    QList<Row> m_rows;
};
