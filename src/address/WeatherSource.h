#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The current weather of the configured city, as the home page's greeting words it. A service that
// fetches it implements this; each member is none until known. Main thread.
class WeatherSource : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WeatherSource)

public:
    ~WeatherSource() override;

    virtual std::optional<int> currentTemp() const = 0; // whole degrees Celsius
    virtual std::optional<QString> conditionText() const = 0;
    virtual std::optional<QString> symbolName() const = 0;
    // Fetches again unless a fetch runs or the last one is recent; returns at once.
    virtual void refreshIfNeeded() = 0;

signals:
    void changed();

protected:
    explicit WeatherSource(QObject *parent = nullptr);
};
