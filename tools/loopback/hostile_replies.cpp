/*
 * Builds replies that strain a client: compressed zeros, long streams, redirects and bad numbers.
 * The builders only fill in a Reply; serveFixed() is what puts one on a server.
 */
#include "hostile_replies.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace loopback {

std::string gzipOfZeros(size_t decodedBytes) {
    // The zeroed struct leaves the allocator fields null, which makes zlib use its own.
    z_stream z{};
    // 15 + 16: a gzip wrapper rather than zlib's own.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    static const std::vector<unsigned char> zeros(1 << 20, 0);
    std::string out;
    std::vector<unsigned char> buffer(1 << 16);
    size_t left = decodedBytes;
    int flush = Z_NO_FLUSH;
    do {
        // 2.5 MiB goes in as 1, 1 and 0.5 MiB, the last with Z_FINISH. A size of 0 still passes
        // once and gives a valid empty gzip file.
        size_t n = std::min(left, zeros.size());
        left -= n;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = const_cast<unsigned char*>(zeros.data());
        z.avail_in = static_cast<uInt>(n);
        // A full buffer means more output may be waiting; room left means this input is used up.
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

Reply gzipBombReply(size_t decodedBytes) {
    Reply r;
    r.body = gzipOfZeros(decodedBytes);
    r.contentType = "application/octet-stream";
    r.headers.emplace_back("Content-Encoding", "gzip");
    return r;
}

Reply streamedReply(size_t bytes, bool announceLength) {
    Reply r;
    // With 0 bytes the server sends an ordinary empty reply instead of a stream.
    r.streamBytes = bytes;
    r.announceLength = announceLength;
    return r;
}

Reply redirectReply(int status, std::string location) {
    Reply r;
    r.status = status;
    r.body = "moved";
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

void serveFixed(LoopbackServer& server, const std::string& path, Reply reply) {
    // The last registration for a path wins, so call this after AppRoutes::install().
    for (const char* method : {"GET", "POST"}) server.handle(method, path, [reply](const Request&) { return reply; });
}

const std::vector<std::string>& hostileNumbers() {
    // 4294967297 is 2^32 + 1, which cut to 32 bits would pass as 1.
    static const std::vector<std::string> values = {
        "abc", "nan", "inf", "1e300", "-1e300", "%FF%FE", "99999999999999999", "Infinity", "-Infinity",
        "9223372036854775808", "-9223372036854775809", "0x7FFFFFFFFFFFFFFF", "4294967297", "-1", "1.5", "1e", "%20", "1800000000%00x",
    };
    return values;
}

}  // namespace loopback
