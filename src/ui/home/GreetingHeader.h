#pragma once

#include <QWidget>

class GreetingModel;
class QLabel;

// The first line of the dashboard: the greeting in large type and, below it, the weather in words
// and the day's message. It greets when it comes on screen and stops checking the time of day when
// it leaves.
class GreetingHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GreetingHeader)

public:
    explicit GreetingHeader(GreetingModel &model, QWidget *parent = nullptr);
    ~GreetingHeader() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    GreetingModel &m_model;
    QLabel *m_headline;
    QLabel *m_weather;
    QLabel *m_weatherSymbol;
    QLabel *m_dot;
    QLabel *m_message;
};
