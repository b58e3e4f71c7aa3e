#pragma once

#include "estatelib/PersonID.h"
#include "ui/estate/intestacy/IntestacyMotion.h"
#include "ui/estate/model/IntestacySpouseEditor.h"

#include <QList>
#include <QWidget>

#include <optional>

class IntestacyDistributionViewModel;
class IntestacyReveal;
class MotionPreference;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TestControlRegistry;

// The surviving spouses: "Add Spouse" with its name row, one card per spouse (kind, survival,
// disclaimer, and a de facto partner's evidence) and, from two spouses, the multiple-spouse notice
// confirmation. Every control writes through the spouse editor, which recomputes. Cards, the add row
// and the notes come and go as the motion preference allows.
class IntestacySpouseBlock final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacySpouseBlock)

public:
    IntestacySpouseBlock(IntestacyDistributionViewModel &model, TestControlRegistry &controls,
                         const MotionPreference &motion, QWidget *parent = nullptr);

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

    void rebuildCards(const QStringList &keys);
    void refresh();
    Card makeCard(qsizetype index, const PersonID &id);

    IntestacyDistributionViewModel &m_model;
    IntestacySpouseEditor m_editor;
    TestControlRegistry &m_controls;
    IntestacyMotion *m_moves;
    QPushButton *m_addSpouse;
    QWidget *m_addRow;
    QLineEdit *m_name;
    QPushButton *m_add;
    QLabel *m_none;
    std::optional<IntestacyRowList> m_cardRows;
    QList<Card> m_cards;
    QWidget *m_multiple;
    QCheckBox *m_multipleToggle;
    IntestacyReveal *m_addReveal;
    IntestacyReveal *m_noneReveal;
    IntestacyReveal *m_multipleReveal;
};
