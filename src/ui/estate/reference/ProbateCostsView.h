#pragma once

#include <QWidget>

class Clipboard;
class CopiedFlag;
class HeroMoneyField;
class HeroMoneyFieldModel;
class ProbateCostsViewModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
struct ScreenContext;

namespace ReferenceParts {
class CopyButton;
}

// The probate costs quote: the gross value, an optional matter reference and GST, then the quote line
// by line with its citations (placeholder lines until a value is entered), the total with its copy
// button and the PDF export. The model is the Reference page's, so the entries outlive the card.
class ProbateCostsView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProbateCostsView)

public:
    ProbateCostsView(ProbateCostsViewModel &model, Clipboard &clipboard, const ScreenContext &screen,
                     QWidget *parent = nullptr);
    ~ProbateCostsView() override;

    HeroMoneyField *grossValueField() const { return m_grossValue; }
    QLineEdit *referenceField() const { return m_reference; }
    QCheckBox *gstToggle() const { return m_gst; }
    QLabel *messageLabel() const { return m_message; }
    QWidget *resultBlock() const { return m_result; }

private:
    void rebuildResult();
    void showExportError();

    ProbateCostsViewModel &m_model;
    const ScreenContext &m_screen;
    CopiedFlag *m_copied;
    HeroMoneyFieldModel *m_grossValueModel;
    HeroMoneyField *m_grossValue;
    QLineEdit *m_reference;
    QCheckBox *m_gst;
    QLabel *m_message;
    QWidget *m_result;
    QVBoxLayout *m_resultColumn;
};
