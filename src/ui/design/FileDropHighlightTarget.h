#pragma once

#include "matters/FilePromiseReceiver.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>

class Clock;
class MatterFileDropTarget;
class QPropertyAnimation;

// A region that takes dropped files, outlined in the accent colour while an acceptable drag
// hovers over it. The owner receives each drop's file URLs in `onFiles`.
class FileDropHighlightTarget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileDropHighlightTarget)

public:
    FileDropHighlightTarget(qreal cornerRadius, std::function<void(const QList<QUrl> &)> onFiles, QWidget *content,
                            Clock &clock, FilePromiseSource promises = {}, QWidget *parent = nullptr);
    ~FileDropHighlightTarget() override;

    bool isTargeted() const { return m_targeted; }
    MatterFileDropTarget *dropTarget() const { return m_target; }
    // The outline's opacity now (0 to 1); it eases over 0.15 s when the hover changes.
    qreal borderOpacity() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setTargeted(bool targeted);

    MatterFileDropTarget *m_target;
    QWidget *m_border;
    QPropertyAnimation *m_fade;
    bool m_targeted = false;
};
