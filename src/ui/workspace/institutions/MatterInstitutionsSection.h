#pragma once

#include "records/MatterInstitution.h"
#include "ui/workspace/model/InstitutionTriage.h"

#include <QPointer>
#include <QWidget>

class BrandLogoService;
class Clipboard;
class DocumentGenerationModel;
class InstitutionCatalogService;
class InstitutionDetailModel;
class InstitutionDetailView;
class InstitutionLogoService;
class InstitutionMilestoneSheet;
class InstitutionPickerSheet;
class InstitutionsTabModel;
class MatterEstateModel;
class OpenMatter;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
struct ScreenContext;

// The Institutions tab of an estate matter: the decode warning and the grant banner, then either the
// empty state or the list pane (toolbar, the triage list of rows, the estate summary) beside the
// selected institution's detail, with the picker, the milestone sheets and the confirmations it opens. Its state lives
// in its model and ends with the tab; leaving the tab commits text still waiting to be stored.
class MatterInstitutionsSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterInstitutionsSection)

public:
    // What the tab reaches beyond the matter's model, made once by the application.
    struct Services
    {
        InstitutionCatalogService &catalog;
        Clipboard &clipboard;
        BrandLogoService *brandLogos = nullptr;
        InstitutionLogoService *logos = nullptr;
    };

    // `matter` is the open matter, `estate` its institutions and `generation` the letters written to them.
    MatterInstitutionsSection(const Services &services, OpenMatter &matter, MatterEstateModel &estate,
                              DocumentGenerationModel &generation, const ScreenContext &screen,
                              QWidget *parent = nullptr);
    ~MatterInstitutionsSection() override;

    InstitutionsTabModel &model() const { return *m_model; }
    InstitutionDetailModel &detailModel() const { return *m_detailModel; }
    InstitutionDetailView *detailPane() const { return m_detail; }
    // The banner about the estate's grant; null while none shows.
    QWidget *grantBanner() const { return m_grantBanner; }
    // The open picker and milestone sheet; null while none is open.
    InstitutionPickerSheet *pickerSheet() const;
    InstitutionMilestoneSheet *milestoneSheet() const;
    // The rows on display, in order.
    QList<QPushButton *> rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeEmptyState();
    QWidget *makeListPane();
    QWidget *makeToolbar(QWidget *parent);
    QWidget *makeRow(const MatterInstitution &institution, InstitutionTriageGroup group, QWidget *parent);
    void showRowMenu(const MatterInstitution &institution, QWidget *row, const QPoint &at);
    void refresh();
    void restylePane();
    void refreshList();
    void drawList();
    // The parts drawn anew (the banners, the rows) join the window's Tab order at its end. While
    // the tab is on screen, the place Tab enters it taken before a redraw, and after it the tab's parts
    // chained from there: the banners, the empty state or the list's buttons and rows, then the detail.
    // Out of sight nothing is chained (the window's order there is the shown section's): the tab's
    // parts are chained in order as it shows, and the window places them.
    QWidget *stopBeforeRedraw();
    void orderTabStops(QWidget *before);
    void refreshToolbar();
    void refreshGrantBanner();
    void refreshSheet();
    void refreshPicker();

    Services m_services;
    const ScreenContext &m_screen;
    InstitutionsTabModel *m_model;
    InstitutionDetailModel *m_detailModel;
    QVBoxLayout *m_banners = nullptr;
    QWidget *m_decodeWarning = nullptr;
    QWidget *m_grantBanner = nullptr;
    QStackedWidget *m_main = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_listToolbar = nullptr;
    bool m_tabOrderStale = false; // drawn anew while out of sight
    QWidget *m_listPane = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    QList<QWidget *> m_listItems;
    QList<QPushButton *> m_rows;
    QWidget *m_summaryBox = nullptr;
    QLabel *m_valued = nullptr;
    QLabel *m_assets = nullptr;
    QLabel *m_liabilities = nullptr;
    QLabel *m_net = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_generate = nullptr;
    QPushButton *m_markAll = nullptr;
    QPushButton *m_addEmpty = nullptr;
    InstitutionDetailView *m_detail = nullptr;
    QPointer<InstitutionMilestoneSheet> m_sheet;
    QPointer<InstitutionPickerSheet> m_picker;
};
