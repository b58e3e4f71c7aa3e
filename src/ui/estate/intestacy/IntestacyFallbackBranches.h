#pragma once

#include "ui/estate/model/IntestacyFallbackEditor.h"

#include <QList>
#include <QWidget>

class IntestacyDistributionViewModel;
class MotionPreference;
class QCheckBox;
class QLineEdit;
class TestControlRegistry;

// The relatives who take when no spouse does, in statutory order: parents, siblings (an issue list),
// grandparents, and aunts and uncles with the first cousins who take for a predeceased one.
class IntestacyFallbackBranches final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacyFallbackBranches)

public:
    IntestacyFallbackBranches(IntestacyDistributionViewModel &model, TestControlRegistry &controls,
                              const MotionPreference &motion, QWidget *parent = nullptr);

private:
    struct RelativeRow
    {
        IntestacyFallbackEditor::Relative relative;
        QCheckBox *toggle = nullptr;
        QWidget *details = nullptr;
        QLineEdit *name = nullptr;
        QCheckBox *survived = nullptr;
        QCheckBox *disclaimed = nullptr;
    };

    QWidget *section(const QString &title, const QString &statute, const QString &caption, QWidget *controls);
    QWidget *relativeRows(std::initializer_list<IntestacyFallbackEditor::Relative> relatives, const QString &ids);
    void refresh();

    IntestacyDistributionViewModel &m_model;
    IntestacyFallbackEditor m_editor;
    TestControlRegistry &m_controls;
    QList<RelativeRow> m_rows;
};
