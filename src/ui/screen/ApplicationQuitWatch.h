#pragma once

#include <QObject>

#include <functional>

// Notes the application quit being handled, for a window the quit closes: a close that comes while
// isQuitting() is the quit's. A window that holds such a close up (and so stops the quit) lets the
// quit go on later with resume(). Main thread.
class ApplicationQuitWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationQuitWatch)

public:
    // `quit` quits the application again; empty: QCoreApplication::quit on the next turn of the
    // event loop.
    explicit ApplicationQuitWatch(std::function<void()> quit = {}, QObject *parent = nullptr);
    ~ApplicationQuitWatch() override;

    bool isQuitting() const { return m_quitting; }
    // Quits the application again, to go on with a quit that was stopped.
    void resume() const;
    // What resume() does, for a quit that goes on after the window (and this watch) has gone.
    std::function<void()> resumption() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_quit;
    bool m_quitting = false;
};
