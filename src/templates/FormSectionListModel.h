#pragma once

#include <QAbstractListModel>
#include <QList>

class FormSectionModel;

// A fixed list of form sections as rows, in block order (display: the block's name; the other
// roles below). Rows follow the sections' visibility, collapse and completion changes.
class FormSectionListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormSectionListModel)

public:
    enum Role {
        SectionIdRole = Qt::UserRole + 1,
        IsVisibleRole,
        IsCollapsedRole,
        CompletedRole,    // the section's completed count
        TotalRole,        // the section's total count
        SectionModelRole, // the FormSectionModel, as a QObject
    };

    explicit FormSectionListModel(const QList<FormSectionModel *> &sections, QObject *parent = nullptr);

    const QList<FormSectionModel *> &sections() const { return m_sections; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const QList<FormSectionModel *> m_sections;
};
