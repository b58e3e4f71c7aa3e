#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

// One button of an alert, in the order shown.
struct AlertButton
{
    enum class Role {
        normal,
        defaultAction, // Return chooses it
        cancel,        // Escape and closing the alert choose it
        destructive,
    };

    QString text;
    Role role = Role::normal;

    bool operator==(const AlertButton &) const = default;
};

// An alert or a confirmation.
struct AlertRequest
{
    enum class Style {
        information,
        warning,
        critical,
    };

    QString identifier; // the alert's object name, so that tests can find it
    Style style = Style::information;
    QString title;
    QString message;
    QString informativeText;
    QList<AlertButton> buttons; // none: one "OK"

    // The buttons shown: the request's, or a single "OK" that is both default and cancel.
    QList<AlertButton> shownButtons() const;
    // The index of the button with the cancel role, or kNoButton.
    int cancelIndex() const;

    bool operator==(const AlertRequest &) const = default;
};

// An open or save panel.
struct FilePanelRequest
{
    enum class Mode {
        openFile,
        openFiles,
        openFolder,
        saveFile,
    };

    Mode mode = Mode::openFile;
    QString title;           // the panel's caption
    QString message;         // what the user is asked; the caption when there is no title
    QString prompt;          // the confirming button ("Open Matter", "Export")
    QString nameFieldLabel;  // the label of the file name field
    QString startFolder;     // empty: wherever the panel opens by itself
    QString suggestedName;   // the file name filled in
    QStringList nameFilters; // "Calendar files (*.ics)"; empty: any file

    bool operator==(const FilePanelRequest &) const = default;
};

// Alerts, confirmations and file panels, asked of the user without waiting: each request returns at
// once and its answer arrives later on the main thread, and never when `context` (when given) has
// been destroyed in the meantime. The desktop implementation shows window-modal dialogs over the
// window of the caller's context when that is a widget, else over the window it serves; models and
// services take this interface, so that their tests answer it.
//
// A test pre-answers the next requests with setNextAlertAnswer() and setNextFileAnswer(): a
// pre-answered request shows nothing and is answered from the event loop, as a dialog would be.
// Main thread only.
class DialogService
{
public:
    static constexpr int kNoButton = -1;

    // The index of the chosen button among the request's shownButtons(); kNoButton when the alert
    // went away without one (it has no cancel button).
    using AlertAnswer = std::function<void(int button)>;
    // The chosen paths (absolute); empty when the user cancelled.
    using PathsAnswer = std::function<void(const QStringList &paths)>;
    // The chosen path; none when the user cancelled.
    using PathAnswer = std::function<void(const std::optional<QString> &path)>;

    DialogService() = default;
    virtual ~DialogService();
    DialogService(const DialogService &) = delete;
    DialogService &operator=(const DialogService &) = delete;

    void alert(const AlertRequest &request, QObject *context, AlertAnswer done);
    void choosePaths(const FilePanelRequest &request, QObject *context, PathsAnswer done);
    // choosePaths() for the modes that choose one path: the first one chosen.
    void choosePath(const FilePanelRequest &request, QObject *context, PathAnswer done);

    // The answers of the next alerts and file panels, first set first used. An empty list of paths
    // answers as a cancelled panel does.
    void setNextAlertAnswer(int button);
    void setNextFileAnswer(const QStringList &paths);
    bool hasPendingAnswers() const { return !m_alertAnswers.isEmpty() || !m_fileAnswers.isEmpty(); }

protected:
    // Shows the request (no pre-answer was waiting); `context` is the caller's, possibly null.
    // `done` may be called at any later time: it checks the context itself.
    virtual void presentAlert(const AlertRequest &request, QObject *context, AlertAnswer done) = 0;
    virtual void presentFilePanel(const FilePanelRequest &request, QObject *context, PathsAnswer done) = 0;

private:
    QList<int> m_alertAnswers;
    QList<QStringList> m_fileAnswers;
};
