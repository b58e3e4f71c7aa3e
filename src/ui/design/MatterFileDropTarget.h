#pragma once

#include "matters/FilePromiseReceiver.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

class Clock;
class QVBoxLayout;

// Makes a region accept files dragged in from the file manager or another application
// ("text/uri-list" with file URLs) and files a source only promises to write. The owner gets one
// list of file URLs per drop. Promises take precedence over plain file URLs of the same drag.
class MatterFileDropTarget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterFileDropTarget)

public:
    MatterFileDropTarget(QWidget *content, Clock &clock, FilePromiseSource promises = {}, QWidget *parent = nullptr);
    ~MatterFileDropTarget() override;

    // Replaces the wrapped content (the old content is deleted).
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    void setOnFileURLs(std::function<void(const QList<QUrl> &)> onFileURLs) { m_onFileURLs = std::move(onFileURLs); }
    void setOnTargeted(std::function<void(bool)> onTargeted) { m_onTargeted = std::move(onTargeted); }
    // Where promise folders are made (tests); empty: the private temporary folder.
    void setTemporaryFolder(const QString &folder) { m_temporaryFolder = folder; }

    // The file URLs of a drag; other URLs are left out.
    static QList<QUrl> fileURLs(const QMimeData &dragged);
    // The paths of the local files among `urls`, in order.
    static QStringList localFiles(const QList<QUrl> &urls);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool isAcceptable(const QMimeData &dragged) const;
    FilePromiseReceivers promisesOf(const QMimeData &dragged) const;
    void setTargeted(bool targeted);

    Clock &m_clock;
    FilePromiseSource m_promises;
    QString m_temporaryFolder;
    std::function<void(const QList<QUrl> &)> m_onFileURLs;
    std::function<void(bool)> m_onTargeted;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};
