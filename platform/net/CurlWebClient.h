#pragma once
// The desktop web client: engine::WebClient over libcurl's multi interface.
// Get and PostForm only set a transfer up; the network work happens inside
// Poll, which the program calls once per frame on the main thread and which
// never blocks (curl_multi_perform without waiting). Transfers follow
// redirects (HTTP and HTTPS only), always verify TLS certificates and host
// names (against the system's trust store unless a CA bundle is given), and
// accept compressed bodies. Every form takes http and https addresses only.
// Bodies are capped (MAX_BODY_BYTES in
// memory, the caller's limit for a download): a longer one ends the
// transfer with "Reply body larger than N bytes".
//
// Error texts: for transport failures curl's description of the result
// followed by its detail ("Couldn't connect to server: Failed to connect
// to 127.0.0.1 port 9 ..."); for statuses of 400 and above
// "HTTP/1.1 <status> <reason>" with the reason the server sent (or the
// standard one); "Request aborted" after Abort or when the client goes away
// first.

#include <memory>
#include <string>

#include "engine/WebRequest.h"

namespace platform::net {

class CurlMulti;

class CurlWebClient : public engine::WebClient {
public:
    // The certificates TLS peers are checked against: a PEM bundle in
    // memory (read from the game's assets, as on Android where there is no
    // system bundle for libcurl), else a PEM file, else the system's.
    struct Trust {
        std::string caPem;
        std::string caFile;
    };

    explicit CurlWebClient(Trust trust = {});
    ~CurlWebClient() override;
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    engine::WebRequestPtr Get(const std::string& url) override;
    engine::WebRequestPtr PostForm(const std::string& url, const std::string& body) override;
    engine::WebRequestPtr Download(const std::string& url, const std::string& file,
                                   uint64_t maxBytes) override;
    void Poll() override;

    // Transfers started and not yet finished.
    size_t Running() const;

private:
    Trust trust_;
    std::shared_ptr<CurlMulti> multi_;
};

}  // namespace platform::net
