#pragma once
// BodyLimits: how large a request body each route of the HTTP service
// takes. A request that announces a longer body (Content-Length) is
// answered 413 before its body is read, also when it waits for
// "100 Continue", and the connection is closed; a chunked body is cut off
// at the largest limit of any route (MAX_LIMIT). "POST /api" takes the
// report batches the game sends (reports of a few hundred records).

#include <cstddef>
#include <string>

namespace httplib {
class Server;
}

namespace wcserver {

class BodyLimits {
public:
    static constexpr size_t API_LIMIT = 1u << 20;      // POST /api
    static constexpr size_t FORM_LIMIT = 16u << 10;    // the other form posts
    static constexpr size_t DEFAULT_LIMIT = 4u << 10;  // routes that take no body
    static constexpr size_t MAX_LIMIT = API_LIMIT;

    // The limit of the route at `path`.
    static size_t For(const std::string& path);
    // Installs the checks on `http` (before any route sees a request).
    static void Install(httplib::Server& http);
};

}  // namespace wcserver
