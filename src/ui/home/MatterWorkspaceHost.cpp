/*
 * Keeps one workspace view on screen in step with the route of the home window. The constructor
 * and each workspaceChanged signal run followRoute(), which compares the route's id with the one
 * shown and then leaves the view alone, adopts a renamed folder, or calls closeView() and builds a
 * new view in a drop frame. The tear-down and folder functions are copied from the factory
 * together with the view, so a view is closed by the factory that made it, even after
 * setFactory().
 */
#include "ui/home/MatterWorkspaceHost.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/FileDropHighlightTarget.h"
#include "ui/design/MatterFileDropTarget.h"
#include "ui/home/model/HomeWindowState.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QList>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>
#include <utility>

MatterWorkspaceHost::MatterWorkspaceHost(HomeWindowState &state, Clock &clock, QWidget *parent)
    : QWidget(parent), m_state(state), m_clock(clock), m_factory(placeholderFactory()),
      m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    connect(&m_state, &HomeWindowState::workspaceChanged, this, &MatterWorkspaceHost::followRoute);
    // The route may name a matter before the host exists, and no signal would tell of it.
    followRoute();
}

MatterWorkspaceHost::~MatterWorkspaceHost()
{
    // A tear-down may finish after the host is gone. The frame, a child of the host, is gone then
    // too, and the QPointer in closeView() makes the late call do nothing.
    closeView();
}

void MatterWorkspaceHost::setFactory(MatterWorkspaceFactory factory)
{
    m_factory = std::move(factory);
}

MatterWorkspaceFactory MatterWorkspaceHost::placeholderFactory()
{
    // The folderOf function stays empty, so a renamed matter gets a new placeholder and with it
    // the new name.
    return MatterWorkspaceFactory{
        .make =
            [](const QString &folder, const QStringList &, QWidget *parent) {
                auto *page = new QWidget(parent);
                auto *column = new QVBoxLayout(page);
                column->setContentsMargins(DesignTokens::margins(SpaceToken::space400));
                auto *title = new QLabel(QFileInfo(folder).fileName(), page);
                title->setTextFormat(Qt::PlainText);
                title->setFont(DesignTokens::font(TypeToken::title2, page->font(), QFont::Bold));
                title->setAlignment(Qt::AlignCenter);
                title->setWordWrap(true);
                column->addStretch();
                column->addWidget(title);
                column->addStretch();
                return page;
            },
        .tearDown = [](QWidget *, std::function<void()> done) { done(); },
    };
}

void MatterWorkspaceHost::followRoute()
{
    const std::optional<QString> id = m_state.workspaceId();
    // The same id builds again only when its view has been deleted meanwhile.
    if (id == m_shownId && (m_view || !id))
        return;
    if (id && m_view && m_folderOf) {
        // The shown matter's folder was renamed and the route followed it: the view stays.
        const QString folder = *m_state.workspaceFolder();
        // cleanPath() compares the text only: "/m/A/" equals "/m/A", but links are not resolved.
        if (QDir::cleanPath(m_folderOf(m_view)) == QDir::cleanPath(folder)) {
            *m_folder = folder;
            m_shownId = id;
            return;
        }
    }
    closeView();
    if (!id)
        return;
    const QString folder = *m_state.workspaceFolder();
    auto *view = m_factory.make(folder, m_state.takeIntakeFiles(folder), nullptr);
    // Without a view m_shownId stays unset, so the next route signal tries again.
    if (!view)
        return;
    QPointer<HomeWindowState> state(&m_state);
    auto shownFolder = std::make_shared<QString>(folder);
    auto *frame = new FileDropHighlightTarget(
        0,
        [state, shownFolder](const QList<QUrl> &urls) {
            if (state)
                state->filesDropped(MatterFileDropTarget::localFiles(urls), *shownFolder);
        },
        view, m_clock, {}, this);
    m_stack->addWidget(frame);
    m_stack->setCurrentWidget(frame);
    m_view = view;
    m_frame = frame;
    m_tearDown = m_factory.tearDown;
    m_folderOf = m_factory.folderOf;
    m_folder = shownFolder;
    m_shownId = id;
}

void MatterWorkspaceHost::closeView()
{
    // The members are emptied before the tear-down runs, so a call back into this host finds
    // nothing left to close twice.
    m_shownId.reset();
    QPointer<QWidget> frame = std::exchange(m_frame, nullptr);
    QPointer<QWidget> view = std::exchange(m_view, nullptr);
    if (!frame)
        return;
    m_stack->removeWidget(frame);
    frame->hide();
    // The view was deleted elsewhere, which leaves only its frame to remove.
    if (!view) {
        frame->deleteLater();
        return;
    }
    const auto tearDown = std::exchange(m_tearDown, nullptr);
    // The tear-down may call back from the view's own code, hence deleteLater().
    tearDown(view, [frame] {
        if (frame)
            frame->deleteLater();
    });
}
