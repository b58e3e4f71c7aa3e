#pragma once

#include "ui/screen/ScreenContext.h"

#include <QWidget>

class ClientSearchModel;
class ConfigurationService;
class NewMatterViewModel;
class QLineEdit;
class QVBoxLayout;

// The wizard's first step: the clients chosen so far (each removable), the search of Notion's
// clients with its results, or, without Notion, a panel saying client data stays with the matter;
// and the button that starts a new client. Tab reads it from the top down, whatever came later.
class ClientSelectionStep final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientSelectionStep)

public:
    // Takes `search` over.
    ClientSelectionStep(NewMatterViewModel &model, ClientSearchModel *search, ConfigurationService &configuration,
                        const ScreenContext &context, QWidget *parent = nullptr);
    ~ClientSelectionStep() override;

    ClientSearchModel &search() const { return *m_search; }
    // None until the Notion set-up is known, or without Notion.
    QLineEdit *searchField() const { return m_searchField; }
    // Whether the step has read the Notion set-up (off the main thread) and shows the search or the
    // panel that stands for it.
    bool knowsNotionSetUp() const { return m_knowsNotionSetUp; }
    // Focuses the first control after the chosen clients: the search, its results, else the button
    // that creates a client.
    void focusPastSelected();

signals:
    // The step made or took away controls Tab reaches (the search, its results, a chosen client):
    // their order is its reading order again, and the sheet around it orders itself after them.
    void tabStopsChanged();

private:
    void orderTabStops();
    void showNotion(bool configured);
    void refreshSelected();
    void refreshResults();

    NewMatterViewModel &m_model;
    ClientSearchModel *m_search;
    const ScreenContext &m_context;
    QVBoxLayout *m_selectedSlot;
    QWidget *m_selected = nullptr;
    QVBoxLayout *m_searchSlot;
    QLineEdit *m_searchField = nullptr;
    bool m_knowsNotionSetUp = false;
    QWidget *m_spinner = nullptr;
    QVBoxLayout *m_resultsSlot = nullptr;
    QWidget *m_results = nullptr;
    QWidget *m_create;
};
