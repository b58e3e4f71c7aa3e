#include "ui/design/MatterFileDropTarget.h"

#include "matters/FilePromiseDrop.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QVBoxLayout>

MatterFileDropTarget::MatterFileDropTarget(QWidget *content, Clock &clock, FilePromiseSource promises, QWidget *parent)
    : QWidget(parent), m_clock(clock), m_promises(std::move(promises)), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    setAcceptDrops(true);
    setContent(content);
}

MatterFileDropTarget::~MatterFileDropTarget() = default;

void MatterFileDropTarget::setContent(QWidget *content)
{
    if (content == m_content)
        return;
    delete m_content;
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

QStringList MatterFileDropTarget::localFiles(const QList<QUrl> &urls)
{
    QStringList files;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

QList<QUrl> MatterFileDropTarget::fileURLs(const QMimeData &data)
{
    QList<QUrl> files;
    if (!data.hasUrls())
        return files;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

FilePromiseReceivers MatterFileDropTarget::promisesOf(const QMimeData &dragged) const
{
    return m_promises ? m_promises(dragged) : FilePromiseReceivers{};
}

bool MatterFileDropTarget::isAcceptable(const QMimeData &dragged) const
{
    return !promisesOf(dragged).isEmpty() || !fileURLs(dragged).isEmpty();
}

void MatterFileDropTarget::setTargeted(bool targeted)
{
    if (m_onTargeted)
        m_onTargeted(targeted);
}

void MatterFileDropTarget::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData() || !isAcceptable(*event->mimeData())) {
        event->ignore();
        return;
    }
    setTargeted(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MatterFileDropTarget::dragMoveEvent(QDragMoveEvent *event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MatterFileDropTarget::dragLeaveEvent(QDragLeaveEvent *event)
{
    setTargeted(false);
    event->accept();
}

void MatterFileDropTarget::dropEvent(QDropEvent *event)
{
    setTargeted(false);
    const QMimeData *dragged = event->mimeData();
    if (!dragged) {
        event->ignore();
        return;
    }
    if (const FilePromiseReceivers receivers = promisesOf(*dragged); !receivers.isEmpty()) {
        auto *drop = new FilePromiseDrop(receivers, m_clock, m_onFileURLs, m_temporaryFolder, this);
        connect(drop, &FilePromiseDrop::finished, drop, &QObject::deleteLater);
        drop->start();
    } else if (const QList<QUrl> files = fileURLs(*dragged); !files.isEmpty()) {
        if (m_onFileURLs)
            m_onFileURLs(files);
    } else {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
