#pragma once

#include <QString>

#include <optional>

// Where a database lives: a page (with its id), the workspace's top level, or a block.
struct NotionParent
{
    enum class Kind {
        pageId,
        workspace,
        blockId
    };

    Kind kind = Kind::workspace;
    std::optional<QString> pageId;

    bool operator==(const NotionParent &) const = default;
};
