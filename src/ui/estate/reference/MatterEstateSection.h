#pragma once

#include "ui/design/SteppedBuild.h"

#include <QMap>
#include <QWidget>

class EstateSectionModel;
class QLabel;
class QLineEdit;
class QVBoxLayout;
struct ScreenContext;

// The Estate tab of a deceased-estate matter: the net estate from the institutions' values at death
// and the property, the costs and legacies (edited here), the residue, each residuary beneficiary's
// share (edited here) and entitlement, and the note once the executor's year has ended. The model's
// snapshot is renewed when the tab appears and goes (and by its host when the matter changes). Made
// in steps (SteppedBuild), the snapshot is renewed, and the figures made, before it appears.
class MatterEstateSection final
    : public QWidget
    , public SteppedBuild
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterEstateSection)

public:
    MatterEstateSection(EstateSectionModel &model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~MatterEstateSection() override;

    QLineEdit *adminCostsField() const { return m_adminCosts; }
    QLineEdit *legaciesField() const { return m_legacies; }
    QLineEdit *shareField(int index) const { return m_shares.value(index); }
    // The figures as shown, by their control ids ("estate.residue", "estate.entitlement.1", ...).
    QString shownText(const QString &id) const;

    bool buildStep() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void rebuildNetEstate();
    void rebuildBeneficiaries();
    QLabel *figure(const QString &id, QWidget *parent);

    EstateSectionModel &m_model;
    const ScreenContext &m_screen;
    QLabel *m_unavailable;
    QWidget *m_cards;
    QVBoxLayout *m_netRows;
    QLineEdit *m_adminCosts;
    QLineEdit *m_legacies;
    QLabel *m_residueWarning;
    QVBoxLayout *m_beneficiaryRows;
    QWidget *m_shareTotals;
    QLabel *m_sharesWarning;
    QWidget *m_note;
    QLabel *m_noteText;
    QMap<int, QLineEdit *> m_shares;
    QList<int> m_rowIndexes;
    QMap<QString, QLabel *> m_figures;
};
