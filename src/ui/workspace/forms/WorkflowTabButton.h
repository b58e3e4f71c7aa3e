#pragma once

#include "templates/SectionCompletion.h"

#include <QAbstractButton>

class QLabel;
class StatusCircle;

// The tab of one workflow stage in the form's stage bar: the stage's symbol, its title and a small
// completion circle (when the stage has required fields), on a faint accent surface when selected
// and a fainter one while hovered.
class WorkflowTabButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkflowTabButton)

public:
    WorkflowTabButton(const QString &stage, bool isSelected, SectionCompletion completion, QWidget *parent = nullptr);

    const QString &stage() const { return m_stage; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setCompletion(SectionCompletion completion);
    bool isHovering() const { return m_hovering; }
    // "2 of 5 fields complete"; empty when the stage has no required fields.
    static QString accessibleValueFor(SectionCompletion completion);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refresh();

    const QString m_stage;
    bool m_selected;
    SectionCompletion m_completion;
    bool m_hovering = false;
    QLabel *m_symbol;
    QLabel *m_title;
    StatusCircle *m_circle;
};
