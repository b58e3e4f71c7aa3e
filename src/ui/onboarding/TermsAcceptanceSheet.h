#pragma once

#include "ui/onboarding/OnboardingParts.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class TermsAcceptanceModel;
struct ScreenContext;

// The terms of use at the first start: the terms in a scroll area, the agreement checkbox (unlocked
// once the terms have been read to the end, "Please scroll to read all terms" until then) and
// "Continue" ("terms.accept"), enabled while the box is ticked. The checkbox registers as
// "terms.agree" and the scroll area as "terms.scroll" (invoking it scrolls to the end).
class TermsAcceptanceSheet final : public StartupSheet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TermsAcceptanceSheet)

public:
    // Takes `model`.
    TermsAcceptanceSheet(TermsAcceptanceModel *model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~TermsAcceptanceSheet() override;

    TermsAcceptanceModel &model() const { return *m_model; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QCheckBox *agreement() const { return m_agree; }
    QPushButton *continueButton() const { return m_continue; }
    QLabel *scrollHint() const { return m_hint; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void reportScroll();

    TermsAcceptanceModel *m_model;
    QScrollArea *m_scroll;
    QCheckBox *m_agree;
    QLabel *m_hint;
    QPushButton *m_continue;
};
