#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Notices that the user of one window is at work: every key press and scroll of the application
// whose widget sits in the watched view's window calls `stamp`. Installed once on the application,
// it consumes and alters nothing; it goes with its owner.
class MatterInteractionMonitor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterInteractionMonitor)

public:
    MatterInteractionMonitor(QWidget &view, std::function<void()> stamp, QObject *parent = nullptr);
    ~MatterInteractionMonitor() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_view;
    std::function<void()> m_stamp;
};
