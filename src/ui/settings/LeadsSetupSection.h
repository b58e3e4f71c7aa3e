#pragma once

#include <QWidget>

#include <functional>

class NotionPaneModel;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class SymbolText;
class TintedStrip;
struct ScreenContext;

// The Leads database part of the Notion pane: the status line of its setup, the actions the status
// offers (find or create, adopt, create, cancel, reconfigure, retry) and the fixed note. Searches
// start only from a button. The status line reads as "prefs.leads.status".
class LeadsSetupSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LeadsSetupSection)

public:
    LeadsSetupSection(NotionPaneModel &model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~LeadsSetupSection() override;

private:
    void refresh();
    void addButton(const QString &text, const char *id, std::function<void()> action, bool enabled = true);

    NotionPaneModel &m_model;
    const ScreenContext &m_screen;
    SymbolText *m_status;
    TintedStrip *m_banner;
    QLabel *m_bannerText;
    QWidget *m_details;
    QVBoxLayout *m_detailLines;
    QWidget *m_actions;
    QHBoxLayout *m_buttons = nullptr; // the row of buttons under the actions, made with the first
};
