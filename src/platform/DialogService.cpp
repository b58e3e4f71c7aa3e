/*
 * Sends each alert or file panel either to the front of a queue of pre-set answers or to the
 * subclass's present function. The caller's callback is wrapped before that choice, so both routes
 * obey the same rule about a destroyed context. A queued answer is used up when the request is
 * made, but its callback still runs later, from the event loop.
 */
#include "platform/DialogService.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

namespace {

// `done`, called only while `context` lives (always when there is none).
template <typename Answer>
Answer guardedBy(QObject *context, Answer done)
{
    if (!context)
        return done;
    // The pointer clears itself when the context is destroyed, so the test is made when the answer
    // arrives, not when the request was made.
    return [guard = QPointer<QObject>(context), done = std::move(done)](const auto &answer) {
        if (guard)
            done(answer);
    };
}

// Runs `call` from the event loop, as a dialog's answer would arrive; dropped with `context`.
void answerLater(QObject *context, std::function<void()> call)
{
    // Without a context the application object carries the queued call.
    QObject *target = context ? context : QCoreApplication::instance();
    if (target)
        QMetaObject::invokeMethod(target, std::move(call), Qt::QueuedConnection);
}

} // namespace

QList<AlertButton> AlertRequest::shownButtons() const
{
    if (!buttons.isEmpty())
        return buttons;
    return {AlertButton{QStringLiteral("OK"), AlertButton::Role::defaultAction}};
}

int AlertRequest::cancelIndex() const
{
    if (buttons.isEmpty())
        return 0; // the one "OK"
    // The first cancel button wins: a destructive button followed by a cancel button gives 1.
    for (qsizetype index = 0; index < buttons.size(); ++index) {
        if (buttons.at(index).role == AlertButton::Role::cancel)
            return int(index);
    }
    return DialogService::kNoButton;
}

DialogService::~DialogService() = default;

void DialogService::alert(const AlertRequest &request, QObject *context, AlertAnswer done)
{
    AlertAnswer answer = guardedBy(context, std::move(done));
    if (!m_alertAnswers.isEmpty()) {
        const int button = m_alertAnswers.takeFirst();
        answerLater(context, [answer = std::move(answer), button] { answer(button); });
        return;
    }
    presentAlert(request, context, std::move(answer));
}

void DialogService::choosePaths(const FilePanelRequest &request, QObject *context, PathsAnswer done)
{
    PathsAnswer answer = guardedBy(context, std::move(done));
    if (!m_fileAnswers.isEmpty()) {
        const QStringList paths = m_fileAnswers.takeFirst();
        answerLater(context, [answer = std::move(answer), paths] { answer(paths); });
        return;
    }
    presentFilePanel(request, context, std::move(answer));
}

void DialogService::choosePath(const FilePanelRequest &request, QObject *context, PathAnswer done)
{
    // choosePaths() already guards this lambda with the context, so `done` needs no guard of its
    // own. An empty first path counts as cancelled.
    choosePaths(request, context, [done = std::move(done)](const QStringList &paths) {
        if (paths.isEmpty() || paths.first().isEmpty())
            done(std::nullopt);
        else
            done(paths.first());
    });
}

void DialogService::setNextAlertAnswer(int button)
{
    m_alertAnswers.append(button);
}

void DialogService::setNextFileAnswer(const QStringList &paths)
{
    m_fileAnswers.append(paths);
}
