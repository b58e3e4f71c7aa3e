#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class StatLineModel;
class TestControlRegistry;
class UrlOpener;

// The foot of the dashboard: the line of the documents worked on with its tagline, a faint rule,
// and the about row: a link to the settings window, who built the application and its web site.
class DashboardFooter final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardFooter)

public:
    DashboardFooter(StatLineModel &statLine, UrlOpener &urlOpener, std::function<void()> openSettings,
                    TestControlRegistry *controls = nullptr, QWidget *parent = nullptr);
    ~DashboardFooter() override;

    // The site's address: the help address's host over https.
    static QUrl webSite();

    QLabel *statLine() const { return m_statLine; }
    QPushButton *settingsLink() const { return m_settings; }
    QPushButton *webLink() const { return m_web; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    StatLineModel &m_model;
    QLabel *m_statLine;
    QPushButton *m_settings;
    QPushButton *m_web;
};
