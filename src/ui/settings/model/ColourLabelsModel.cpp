#include "ui/settings/model/ColourLabelsModel.h"

#include "foundation/settings/ConfigurationService.h"
#include "matters/FinderColourLabel.h"

#include <QMap>

#include <algorithm>

ColourLabelsModel::ColourLabelsModel(ConfigurationService &configuration, QObject *parent)
    : QAbstractTableModel(parent), m_configuration(configuration)
{
    const ConfigurationService::ColourLabels labels = configuration.finderColourLabels();
    for (auto it = labels.cbegin(); it != labels.cend(); ++it)
        m_entries.append({QUuid::createUuid(), it.key(), it.value()});
    const auto codePoints = [](const QString &name) { return name.normalized(QString::NormalizationForm_C).toUcs4(); };
    std::sort(m_entries.begin(), m_entries.end(),
              [&codePoints](const Entry &a, const Entry &b) { return codePoints(a.name) < codePoints(b.name); });
}

ColourLabelsModel::~ColourLabelsModel() = default;

QString ColourLabelsModel::labelName(int labelNumber)
{
    return FinderColourLabel::finderLabelNamesByNumber().value(labelNumber, QStringLiteral("None"));
}

void ColourLabelsModel::addPractitioner()
{
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append({QUuid::createUuid(), {}, 0});
    endInsertRows();
    store();
}

void ColourLabelsModel::removePractitioner(const QUuid &id)
{
    for (int row = int(m_entries.size()) - 1; row >= 0; --row) {
        if (m_entries.at(row).id != id)
            continue;
        beginRemoveRows({}, row, row);
        m_entries.removeAt(row);
        endRemoveRows();
    }
    store();
}

void ColourLabelsModel::store()
{
    ConfigurationService::ColourLabels labels;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (!entry.name.isEmpty())
            labels.insert(entry.name, entry.labelNumber);
    }
    m_configuration.setFinderColourLabels(labels);
    emit entriesChanged();
}

int ColourLabelsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int ColourLabelsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant ColourLabelsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    if (role == IdRole)
        return entry.id;
    if (index.column() == nameColumn)
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(entry.name) : QVariant();
    if (role == Qt::EditRole)
        return entry.labelNumber;
    if (role == Qt::DisplayRole)
        return labelName(entry.labelNumber);
    return {};
}

bool ColourLabelsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    Entry &entry = m_entries[index.row()];
    if (index.column() == nameColumn) {
        if (entry.name == value.toString())
            return true;
        entry.name = value.toString();
    } else {
        const int number = std::clamp(value.toInt(), 0, kLabelCount - 1);
        if (entry.labelNumber == number)
            return true;
        entry.labelNumber = number;
    }
    emit dataChanged(index, index);
    store();
    return true;
}

Qt::ItemFlags ColourLabelsModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant ColourLabelsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == nameColumn ? QStringLiteral("Practitioner") : QStringLiteral("Colour label");
}
