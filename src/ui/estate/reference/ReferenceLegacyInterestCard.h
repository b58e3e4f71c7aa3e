#pragma once

#include <QWidget>

class Clipboard;
class CopiedFlag;
class HeroMoneyField;
class LegacyInterestModel;
class QLineEdit;
class QVBoxLayout;
struct ScreenContext;

// The s 84A legacy interest card: the legacy, an optional will or Court rate, the date of death and the
// payment date; then the interest and the total with their copy buttons, or why there is none. Starts
// afresh each time it is made.
class ReferenceLegacyInterestCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReferenceLegacyInterestCard)

public:
    ReferenceLegacyInterestCard(Clipboard &clipboard, const ScreenContext &screen, QWidget *parent = nullptr);
    ~ReferenceLegacyInterestCard() override;

    LegacyInterestModel &model() const { return *m_model; }
    HeroMoneyField *amountField() const { return m_amount; }
    QLineEdit *rateField() const { return m_rate; }
    QWidget *resultBlock() const { return m_result; }

private:
    void rebuildResult();

    const ScreenContext &m_screen;
    LegacyInterestModel *m_model;
    CopiedFlag *m_copiedInterest;
    CopiedFlag *m_copiedTotal;
    HeroMoneyField *m_amount;
    QLineEdit *m_rate;
    QWidget *m_result;
    QVBoxLayout *m_resultColumn;
};
