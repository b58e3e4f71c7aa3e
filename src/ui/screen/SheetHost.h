#pragma once

#include <QDialog>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>

// Builds a sheet's dialog with `window` (possibly null) as its parent; null when it cannot be built.
// The host owns what it returns.
using SheetFactory = std::function<QDialog *(QWidget *window)>;

// A sheet for a host to present: two requests with the same id are the same sheet. A start-up sheet
// waits for the window to come on screen and closes only through its own screen.
struct SheetRequest
{
    QString id;
    // How the log names the sheet when nothing builds it.
    QString name;
    bool startup = false;
    // Empty: nothing is built for the sheet.
    SheetFactory build;
};

// Shows a window's sheets: present() builds a requested sheet's dialog, which the host makes
// window-modal over the window and opens in place of the open one, and sheetClosed() tells when the
// user (or the sheet itself) closes it. A request without a factory is logged once per name and left
// to whoever handles it otherwise. Every sheet opens raised and active over its window. A start-up
// sheet waits until the host has a window on screen (the start presents it before the main window
// exists), so that the window system keeps it over that window; it closes only through its own
// screen: Escape and the window's close button do nothing to it. The sheets a screen opens from its
// own widgets (a picker, an editor, a confirmation of its own) open through open(). When a sheet
// closes and the window it opened over has its keyboard focus nowhere (the control that opened it
// went with a redraw, or is now off), the control of the same name takes it, else the Tab stop
// nearest to where that control stood. Main thread.
class SheetHost final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetHost)

public:
    explicit SheetHost(QWidget *window = nullptr, QObject *parent = nullptr);
    ~SheetHost() override;

    QWidget *window() const { return m_window; }
    void setWindow(QWidget *window);

    // Opens the sheet in place of the open one; false when it has no factory or the factory built
    // nothing. A start-up sheet presented before the window is on screen waits for it (true).
    bool present(const SheetRequest &request);
    // Closes the open sheet (or forgets the waiting one) without sheetClosed().
    void dismiss();

    // Opens a sheet a screen made and keeps (its parent and its lifetime stay the screen's), over
    // what it was made on, which may be a presented sheet or another such sheet:
    // window-modal, raised and active. The screen closes it; the presented sheet is left as it is.
    void open(QDialog *sheet);

    QDialog *openDialog() const { return m_dialog; }
    // The id of the presented sheet that is open.
    std::optional<QString> openSheetId() const;
    // The id of the start-up sheet waiting for the window to come on screen.
    std::optional<QString> waitingSheetId() const;

signals:
    // The presented sheet `id` closed by itself or by its user; not after dismiss() or a present()
    // that takes its place.
    void sheetClosed(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The control that had the keyboard's focus in the window a sheet opened over.
    struct Opener
    {
        QPointer<QWidget> window;
        QPointer<QWidget> control;
        QString name;
        // Where it stood, in the window's coordinates.
        QRect place;
        // The window's focus as the sheet closed.
        QPointer<QWidget> atClose;
    };

    void finished(QDialog *dialog);
    // Remembers what opened `sheet`, to give the focus back to once it closes.
    void watchOpener(QDialog *sheet);
    void sheetDestroyed(QObject *sheet);
    void closedOver(Opener opener);
    void giveFocusBack(const Opener &opener);
    bool windowIsShown() const;
    // Presents the waiting sheet once the window is on screen, after the window system has had the
    // window's own show.
    void presentWaitingSoon();

    QPointer<QWidget> m_window;
    std::set<QString> m_reportedNames;
    QPointer<QDialog> m_dialog;
    std::optional<SheetRequest> m_sheet;
    std::optional<SheetRequest> m_waiting;
    QHash<const QObject *, Opener> m_openers;
};
