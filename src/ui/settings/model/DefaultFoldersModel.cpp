#include "ui/settings/model/DefaultFoldersModel.h"

#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/ConfigurationSettings.h"
#include "matters/MatterFileWorker.h"

#include <QStringList>

DefaultFoldersModel::DefaultFoldersModel(ConfigurationService &configuration, QObject *parent)
    : QAbstractListModel(parent), m_configuration(configuration)
{ }

DefaultFoldersModel::~DefaultFoldersModel() = default;

void DefaultFoldersModel::load()
{
    replaceAll(m_configuration.defaultMatterFolders());
}

void DefaultFoldersModel::replaceAll(const QStringList &names)
{
    beginResetModel();
    m_rows.clear();
    for (const QString &name : names)
        m_rows.append({QUuid::createUuid(), name});
    endResetModel();
}

void DefaultFoldersModel::addFolder()
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append({QUuid::createUuid(), QLatin1String(kNewFolderName)});
    endInsertRows();
    writeBack();
}

void DefaultFoldersModel::removeFolder(const QUuid &id)
{
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (m_rows.at(row).id != id)
            continue;
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    writeBack();
}

void DefaultFoldersModel::resetToDefaults()
{
    replaceAll(ConfigurationSettings::defaultMatterFoldersList());
    writeBack();
}

void DefaultFoldersModel::writeBack()
{
    QStringList names;
    names.reserve(m_rows.size());
    for (const Row &row : std::as_const(m_rows))
        names.append(row.name);
    m_configuration.setDefaultMatterFolders(names);
}

int DefaultFoldersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DefaultFoldersModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.name;
    case IdRole:
        return row.id;
    case UsableRole:
        return MatterFileWorker::isUsableSubfolderName(row.name);
    case Qt::ToolTipRole:
        return MatterFileWorker::isUsableSubfolderName(row.name) ? QVariant() : QVariant(QString::fromUtf8(kNotUsed));
    default:
        return {};
    }
}

bool DefaultFoldersModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    Row &row = m_rows[index.row()];
    const QString name = value.toString();
    if (row.name == name)
        return true;
    row.name = name;
    emit dataChanged(index, index);
    writeBack();
    return true;
}

Qt::ItemFlags DefaultFoldersModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

QHash<int, QByteArray> DefaultFoldersModel::roleNames() const
{
    return {{Qt::DisplayRole, "name"}, {IdRole, "id"}, {UsableRole, "usable"}};
}
