#pragma once

#include <QObject>

// The application becoming active again (the user switching back to it), as one signal the
// dashboard follows. The shell feeds it the application's state changes; tests emit it. Main thread.
class ApplicationActivation final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationActivation)

public:
    explicit ApplicationActivation(QObject *parent = nullptr) : QObject(parent) { }

    void applicationStateChanged(Qt::ApplicationState state)
    {
        if (state == Qt::ApplicationActive)
            emit becameActive();
    }

signals:
    void becameActive();
};
