#pragma once

#include "estatelib/SpouseEntry.h"
#include "ui/estate/intestacy/IntestacyMotion.h"
#include "ui/estate/model/IntestacyIssueTreeEditor.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class IntestacyDistributionViewModel;
class IntestacyReveal;
class MotionPreference;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TestControlRegistry;

// One list of issue lines: a row per line (an alive child with its survival, a predeceased line with
// its descendants in a nested, indented list of the same kind, a posthumous or stillborn child as
// recorded), the other parent of a line when spouses are recorded, and the add row. Writes through the
// issue editor, which recomputes. Controls register under `idPrefix` ("intestacy" for the deceased's
// issue): <prefix>.add_alive_child, <prefix>.add_predeceased, <prefix>.name, <prefix>.add. Rows and the
// add row come and go as the motion preference allows.
class IntestacyIssueTreeView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacyIssueTreeView)

public:
    IntestacyIssueTreeView(IntestacyDistributionViewModel &model, IssueListAddress address,
                           const std::optional<QString> &title, QList<SpouseEntry> otherParentChoices, QString idPrefix,
                           TestControlRegistry &controls, const MotionPreference &motion, QWidget *parent = nullptr);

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
    const MotionPreference &m_motion;
    IntestacyMotion *m_moves;
    std::optional<IntestacyIssueTreeEditor::AddKind> m_pending;
    std::optional<IntestacyRowList> m_rows;
    QList<RowKey> m_rowKeys;
    QList<std::pair<PersonID, QCheckBox *>> m_survival;
    bool m_built = false;
    QWidget *m_addRow;
    IntestacyReveal *m_addReveal;
    QLineEdit *m_name;
    QPushButton *m_add;
    QPushButton *m_addAlive;
    QPushButton *m_addPredeceased;
};
