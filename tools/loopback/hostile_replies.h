#pragma once
// Replies that cost a client what a hostile or broken server can make it pay: a small
// gzip body that decodes to a huge one, a plain reply of any length made as it is sent,
// and redirects elsewhere. For the tests of the clients' size limits and redirect rules.
// Also values that a hostile server puts where the client expects a number.
#include <cstddef>
#include <string>
#include <vector>

#include "loopback_server.h"

namespace loopback {

// `decodedBytes` zero bytes, gzip-compressed (about a thousandth of the size).
std::string gzipOfZeros(size_t decodedBytes);
// 200 with a gzip body that decodes to `decodedBytes` bytes, labelled so that the
// server never compresses it again.
Reply gzipBombReply(size_t decodedBytes);
// 200 with `bytes` bytes made as they are sent, announced or chunked.
Reply streamedReply(size_t bytes, bool announceLength = true);
// A redirect (301, 302, 303, 307 or 308) to `location`.
Reply redirectReply(int status, std::string location);
// Every GET and POST to `path` answers `reply`, in place of the route's own.
void serveFixed(LoopbackServer& server, const std::string& path, Reply reply);

// Reply values that are no usable number, as they stand in a URL-encoded body ("%FF%FE"
// reaches the client as two bytes): no number at all, not finite, far out of any range
// (also out of 64 bits), not whole, blank, a number with a hidden NUL after it.
const std::vector<std::string>& hostileNumbers();

}  // namespace loopback
