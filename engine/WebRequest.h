#pragma once
// One asynchronous HTTP transfer (GET or form POST), the engine's view of
// the platform's web client. The network work happens in the background;
// game code polls `isDone` once per frame on the main thread and then reads
// the status, the error text and the body. A transfer is never blocking.
//
// Error text: empty on success; otherwise a description of the transport
// failure, or "HTTP/1.1 <status> <reason>" style text for error statuses
// (4xx/5xx), so callers can treat any non-empty error as a failure.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Context.h"

namespace engine {

class WebRequest {
public:
    virtual ~WebRequest() = default;

    virtual const std::string& url() const = 0;
    virtual bool isDone() const = 0;
    virtual const std::string& error() const = 0;  // empty = success
    virtual long responseCode() const = 0;         // 0 before a reply
    // Download progress 0..1 (upload for a POST until its reply starts).
    virtual float progress() const = 0;
    virtual const std::vector<uint8_t>& bytes() const = 0;
    virtual std::string text() const { return std::string(bytes().begin(), bytes().end()); }
    virtual std::map<std::string, std::string> responseHeaders() const = 0;
    // Stops the transfer; it then reports done with an error.
    virtual void Abort() = 0;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

// Starts transfers. The platform supplies one (libcurl on desktop); tests
// supply doubles.
//
// Addresses of Get and PostForm come from outside (settings, service
// replies): only http and https are fetched, and a reply body longer than
// MAX_BODY_BYTES fails the transfer. Download streams a body to a new file
// instead of memory. Packaged data files are never read through it: they
// come from the asset source (engine::Resources).
class WebClient {
public:
    // Largest reply body kept in memory.
    static constexpr uint64_t MAX_BODY_BYTES = 8ull << 20;

    virtual ~WebClient() = default;
    virtual WebRequestPtr Get(const std::string& url) = 0;
    // `body` is already form-encoded (application/x-www-form-urlencoded).
    virtual WebRequestPtr PostForm(const std::string& url, const std::string& body) = 0;
    // GET of an http(s) address whose body is written to `file`, which is
    // created new: when anything exists at that path (a file, a link) the
    // transfer fails and nothing is written. A body of more than
    // `maxBytes` fails the transfer. The file stays in place after a
    // failure, for the caller to remove; bytes() stays empty.
    virtual WebRequestPtr Download(const std::string& url, const std::string& file,
                                   uint64_t maxBytes) = 0;
    // Moves finished transfers forward; called once per frame on the main
    // thread (no blocking work).
    virtual void Poll() = 0;

    // The client game code uses; set by the program (or a test).
    static WebClient* Current() { return current_; }
    static void SetCurrent(WebClient* c) { current_ = c; }

private:
    static constexpr engine::InstancePtr<WebClient> current_{};
};

}  // namespace engine
