#pragma once

#include <QWidget>

class Clipboard;
class CopiedFlag;
class DateCalculatorModel;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
struct ScreenContext;

namespace ReferenceParts {
class CopyButton;
} // namespace ReferenceParts

// The date calculator card: a start date moved by a number of business or calendar days (with the
// direction button, the preset counts and a custom count), and the days between two dates, each with
// its estimate warning outside the NSW holiday table. Starts afresh each time it is made.
class ReferenceDateCalculatorCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReferenceDateCalculatorCard)

public:
    ReferenceDateCalculatorCard(Clipboard &clipboard, const ScreenContext &screen, QWidget *parent = nullptr);
    ~ReferenceDateCalculatorCard() override;

    DateCalculatorModel &model() const { return *m_model; }
    QToolButton *directionButton() const { return m_direction; }
    QSpinBox *countField() const { return m_count; }
    QLabel *resultLabel() const { return m_result; }
    QWidget *addWarning() const { return m_addWarning; }
    QLabel *spanLabel() const { return m_span; }
    QWidget *spanWarning() const { return m_spanWarning; }

private:
    void refresh();

    DateCalculatorModel *m_model;
    CopiedFlag *m_copied;
    QToolButton *m_direction;
    QList<QPushButton *> m_presets;
    QSpinBox *m_count;
    QPushButton *m_business;
    QPushButton *m_calendar;
    QLabel *m_result;
    ReferenceParts::CopyButton *m_copy;
    QWidget *m_addWarning;
    QLabel *m_span;
    QWidget *m_spanWarning;
};
