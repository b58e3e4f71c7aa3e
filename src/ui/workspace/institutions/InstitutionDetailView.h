#pragma once

#include <QHash>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

class BrandLogoService;
class InstitutionDetailModel;
class InstitutionLogoService;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
struct MatterInstitution;
struct ScreenContext;

// The detail pane of the Institutions tab: the empty state, or the selected institution's cards
// (header and contact, phase and actions, references, value at death, matter notes, milestones) in
// one scrolling column. The cards are drawn again whenever the institution changes; a field the
// user is typing into keeps its text, the focus and its cursor across the redraw, and a new
// selection starts again at the top.
class InstitutionDetailView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstitutionDetailView)

public:
    // Where the header's logo comes from; either may be missing.
    struct Logos
    {
        BrandLogoService *brands = nullptr;
        InstitutionLogoService *institutions = nullptr;
    };

    InstitutionDetailView(InstitutionDetailModel &model, const Logos &logos, const ScreenContext &screen,
                          QWidget *parent = nullptr);
    ~InstitutionDetailView() override;

    // The column of cards on display; null in the empty state.
    QWidget *content() const { return m_content; }

private:
    QWidget *makeCard(QWidget *parent, int spacing, QVBoxLayout **column);
    QWidget *headerCard(const MatterInstitution &institution, QWidget *parent);
    void addContactRows(const MatterInstitution &institution, QWidget *card, QVBoxLayout *column);
    QWidget *workflowCard(const MatterInstitution &institution, QWidget *parent);
    QWidget *referencesCard(const MatterInstitution &institution, QWidget *parent);
    QWidget *balancesCard(const MatterInstitution &institution, QWidget *parent);
    QWidget *notesCard(const MatterInstitution &institution, QWidget *parent);
    QWidget *milestonesCard(const MatterInstitution &institution, QWidget *parent);
    // The text a field shows: what the user typed while it still waits to be stored, else `stored`.
    QString shownText(const QString &key, const QString &stored) const;
    void rebuild();

    InstitutionDetailModel &m_model;
    Logos m_logos;
    const ScreenContext &m_screen;
    QStackedWidget *m_stack;
    QScrollArea *m_scroll;
    QWidget *m_content = nullptr;
    std::optional<QUuid> m_shownID;
    // Text typed into each debounced field, by its key, until it is stored.
    QHash<QString, QString> m_typed;
};
