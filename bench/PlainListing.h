// The plainest folder listing, for the floors the benchmarks measure their work against.
#pragma once

#include <QByteArray>

#include <dirent.h>

#include <cstring>

namespace PlainListing {

// The names in a folder, as readdir gives them, without "." and "..".
template <typename Each>
void listFolder(const QByteArray &path, Each &&each)
{
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            each(entry->d_name);
    }
    ::closedir(dir);
}

inline bool endsWith(const char *name, const char *suffix)
{
    const std::size_t length = std::strlen(name);
    const std::size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::strcmp(name + length - suffixLength, suffix) == 0;
}

} // namespace PlainListing
