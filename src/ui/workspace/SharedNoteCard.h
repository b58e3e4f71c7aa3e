#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;
class SharedNoteCardModel;
class SharedNoteViewModel;
struct ScreenContext;

// The matter's shared note, kept in step with its Notion page: the title with the sync status, a
// banner for a conflict ("Use Notion", "Keep Mine") or a failure ("Retry"), and the note, which a
// click turns into a plain-text editor. Ctrl+Return or Done ends editing and writes at once, as does
// the editor losing the focus; Escape goes back to the text from the start of editing. The window or
// the application becoming active reads the note again when the last read is 30 s old. Lives as
// long as the overview tab; the page moves it into each new drawing.
class SharedNoteCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SharedNoteCard)

public:
    SharedNoteCard(SharedNoteViewModel &note, const ScreenContext &screen, QWidget *parent = nullptr);
    ~SharedNoteCard() override;

    SharedNoteCardModel &model() const { return *m_model; }
    void showPage(const QString &matterPageId);
    QPlainTextEdit *editor() const { return m_editor; }

    // The page moves the card into a new drawing: the focus leaving meanwhile ends no editing.
    void beginMove();
    void endMove();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showStatus();
    void showBanner();
    void showNote();
    void showMode();
    void fitEditor();
    void fadeIn(QWidget *widget);

    const ScreenContext &m_screen;
    QPointer<SharedNoteViewModel> m_note;
    SharedNoteCardModel *m_model;
    QHBoxLayout *m_statusRow;
    QToolButton *m_done;
    QVBoxLayout *m_bannerSlot;
    QWidget *m_reading;
    QWidget *m_editing;
    QLabel *m_readingText;
    QPlainTextEdit *m_editor;
    QPointer<QWidget> m_watchedWindow;
    bool m_moving = false;
    bool m_hadFocus = false;
};
