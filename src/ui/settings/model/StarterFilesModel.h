#pragma once

#include "foundation/itemmodels/RowReplacingModel.h"
#include "foundation/settings/StarterFile.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QUuid>

class ConfigurationService;

// The editor of the starter files copied into every new matter: the rows are the setting itself
// (no working copy), so each edit goes into the settings at once and a change made elsewhere shows
// at once. Columns: the source path (relative to the template's precedents folder) and the
// destination subfolder. Main thread.
class StarterFilesModel final : public RowReplacingModel<QAbstractTableModel>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StarterFilesModel)

public:
    enum Column {
        sourceColumn,
        destinationColumn,
        columnCount_,
    };
    enum Role {
        IdRole = Qt::UserRole + 1,
    };

    static constexpr auto kNewSource = "000 General/filename.xlsx";
    static constexpr auto kFallbackDestination = "Working Documents";

    explicit StarterFilesModel(ConfigurationService &configuration, QObject *parent = nullptr);
    ~StarterFilesModel() override;

    // A new file from the placeholder source into the first default folder, without a description.
    void addStarterFile();
    void removeStarterFile(const QUuid &id);
    void resetToDefaults();
    // The folders a row's file can go to: the default folders, each name once, with the row's own
    // destination first when it is not among them.
    QStringList destinationChoices(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void takeSetting();

    ConfigurationService &m_configuration;
    QList<StarterFile> m_rows;
};
