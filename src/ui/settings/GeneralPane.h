#pragma once

#include <QWidget>

class GeneralPaneModel;
class RemindersSectionModel;
class StatusBadge;
struct ScreenContext;

// The General pane: the application's name and line, whether the folders and Notion are set up,
// the display name, the weather city, the reminders (when given their model) and the running
// version and build.
class GeneralPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GeneralPane)

public:
    // Takes ownership of `model` and `reminders` (null: no Reminders section).
    GeneralPane(GeneralPaneModel *model, const ScreenContext &screen, RemindersSectionModel *reminders = nullptr,
                QWidget *parent = nullptr);
    ~GeneralPane() override;

    GeneralPaneModel &model() const { return *m_model; }
    // The Reminders section's header; null without the section.
    QWidget *remindersHeader() const { return m_remindersHeader; }

private:
    void showStatus();

    GeneralPaneModel *m_model;
    StatusBadge *m_paths;
    StatusBadge *m_notion;
    QWidget *m_remindersHeader = nullptr;
};
