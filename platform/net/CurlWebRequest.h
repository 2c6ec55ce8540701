#pragma once
// One transfer of the curl web client: an easy handle with its response
// buffers. libcurl writes into it from inside curl_multi_perform (on the
// thread that polls the client, the main thread), so nothing is locked.
// The client owns the multi handle; a request keeps a weak link to it so
// that Abort works while the client lives and is harmless afterwards.

#include <curl/curl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/WebRequest.h"

namespace platform::net {

class CurlMulti;

class CurlWebRequest : public engine::WebRequest {
public:
    CurlWebRequest(std::string url, std::weak_ptr<CurlMulti> multi);
    ~CurlWebRequest() override;
    CurlWebRequest(const CurlWebRequest&) = delete;
    CurlWebRequest& operator=(const CurlWebRequest&) = delete;

    const std::string& url() const override { return url_; }
    bool isDone() const override { return done_; }
    const std::string& error() const override { return error_; }
    long responseCode() const override { return responseCode_; }
    float progress() const override { return progress_; }
    const std::vector<uint8_t>& bytes() const override { return body_; }
    std::map<std::string, std::string> responseHeaders() const override { return headers_; }
    void Abort() override;

    // Used by the client ------------------------------------------------------
    CURL* easy() const { return easy_; }
    // Sets the options shared by every transfer (certificates checked
    // against `caPem`, else `caFile`, else the system's bundle, when set);
    // false when curl refused one.
    bool Configure(const std::string& caPem = {}, const std::string& caFile = {});
    // Reply bodies longer than this fail the transfer.
    void SetMaxBytes(uint64_t maxBytes) { maxBytes_ = maxBytes; }
    // Writes the body to `file`, created new (O_EXCL, links not followed);
    // false (and the request failed) when it cannot be created.
    bool WriteBodyTo(const std::string& file);
    void SetPostBody(std::string body);
    // The transfer ended with `result` (from curl_multi_info_read).
    void Finish(CURLcode result);
    // Ends the transfer without curl's verdict (start failure, abort, client
    // gone).
    void Fail(std::string error);

private:
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                          curl_off_t ulNow);
    std::string StatusError() const;
    bool FinalStatus() const;
    bool Store(const char* data, size_t n);
    void CloseFile(bool keep);

    std::string url_;
    std::weak_ptr<CurlMulti> multi_;
    CURL* easy_ = nullptr;
    std::string postBody_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};

    bool done_ = false;
    std::string error_;
    long responseCode_ = 0;
    float progress_ = 0;
    std::vector<uint8_t> body_;
    std::map<std::string, std::string> headers_;
    std::string statusLine_;  // of the last response (after redirects)
    uint64_t maxBytes_ = engine::WebClient::MAX_BODY_BYTES;
    uint64_t received_ = 0;  // body bytes of the current response
    bool tooLarge_ = false;
    bool writeFailed_ = false;
    int writeErrno_ = 0;
    int fd_ = -1;  // body file of a download
};

}  // namespace platform::net
