/*
 * Turns alert and file panel requests into Qt dialogs that run without blocking the caller. The
 * helpers at the top translate a request's enums into Qt's, split its texts into heading and
 * detail, and pick the default button; the two present methods build a dialog from those pieces,
 * connect its finished signal to the caller's callback and open it. Control returns to the caller
 * at once, and the answer comes later through the callback, as a button index or a list of paths.
 * The dialog deletes itself once closed, so nothing here keeps a pointer to it.
 */
#include "ui/screen/WidgetDialogService.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

#include <utility>

namespace {

// The switch has no default label, so a compiler can warn when a style is added; the return after
// it covers a value outside the enum.
QMessageBox::Icon iconFor(AlertRequest::Style style)
{
    switch (style) {
    case AlertRequest::Style::information:
        return QMessageBox::Information;
    case AlertRequest::Style::warning:
        return QMessageBox::Warning;
    case AlertRequest::Style::critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The role steers where the platform's button layout places a button, so the order on screen can
// differ from the order in the request. The answer is therefore found by button pointer, not by
// position.
QMessageBox::ButtonRole roleFor(AlertButton::Role role)
{
    switch (role) {
    case AlertButton::Role::normal:
        return QMessageBox::ActionRole;
    case AlertButton::Role::defaultAction:
        return QMessageBox::AcceptRole;
    case AlertButton::Role::cancel:
        return QMessageBox::RejectRole;
    case AlertButton::Role::destructive:
        return QMessageBox::DestructiveRole;
    }
    return QMessageBox::ActionRole;
}

// Only saving sets an accept mode, because QFileDialog opens files by default. AnyFile lets the
// user type a name that does not exist yet, and ShowDirsOnly takes effect only together with the
// Directory file mode.
void configure(QFileDialog &dialog, FilePanelRequest::Mode mode)
{
    switch (mode) {
    case FilePanelRequest::Mode::openFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FilePanelRequest::Mode::openFiles:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case FilePanelRequest::Mode::openFolder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    case FilePanelRequest::Mode::saveFile:
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        break;
    }
}

// The identifier an alert's button registers under; empty for a plain button beside a default one.
QString controlIdFor(const QList<AlertButton> &buttons, qsizetype index)
{
    switch (buttons.at(index).role) {
    case AlertButton::Role::defaultAction:
        return QStringLiteral("alert.accept");
    case AlertButton::Role::destructive:
        return QStringLiteral("alert.destructive");
    case AlertButton::Role::cancel:
        return QStringLiteral("alert.cancel");
    case AlertButton::Role::normal: {
        // Default actions count as plain here. One normal button beside Cancel gives 1 and takes
        // "alert.accept"; a normal button beside a default action gives 2 and gets no identifier,
        // so the two cannot claim the same one.
        const auto plain = std::count_if(buttons.cbegin(), buttons.cend(), [](const AlertButton &button) {
            return button.role == AlertButton::Role::normal || button.role == AlertButton::Role::defaultAction;
        });
        return plain == 1 ? QStringLiteral("alert.accept") : QString();
    }
    }
    return {};
}

// The texts of an alert's body: the title first (an attached alert shows no title bar on this
// desktop), then the message without a copy of the title it may begin with, then the informative
// text. Without a title the message comes first.
struct AlertBody
{
    QString heading;
    QString detail;
};

AlertBody bodyOf(const AlertRequest &request)
{
    const QString title = request.title.trimmed();
    QString message = request.message;
    // The title is cut off only where it ends at a word boundary. With the title "Delete file",
    // the message "Delete file\nThis is final." becomes "This is final."; with the title "Save",
    // "Saved copies remain" stays whole because the rest starts with "d". The isEmpty() test must
    // come first, since front() needs a non-empty string.
    if (!title.isEmpty() && message.startsWith(title)) {
        const QString rest = message.mid(title.size());
        if (rest.trimmed().isEmpty() || rest.front().isSpace())
            message = rest.trimmed();
    }
    if (title.isEmpty())
        return {message, request.informativeText};
    QStringList detail;
    // Blank parts are left out so that the join adds no stray empty lines: a message equal to the
    // title was reduced to nothing above, and the detail is then the informative text alone.
    for (const QString &part : {message, request.informativeText}) {
        if (!part.trimmed().isEmpty())
            detail.append(part);
    }
    return {title, detail.join(QStringLiteral("\n\n"))};
}

// The button Return chooses: Cancel when a button destroys something (a second Return must not
// destroy), else the request's default action.
qsizetype defaultIndexOf(const QList<AlertButton> &buttons, int cancel)
{
    const auto destructive = std::any_of(buttons.cbegin(), buttons.cend(), [](const AlertButton &button) {
        return button.role == AlertButton::Role::destructive;
    });
    // The destructive check comes before the search, so it wins even when the request also names a
    // default action.
    if (destructive)
        return cancel;
    const auto found = std::find_if(buttons.cbegin(), buttons.cend(), [](const AlertButton &button) {
        return button.role == AlertButton::Role::defaultAction;
    });
    return found == buttons.cend() ? DialogService::kNoButton : found - buttons.cbegin();
}

} // namespace

WidgetDialogService::WidgetDialogService(QWidget *window) : m_window(window) { }

WidgetDialogService::~WidgetDialogService() = default;

QWidget *WidgetDialogService::windowFor(QObject *context) const
{
    // The cast gives null for a null context as well as for an object that is no widget, and both
    // fall back to the service's own window. That is a QPointer, so it reads as null once the
    // window is destroyed, and the dialog then has no parent.
    if (auto *widget = qobject_cast<QWidget *>(context))
        return widget->window();
    return m_window;
}

void WidgetDialogService::presentAlert(const AlertRequest &request, QObject *context, AlertAnswer done)
{
    auto *box = new QMessageBox(windowFor(context));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setObjectName(request.identifier);
    box->setIcon(iconFor(request.style));
    box->setWindowTitle(request.title);
    // Alerts quote names and values read from documents and typed by users: shown as written,
    // never taken for markup (a value holding "<b>" or "<img>" would otherwise be rendered).
    box->setTextFormat(Qt::PlainText);
    const AlertBody body = bodyOf(request);
    box->setText(body.heading);
    box->setInformativeText(body.detail);
    // Both labels are looked up by the object names Qt gives them inside the message box, so each
    // result is checked before use. The lookups must follow setText() and setInformativeText(),
    // because the informative label exists only once a non-empty text has been set.
    auto *heading = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (heading && !request.title.trimmed().isEmpty())
        heading->setFont(DesignTokens::font(TypeToken::headline, heading->font(), QFont::Bold));
    auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    // The box's own text format covers its main text only, so the informative label needs the
    // plain format set on it directly.
    if (informative)
        informative->setTextFormat(Qt::PlainText);

    // The indices from here on all refer to this list: `cancel`, `defaultIndex` and the positions
    // in `made`. One button is appended per entry, in order, so a position in `made` is also the
    // index reported to the caller.
    const QList<AlertButton> buttons = request.shownButtons();
    const int cancel = request.cancelIndex();
    const qsizetype defaultIndex = defaultIndexOf(buttons, cancel);
    QList<QAbstractButton *> made;
    for (qsizetype index = 0; index < buttons.size(); ++index) {
        QPushButton *button = box->addButton(buttons.at(index).text, roleFor(buttons.at(index).role));
        if (index == defaultIndex)
            box->setDefaultButton(button);
        // Escape and closing the box count as a click on this button, so they report the same
        // index as clicking it.
        if (index == cancel)
            box->setEscapeButton(button);
        // The registered action clicks the real button, so an automated answer closes the box and
        // reaches the callback by the same path as a user's click.
        if (const QString id = controlIdFor(buttons, index); m_controls && m_controls->enabled() && !id.isEmpty())
            TestRegisteredModifier::attach(
                button, id, TestControlKind::button, [button] { button->click(); }, m_controls);
        made.append(button);
    }
    // The title and the message under it, for the control socket to read.
    if (m_controls && m_controls->enabled()) {
        const bool titled = !request.title.trimmed().isEmpty();
        if (heading && titled)
            TestRegisteredModifier::attach(heading, QStringLiteral("alert.title"), TestControlKind::action, {},
                                           m_controls);
        // Without a title the message was put in the heading label, so that label is registered as
        // the message and no title is registered.
        if (QLabel *message = titled ? informative : heading)
            TestRegisteredModifier::attach(message, QStringLiteral("alert.message"), TestControlKind::action, {},
                                           m_controls);
    }
    QObject::connect(box, &QMessageBox::finished, box, [box, made, cancel, done = std::move(done)] {
        // Clicking the second button made gives 1. When the clicked button is null or not in the
        // list, indexOf() gives -1 and the request's cancel index is reported instead.
        const qsizetype chosen = made.indexOf(box->clickedButton());
        done(chosen >= 0 ? int(chosen) : cancel);
    });
    box->open();
}

void WidgetDialogService::presentFilePanel(const FilePanelRequest &request, QObject *context, PathsAnswer done)
{
    // With no title the message serves as the caption; with one, the message goes into the
    // accessible description below, so it is not lost.
    auto *dialog = new QFileDialog(windowFor(context), request.title.isEmpty() ? request.message : request.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    configure(*dialog, request.mode);
    if (!request.title.isEmpty())
        dialog->setAccessibleDescription(request.message);
    // Each optional setting is applied only when it is filled in, which leaves Qt's own default
    // otherwise. The folder is set before the suggested name, so that the name is selected in that
    // folder.
    if (!request.startFolder.isEmpty())
        dialog->setDirectory(request.startFolder);
    if (!request.nameFilters.isEmpty())
        dialog->setNameFilters(request.nameFilters);
    if (!request.suggestedName.isEmpty())
        dialog->selectFile(request.suggestedName);
    if (!request.prompt.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.prompt);
    if (!request.nameFieldLabel.isEmpty())
        dialog->setLabelText(QFileDialog::FileName, request.nameFieldLabel);
    // A rejected panel reports an empty list, and so does an accepted one whose paths are all
    // empty; callers read an empty list as nothing chosen.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        QStringList chosen;
        if (result == QDialog::Accepted) {
            for (const QString &path : dialog->selectedFiles()) {
                if (!path.isEmpty())
                    chosen.append(path);
            }
        }
        done(chosen);
    });
    dialog->open();
}
