#pragma once

#include <QFrame>
#include <QPointer>
#include <QToolButton>

class MotionPreference;
class QVariantAnimation;
class TestControlRegistry;
class WhatsNewStore;

// The release notes of the shown versions in a popup: the title, then, in a list that scrolls once
// it is 340 high, one block per entry: "<version> · <date>" and the notes, selectable, never cut short.
class WhatsNewPopover final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WhatsNewPopover)

public:
    // Registered as "home.whats_new.popover" while open; performing it closes the popup.
    WhatsNewPopover(const WhatsNewStore &store, TestControlRegistry *controls, QWidget *parent);
    ~WhatsNewPopover() override;

    // Opens below `anchor`, its right edge on the anchor's, and stays there while the anchor's window
    // moves or resizes.
    void showBelow(QWidget *anchor);

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void placeBelowAnchor();

    QPointer<QWidget> m_anchor;
};

// The capsule at the end of the dashboard's greeting row: the sparkles, "What's New" and, while the
// running version's notes are unread, a dot in the accent colour (the capsule's outline and text
// take the accent then too). Pressing it opens the notes in a popup and marks them seen. Hidden when
// there are no notes. Registered as "home.whats_new".
class WhatsNewButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WhatsNewButton)

public:
    WhatsNewButton(WhatsNewStore &store, const MotionPreference &motion, TestControlRegistry *controls,
                   QWidget *parent = nullptr);
    ~WhatsNewButton() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Opens the notes and marks them seen (what a press does).
    void open();
    WhatsNewPopover *popover() const { return m_popover; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void followStore(bool animated);

    WhatsNewStore &m_store;
    const MotionPreference &m_motion;
    QVariantAnimation *m_unreadAnimation;
    qreal m_unread = 0; // 1 while unread, 0 once seen; in between while it changes
    TestControlRegistry *m_controls;
    QPointer<WhatsNewPopover> m_popover;
};
