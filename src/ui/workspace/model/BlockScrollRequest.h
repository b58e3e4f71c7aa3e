#pragma once

#include <QString>

// A request for the details form to bring one block into view and, when asked, to focus the
// block's first empty required field. Two requests for the same block and flag are one value.
struct BlockScrollRequest
{
    QString blockID;
    bool focusFirstEmptyRequired = false;

    bool operator==(const BlockScrollRequest &) const = default;
};
