/*
 * Refuses requests whose announced body length is malformed or above the limit of their route.
 * Install hooks Refuse in before "100 Continue" and before routing, and For supplies the limit by
 * path.
 */
#include "server/BodyLimits.h"

#include <httplib.h>

#include <cstdlib>

namespace wcserver {

namespace {

// True (and `res` is the refusal) when the announced body is too long.
bool Refuse(const httplib::Request& req, httplib::Response& res) {
    // A chunked body announces no length, so only the maximum set in Install applies.
    if (!req.has_header("Content-Length")) return false;
    const std::string value = req.get_header_value("Content-Length");
    char* end = nullptr;
    unsigned long long length = std::strtoull(value.c_str(), &end, 10);
    // "12x" stops at the x and gets 400; a number too large to hold becomes the type's maximum and
    // gets 413.
    bool valid = !value.empty() && end && *end == '\0';
    if (valid && length <= BodyLimits::For(req.path)) return false;
    res.status = valid ? 413 : 400;
    res.set_header("Connection", "close");
    res.set_content(valid ? "Request body too large" : "Bad Content-Length", "text/plain");
    return true;
}

}  // namespace

size_t BodyLimits::For(const std::string& path) {
    if (path == "/api") return API_LIMIT;
    if (path == "/api/update/check" || path == "/store/confirm" || path.rfind("/ucenter/", 0) == 0)
        return FORM_LIMIT;
    // A new form route must be listed above, or it gets only 4096 bytes.
    return DEFAULT_LIMIT;
}

void BodyLimits::Install(httplib::Server& http) {
    http.set_payload_max_length(MAX_LIMIT);
    http.set_expect_100_continue_handler([](const httplib::Request& req, httplib::Response& res) {
        return Refuse(req, res) ? res.status : 100;
    });
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        return Refuse(req, res) ? httplib::Server::HandlerResponse::Handled
                                : httplib::Server::HandlerResponse::Unhandled;
    });
}

}  // namespace wcserver
