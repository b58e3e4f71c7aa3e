#pragma once

#include <QToolBar>

class HomeWindowState;
class TestControlRegistry;
class ToolbarActionButton;

// The home window's toolbar: an empty slot for the update badge, then, while no matter is open in
// the window, the three quick actions (new matter, new document, open), disabled while a start-up
// sheet shows. Each is registered under its identifier and invokes what a click does.
class HomeToolbar final : public QToolBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeToolbar)

public:
    HomeToolbar(HomeWindowState &state, TestControlRegistry *controls, QWidget *parent = nullptr);
    ~HomeToolbar() override;

    ToolbarActionButton *newMatterButton() const { return m_newMatter; }
    ToolbarActionButton *newDocumentButton() const { return m_newDocument; }
    ToolbarActionButton *openButton() const { return m_open; }
    // Where the update badge goes.
    QWidget *badgeSlot() const { return m_badgeSlot; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void followState();
    // The buttons' symbols in the palette's text colour.
    void tintSymbols();

    HomeWindowState &m_state;
    QWidget *m_badgeSlot;
    ToolbarActionButton *m_newMatter;
    ToolbarActionButton *m_newDocument;
    ToolbarActionButton *m_open;
    QAction *m_quickActions = nullptr; // the group of the three
};
