#include "templates/FormSectionListModel.h"

#include "templates/FormSectionModel.h"

FormSectionListModel::FormSectionListModel(const QList<FormSectionModel *> &sections, QObject *parent)
    : QAbstractListModel(parent), m_sections(sections)
{
    for (int row = 0; row < int(m_sections.size()); ++row) {
        FormSectionModel *section = m_sections.at(row);
        const auto changed = [this, row](QList<int> roles) {
            return [this, row, roles] { emit dataChanged(index(row), index(row), roles); };
        };
        connect(section, &FormSectionModel::isVisibleChanged, this, changed({IsVisibleRole}));
        connect(section, &FormSectionModel::isCollapsedChanged, this, changed({IsCollapsedRole}));
        connect(section, &FormSectionModel::completionChanged, this, changed({CompletedRole, TotalRole}));
    }
}

int FormSectionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sections.size());
}

QVariant FormSectionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    FormSectionModel *section = m_sections.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return section->block().name;
    case SectionIdRole:
        return section->id();
    case IsVisibleRole:
        return section->isVisible();
    case IsCollapsedRole:
        return section->isCollapsed();
    case CompletedRole:
        return section->completion().completed;
    case TotalRole:
        return section->completion().total;
    case SectionModelRole:
        return QVariant::fromValue<QObject *>(section);
    default:
        return {};
    }
}

QHash<int, QByteArray> FormSectionListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(SectionIdRole, "sectionId");
    names.insert(IsVisibleRole, "isVisible");
    names.insert(IsCollapsedRole, "isCollapsed");
    names.insert(CompletedRole, "completed");
    names.insert(TotalRole, "total");
    names.insert(SectionModelRole, "section");
    return names;
}
