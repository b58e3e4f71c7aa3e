#pragma once

#include "ui/estate/model/IntestacyFallbackEditor.h"

#include <QWidget>

class IntestacyDistributionViewModel;
class QComboBox;
class TestControlRegistry;

// The indigenous distribution status: none, an application or notice pending, or an order in force.
class IntestacyIndigenousBlock final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacyIndigenousBlock)

public:
    IntestacyIndigenousBlock(IntestacyDistributionViewModel &model, TestControlRegistry &controls,
                             QWidget *parent = nullptr);

private:
    IntestacyDistributionViewModel &m_model;
    IntestacyFallbackEditor m_editor;
    QComboBox *m_picker;
};
