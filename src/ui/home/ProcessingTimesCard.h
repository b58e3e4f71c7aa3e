#pragma once

#include <QFrame>

class BusySpinner;
class DashboardRowButton;
class ProcessingTimesModel;
class QLabel;
class QVBoxLayout;
class TestControlRegistry;

// The dashboard's card of court and land-registry processing times: a header that shows and hides
// the figures (with a spinner while a feed loads), then each authority's link and figures, and how
// old the newer feed is.
class ProcessingTimesCard final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProcessingTimesCard)

public:
    static constexpr auto kFailureText = "Couldn't load processing times";

    ProcessingTimesCard(ProcessingTimesModel &model, TestControlRegistry *controls, QWidget *parent = nullptr);
    ~ProcessingTimesCard() override;

    DashboardRowButton *headerButton() const { return m_header; }
    // Whether the heading shows and hides the figures (true at first); a card that is not collapsible
    // shows no chevron and its heading is plain text.
    void setCollapsible(bool collapsible);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void followExpansion();
    DashboardRowButton *linkRow(const QString &symbol, const QString &text, const QString &toolTip,
                                QWidget *parent) const;

    ProcessingTimesModel &m_model;
    TestControlRegistry *m_controls;
    DashboardRowButton *m_header;
    BusySpinner *m_spinner;
    QLabel *m_chevron;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    bool m_collapsible = true;
};
