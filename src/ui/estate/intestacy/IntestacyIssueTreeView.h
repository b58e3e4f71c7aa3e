#pragma once

#include "estatelib/SpouseEntry.h"
#include "ui/estate/model/IntestacyIssueTreeEditor.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class IntestacyDistributionViewModel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TestControlRegistry;

// One list of issue lines: a row per line (an alive child with its survival, a predeceased line with
// its descendants in a nested, indented list of the same kind, a posthumous or stillborn child as
// recorded), the other parent of a line when spouses are recorded, and the add row. Writes through the
// issue editor, which recomputes. Controls register under `idPrefix` ("intestacy" for the deceased's
// issue): <prefix>.add_alive_child, <prefix>.add_predeceased, <prefix>.name, <prefix>.add.
class IntestacyIssueTreeView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacyIssueTreeView)

public:
    IntestacyIssueTreeView(IntestacyDistributionViewModel &model, IssueListAddress address,
                           const std::optional<QString> &title, QList<SpouseEntry> otherParentChoices, QString idPrefix,
                           TestControlRegistry &controls, QWidget *parent = nullptr);

    void openAddRow(IntestacyIssueTreeEditor::AddKind kind);
    void commitPendingAdd();
    void cancelAddRow();
    // The spouses a line's other parent is chosen from; rows are built again with them.
    void setOtherParentChoices(const QList<SpouseEntry> &choices);

private:
    struct RowKey
    {
        IssueLine::Kind kind;
        PersonID id;
        OtherParentRef otherParent;
        bool operator==(const RowKey &) const = default;
    };

    void refresh();
    void rebuildRows(const QList<IssueLine> &lines);
    QWidget *makeRow(const IssueLine &line, qsizetype position);
    QWidget *otherParentControl(const IssueLine &line, QWidget *parent, const QString &id);

    IntestacyDistributionViewModel &m_model;
    IntestacyIssueTreeEditor m_editor;
    IssueListAddress m_address;
    QList<SpouseEntry> m_choices;
    QString m_idPrefix;
    TestControlRegistry &m_controls;
    std::optional<IntestacyIssueTreeEditor::AddKind> m_pending;
    QVBoxLayout *m_rows;
    QList<RowKey> m_rowKeys;
    QList<std::pair<PersonID, QCheckBox *>> m_survival;
    bool m_built = false;
    QWidget *m_addRow;
    QLineEdit *m_name;
    QPushButton *m_add;
    QPushButton *m_addAlive;
    QPushButton *m_addPredeceased;
};
