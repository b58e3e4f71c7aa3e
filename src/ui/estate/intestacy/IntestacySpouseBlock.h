#pragma once

#include "estatelib/PersonID.h"
#include "ui/estate/model/IntestacySpouseEditor.h"

#include <QList>
#include <QWidget>

class IntestacyDistributionViewModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TestControlRegistry;

// The surviving spouses: "Add Spouse" with its name row, one card per spouse (kind, survival,
// disclaimer, and a de facto partner's evidence) and, from two spouses, the multiple-spouse notice
// confirmation. Every control writes through the spouse editor, which recomputes.
class IntestacySpouseBlock final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacySpouseBlock)

public:
    IntestacySpouseBlock(IntestacyDistributionViewModel &model, TestControlRegistry &controls,
                         QWidget *parent = nullptr);

    bool isAdding() const;
    void openAddRow();
    void commitNewSpouse();
    void cancelAddRow();

private:
    struct Card
    {
        QWidget *box = nullptr;
        QComboBox *kind = nullptr;
        QCheckBox *survived = nullptr;
        QCheckBox *disclaimed = nullptr;
        QWidget *evidence = nullptr;
        QCheckBox *livedTogether = nullptr;
        QCheckBox *twoYears = nullptr;
        QLineEdit *circumstances = nullptr;
    };

    void rebuildCards();
    void refresh();
    Card makeCard(qsizetype index, const PersonID &id);

    IntestacyDistributionViewModel &m_model;
    IntestacySpouseEditor m_editor;
    TestControlRegistry &m_controls;
    QPushButton *m_addSpouse;
    QWidget *m_addRow;
    QLineEdit *m_name;
    QPushButton *m_add;
    QLabel *m_none;
    QVBoxLayout *m_cardsLayout;
    QList<Card> m_cards;
    QList<PersonID> m_cardIds;
    QWidget *m_multiple;
    QCheckBox *m_multipleToggle;
};
