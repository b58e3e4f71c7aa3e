#pragma once

#include "ui/estate/model/IntestacyFallbackEditor.h"

#include <QList>
#include <QWidget>

class IntestacyDistributionViewModel;
class QLineEdit;
class QVBoxLayout;
class TestControlRegistry;

// The aunts and uncles, living or predeceased, each with a name; under a predeceased one the first
// cousins who take in its place, added new or from the persons already named.
class IntestacyAuntsUnclesView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacyAuntsUnclesView)

public:
    IntestacyAuntsUnclesView(IntestacyDistributionViewModel &model, TestControlRegistry &controls,
                             QWidget *parent = nullptr);

private:
    void refresh();
    void rebuild();
    QWidget *makeLine(qsizetype index);

    IntestacyDistributionViewModel &m_model;
    IntestacyFallbackEditor m_editor;
    TestControlRegistry &m_controls;
    QVBoxLayout *m_lines;
    QList<QList<QString>> m_shape; // per line: the line's id, then one entry per cousin
    qsizetype m_registrySize = -1;
    QList<QLineEdit *> m_lineNames;
    QList<QList<QLineEdit *>> m_cousinNames;
};
