#pragma once

// Only for fake servers built on cpp-httplib (include <httplib.h> first).

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

// Answers with `size` bytes of filler streamed in pieces of 64 KiB, announcing the size in
// Content-Length or not (chunked). The stream stops early when the client goes away; `streamed`
// counts the bytes handed to the connection. The type is one the server never compresses, so that
// the bytes on the wire are the bytes counted.
inline void streamFiller(httplib::Response &out, size_t size, bool announceLength,
                         const std::shared_ptr<std::atomic<qint64>> &streamed)
{
    static constexpr size_t kPiece = 64 * 1024;
    auto filler = std::make_shared<std::string>(kPiece, ' ');
    auto write = [filler, size, streamed](size_t offset, httplib::DataSink &sink) {
        if (offset >= size)
            return false;
        const size_t piece = std::min(kPiece, size - offset);
        if (!sink.write(filler->data(), piece))
            return false;
        *streamed += qint64(piece);
        return true;
    };
    out.status = 200;
    if (announceLength) {
        out.set_content_provider(
            size, "application/octet-stream",
            [write](size_t offset, size_t, httplib::DataSink &sink) { return write(offset, sink); });
    } else {
        out.set_chunked_content_provider("application/octet-stream",
                                         [write, size](size_t offset, httplib::DataSink &sink) {
                                             if (offset >= size) {
                                                 sink.done();
                                                 return true;
                                             }
                                             return write(offset, sink);
                                         });
    }
}
