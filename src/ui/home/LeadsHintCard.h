#pragma once

#include <QFrame>

class HomeBanners;
class QPushButton;
class QToolButton;
class TestControlRegistry;

// The hint in the leads slot while leads cannot be read from Notion: "Track inquiries as leads",
// "Set up Leads…" (the settings window on its Notion pane) and a close button that hides it for good.
// Shows only while the model says so.
class LeadsHintCard final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LeadsHintCard)

public:
    LeadsHintCard(HomeBanners &banners, TestControlRegistry *controls, QWidget *parent = nullptr);
    ~LeadsHintCard() override;

    QPushButton *setUpButton() const { return m_setUp; }
    QToolButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_setUp;
    QToolButton *m_close;
};
