#pragma once

#include <QWidget>

class IntakeReviewSheetModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QAbstractButton;
class TestControlRegistry;

// One proposed value of the review sheet: its tick, the field's label, the matter's current value
// beside the proposed one as an editable text, how a proposed date will read and the warning read
// with it. The label, the tick and the warning all toggle the same tick. Everything the user changes
// goes straight into the sheet's copy of the field; the row keeps nothing of its own.
class IntakeFieldRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntakeFieldRow)

public:
    // The row of the field at `index` of `model`'s fields, which outlives it.
    IntakeFieldRow(IntakeReviewSheetModel &model, int index, TestControlRegistry *registry, QWidget *parent = nullptr);
    ~IntakeFieldRow() override;

    QCheckBox *tick() const { return m_tick; }
    QAbstractButton *labelButton() const { return m_label; }
    QLabel *currentValue() const { return m_current; }
    QLineEdit *valueField() const { return m_value; }
    // The calendar line, shown only while the proposed value reads as a date.
    QWidget *dateLine() const { return m_dateLine; }
    QLabel *dateText() const { return m_dateText; }
    // Null when the field has no warning.
    QAbstractButton *warningButton() const { return m_warning; }

private:
    void toggle();
    void refresh();

    IntakeReviewSheetModel &m_model;
    const int m_index;
    QCheckBox *m_tick;
    QAbstractButton *m_label;
    QLabel *m_current;
    QLineEdit *m_value;
    QWidget *m_dateLine;
    QLabel *m_dateText;
    QAbstractButton *m_warning = nullptr;
};
