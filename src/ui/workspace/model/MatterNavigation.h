#pragma once

#include "records/MatterSection.h"
#include "ui/workspace/model/BlockScrollRequest.h"

#include <QMetaObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

// Where the open matter's window is: the section shown and, on the details, the stage, and the
// moves to a stage or a block of the form. Implemented by the matter's own model; main thread only.
class MatterNavigation
{
public:
    virtual ~MatterNavigation() = default;

    // How long a scroll request waits, so that the details are shown before they scroll.
    static constexpr std::chrono::milliseconds kScrollDelay{50};

    virtual MatterSection selectedSection() const = 0;
    virtual void setSelectedSection(MatterSection section) = 0;
    virtual const QString &selectedStage() const = 0;
    // The stage the details show, chosen there.
    virtual void setSelectedStage(const QString &stage) = 0;
    // Shows the details at `stage`.
    virtual void selectStage(const QString &stage) = 0;
    // Shows the details at `stage` and scrolls to the block, focusing its first empty required field
    // when asked.
    virtual void scrollToBlock(const QString &blockID, const QString &stage, bool focusFirstEmptyRequired) = 0;

    // The block the details are asked to scroll to, until they have.
    virtual const std::optional<BlockScrollRequest> &scrollToBlockID() const = 0;
    // The details have scrolled as asked.
    virtual void scrollRequestServed() = 0;

    // What a follower of the navigation is told about.
    enum class Move {
        section,
        stage,
        scrollRequest,
    };
    // Calls `slot` after each such move while `context` lives.
    virtual QMetaObject::Connection onMoved(Move move, const QObject *context, std::function<void()> slot) = 0;
};
