#pragma once

#include "ui/workspace/model/SettlementOverrideSheetModel.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TestControlRegistry;

// The sheet in which the practitioner replaces one computed settlement figure with an agreed value
// and reason, or clears the override: the computed figure, the value and reason fields seeded from
// the override in force, who made it and when, and Clear override (only with an override), Cancel
// and Save. Save and Clear close the sheet once the model has written; on a matter that turned
// read-only it stays open with the model's refusal. Window-modal, 440 x 460; the caller opens it
// with open(). The sheet registers as "settlement.override.sheet", its fields as ".value_field" and
// ".reason_field", its buttons as ".clear", ".cancel" and ".save".
class SettlementOverrideSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettlementOverrideSheet)

public:
    // Takes ownership of `model`.
    SettlementOverrideSheet(SettlementOverrideSheetModel *model, TestControlRegistry *controls,
                            QWidget *parent = nullptr);
    ~SettlementOverrideSheet() override;

    SettlementOverrideSheetModel &model() const { return *m_model; }
    QLineEdit *valueField() const { return m_value; }
    QPlainTextEdit *reasonField() const { return m_reason; }
    QLabel *valueHint() const { return m_valueHint; }
    QLabel *refusal() const { return m_refusal; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *clearButton() const { return m_clear; }

    void save();
    void clearOverride();

private:
    void refresh();

    SettlementOverrideSheetModel *m_model;
    QLineEdit *m_value;
    QPlainTextEdit *m_reason;
    QLabel *m_valueHint;
    QLabel *m_refusal;
    QPushButton *m_clear = nullptr;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
