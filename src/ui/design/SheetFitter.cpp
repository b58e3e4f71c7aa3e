#include "ui/design/SheetFitter.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QRect>

namespace {

constexpr auto kFollowerName = "vellox.sheetFollower";

// Rides on one dialog: watches the window it shows over and the dialog's own resizes.
class SheetFollower final : public QObject
{
public:
    explicit SheetFollower(QWidget &dialog) : QObject(&dialog), m_dialog(&dialog), m_wanted(dialog.size())
    {
        setObjectName(QLatin1String(kFollowerName));
        dialog.installEventFilter(this);
    }

    void follow()
    {
        QWidget *window = m_dialog->parentWidget() ? m_dialog->parentWidget()->window() : nullptr;
        if (window != m_window) {
            if (m_window)
                m_window->removeEventFilter(this);
            m_window = window;
            if (window)
                window->installEventFilter(this);
        }
        fit();
    }

    void want(const QSize &size)
    {
        m_wanted = size;
        if (m_window)
            fit();
        else
            m_dialog->resize(size);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_window && m_dialog->isVisible() && (type == QEvent::Resize || type == QEvent::Move))
            fit();
        else if (watched == m_dialog && type == QEvent::Resize && !m_fitting && m_dialog->isVisible())
            m_wanted = m_dialog->size(); // the user's own size is the one it keeps wanting
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        if (!m_window)
            return;
        m_fitting = true;
        m_dialog->resize(SheetFitter::fittedSize(m_wanted, m_window->size(), m_dialog->minimumSize()));
        // Centred by its frame, which move() places.
        QRect placed(QPoint(), m_dialog->frameGeometry().size());
        placed.moveCenter(m_window->geometry().center());
        m_dialog->move(placed.topLeft());
        m_fitting = false;
    }

    QWidget *m_dialog;
    QPointer<QWidget> m_window;
    QSize m_wanted;
    bool m_fitting = false;
};

} // namespace

SheetFitter::SheetFitter(QObject *parent) : QObject(parent) { }

SheetFitter::~SheetFitter() = default;

QSize SheetFitter::fittedSize(const QSize &wanted, const QSize &window, const QSize &minimum)
{
    return wanted.boundedTo(window).expandedTo(minimum);
}

void SheetFitter::follow(QWidget &dialog)
{
    if (!dialog.parentWidget())
        return;
    auto *follower = dialog.findChild<SheetFollower *>(QLatin1String(kFollowerName), Qt::FindDirectChildrenOnly);
    if (!follower)
        follower = new SheetFollower(dialog);
    follower->follow();
}

void SheetFitter::resize(QWidget &dialog, const QSize &wanted)
{
    auto *follower = dialog.findChild<SheetFollower *>(QLatin1String(kFollowerName), Qt::FindDirectChildrenOnly);
    if (follower && dialog.isVisible())
        follower->want(wanted);
    else
        dialog.resize(wanted);
}

bool SheetFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow())
            follow(*dialog);
    }
    return QObject::eventFilter(watched, event);
}
