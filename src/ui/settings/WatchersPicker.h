#pragma once

#include <QWidget>

class QVBoxLayout;
class WatchersPickerModel;
struct ScreenContext;

// The default watchers of new leads in the Notion pane: the title and help, then the loading line,
// the listing's failure with "Retry", or a check box per person with "Refresh" and "Clear All";
// below, while it is raised, the notice that dropped watchers were removed, with "Dismiss". The
// listing starts the first time the picker is shown.
class WatchersPicker final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchersPicker)

public:
    WatchersPicker(WatchersPickerModel &model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~WatchersPicker() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    QWidget *buildDriftNotice();

    WatchersPickerModel &m_model;
    const ScreenContext &m_screen;
    QWidget *m_block;
    QVBoxLayout *m_blockLines;
    QWidget *m_drift;
};
