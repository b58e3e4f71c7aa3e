#pragma once

#include "ui/documents/model/MissingFieldsSummary.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TestControlRegistry;

// The confirmation between the preview and rendering while fields are still blank: the blank fields
// by label and key, what generating anyway means, and the ways out. Escape is "Go Back & Edit",
// Return "Generate Anyway". It holds no model: the presenter hands it the keys, the actions and the
// label lookup.
class MissingFieldsSummarySheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MissingFieldsSummarySheet)

public:
    MissingFieldsSummarySheet(QStringList emptyFields, std::function<void()> onProceed, std::function<void()> onCancel,
                              MissingFieldsSummary::LabelLookup labelForField, TestControlRegistry &controls,
                              QWidget *parent = nullptr);

    // The labels of the rows listed, in order.
    QStringList listedLabels() const;
    // The "Show <M> more..." button, while it is offered.
    QPushButton *showMoreButton() const { return m_showMore; }
    QPushButton *goBackButton() const { return m_goBack; }
    QPushButton *generateButton() const { return m_generate; }

    void reject() override;
    // As wide as the sheet is meant to be and as tall as all it holds, the list of fields unscrolled.
    QSize sizeHint() const override;

private:
    void fillRows();

    QStringList m_emptyFields;
    std::function<void()> m_onProceed;
    std::function<void()> m_onCancel;
    MissingFieldsSummary::LabelLookup m_labelForField;
    bool m_showAllFields = false;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QPushButton *m_showMore = nullptr;
    QPushButton *m_goBack = nullptr;
    QPushButton *m_generate = nullptr;
    QStringList m_listedLabels;
};
