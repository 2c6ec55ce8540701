#pragma once
// The curl multi handle shared by the web client and its requests: the set
// of running transfers keyed by their easy handle. Owned by CurlWebClient;
// requests hold it weakly so they can leave it on Abort.

#include <curl/curl.h>

#include <map>
#include <memory>

namespace platform::net {

class CurlWebRequest;

class CurlMulti {
public:
    CurlMulti();
    ~CurlMulti();
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    // Adds a configured request; false (and the request failed) when curl
    // refuses it.
    bool Add(const std::shared_ptr<CurlWebRequest>& request);
    // Takes a request out without a verdict (abort).
    void Remove(CurlWebRequest* request);
    // One non-blocking step of every transfer; finished ones get their
    // verdict and leave the set.
    void Perform();
    size_t Running() const { return running_.size(); }

private:
    CURLM* multi_;
    std::map<CURL*, std::shared_ptr<CurlWebRequest>> running_;
};

}  // namespace platform::net
