#include "ui/settings/model/StarterFilesModel.h"

#include "foundation/settings/ConfigurationService.h"

StarterFilesModel::StarterFilesModel(ConfigurationService &configuration, QObject *parent)
    : RowReplacingModel<QAbstractTableModel>(parent), m_configuration(configuration),
      m_rows(configuration.starterFiles())
{
    connect(&m_configuration, &ConfigurationService::starterFilesChanged, this, &StarterFilesModel::takeSetting);
    // The destinations offered follow the folder list.
    connect(&m_configuration, &ConfigurationService::defaultMatterFoldersChanged, this, [this] {
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, destinationColumn), index(int(m_rows.size()) - 1, destinationColumn));
    });
}

StarterFilesModel::~StarterFilesModel() = default;

void StarterFilesModel::takeSetting()
{
    replaceRows(m_rows, m_configuration.starterFiles(),
                [](const StarterFile &a, const StarterFile &b) { return a.id == b.id; });
}

void StarterFilesModel::addStarterFile()
{
    const QStringList folders = m_configuration.defaultMatterFolders();
    QList<StarterFile> files = m_configuration.starterFiles();
    files.append(StarterFile::make(QLatin1String(kNewSource),
                                   folders.isEmpty() ? QLatin1String(kFallbackDestination) : folders.first()));
    m_configuration.setStarterFiles(files);
}

void StarterFilesModel::removeStarterFile(const QUuid &id)
{
    QList<StarterFile> files = m_configuration.starterFiles();
    files.removeIf([&id](const StarterFile &file) { return file.id == id; });
    m_configuration.setStarterFiles(files);
}

void StarterFilesModel::resetToDefaults()
{
    m_configuration.setStarterFiles(StarterFile::defaultStarterFiles());
}

QStringList StarterFilesModel::destinationChoices(int row) const
{
    QStringList choices;
    const QStringList folders = m_configuration.defaultMatterFolders();
    if (row >= 0 && row < m_rows.size() && !folders.contains(m_rows.at(row).destinationFolder))
        choices.append(m_rows.at(row).destinationFolder);
    for (const QString &folder : folders) {
        if (!choices.contains(folder))
            choices.append(folder);
    }
    return choices;
}

int StarterFilesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StarterFilesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant StarterFilesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const StarterFile &file = m_rows.at(index.row());
    if (role == IdRole)
        return file.id;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return index.column() == sourceColumn ? file.sourcePath : file.destinationFolder;
}

bool StarterFilesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    QList<StarterFile> files = m_configuration.starterFiles();
    const QUuid id = m_rows.at(index.row()).id;
    for (StarterFile &file : files) {
        if (file.id != id)
            continue;
        (index.column() == sourceColumn ? file.sourcePath : file.destinationFolder) = value.toString();
    }
    m_configuration.setStarterFiles(files);
    return true;
}

Qt::ItemFlags StarterFilesModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant StarterFilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == sourceColumn ? QStringLiteral("Source") : QStringLiteral("Copy to");
}
