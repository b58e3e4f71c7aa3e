#pragma once

#include "records/templates/TemplateBlock.h"
#include "templates/SectionCompletion.h"

#include <QAbstractListModel>
#include <QList>

class FormFieldModel;

// The live state of one form section (one template block): whether it shows, whether the user
// folded it, and how complete its required fields are. Properties notify only on a real change.
// Its rows are the block's fields, in order (display: the field's label; the other roles below),
// and follow the fields' changes.
class FormSectionModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormSectionModel)

    Q_PROPERTY(bool isCollapsed READ isCollapsed WRITE setCollapsed NOTIFY isCollapsedChanged)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY isVisibleChanged)
    Q_PROPERTY(SectionCompletion completion READ completion NOTIFY completionChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        ValueRole,
        IsVisibleRole,
        ValidationErrorRole, // the message; null when the value is valid
        FieldModelRole,      // the FormFieldModel, as a QObject
    };

    FormSectionModel(const TemplateBlock &block, QList<FormFieldModel *> fields, QObject *parent = nullptr);

    const TemplateBlock &block() const { return m_block; }
    const QString &id() const { return m_block.id; }
    // The block's fields, in order.
    const QList<FormFieldModel *> &fields() const { return m_fields; }

    bool isCollapsed() const { return m_isCollapsed; }
    bool isVisible() const { return m_isVisible; }
    SectionCompletion completion() const { return m_completion; }

    // Folded or unfolded by the form views; the store never changes it after building.
    void setCollapsed(bool collapsed);
    void setVisible(bool visible);
    void setCompletion(SectionCompletion completion);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void isCollapsedChanged();
    void isVisibleChanged();
    void completionChanged();

private:
    const TemplateBlock m_block;
    const QList<FormFieldModel *> m_fields;
    bool m_isCollapsed = false;
    bool m_isVisible = true;
    SectionCompletion m_completion;
};
