/*
 * Turns an address into a CurlWebRequest and starts it on the shared CurlMulti. Get, Download and
 * PostForm run the same steps: configure the handle, set what is special to the method, then Add;
 * the transfer advances only in Poll. A failed step still returns a request, already done and
 * carrying its error, so callers check it instead of a null pointer.
 */
#include "platform/net/CurlWebClient.h"

#include <curl/curl.h>

#include <mutex>

#include "platform/net/CurlMulti.h"
#include "platform/net/CurlWebRequest.h"

namespace platform::net {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlWebClient::CurlWebClient(Trust trust) : trust_(std::move(trust)) {
    // Runs before CurlMulti is made, because its constructor already calls into curl.
    GlobalInit();
    multi_ = std::make_shared<CurlMulti>();
}

CurlWebClient::~CurlWebClient() = default;

engine::WebRequestPtr CurlWebClient::Get(const std::string& url) {
    auto request = std::make_shared<CurlWebRequest>(url, multi_);
    if (!request->Configure(trust_.caPem, trust_.caFile)) {
        request->Fail("Could not set up the transfer");
        return request;
    }
    curl_easy_setopt(request->easy(), CURLOPT_HTTPGET, 1L);
    multi_->Add(request);
    return request;
}

engine::WebRequestPtr CurlWebClient::Download(const std::string& url, const std::string& file,
                                              uint64_t maxBytes) {
    auto request = std::make_shared<CurlWebRequest>(url, multi_);
    if (!request->Configure(trust_.caPem, trust_.caFile)) {
        request->Fail("Could not set up the transfer");
        return request;
    }
    request->SetMaxBytes(maxBytes);
    // WriteBodyTo has already failed the request here, so it is returned without being added.
    if (!request->WriteBodyTo(file)) return request;
    curl_easy_setopt(request->easy(), CURLOPT_HTTPGET, 1L);
    multi_->Add(request);
    return request;
}

engine::WebRequestPtr CurlWebClient::PostForm(const std::string& url, const std::string& body) {
    auto request = std::make_shared<CurlWebRequest>(url, multi_);
    if (!request->Configure(trust_.caPem, trust_.caFile)) {
        request->Fail("Could not set up the transfer");
        return request;
    }
    // The request keeps the body itself, as curl only stores a pointer.
    request->SetPostBody(body);
    multi_->Add(request);
    return request;
}

void CurlWebClient::Poll() {
    multi_->Perform();
}

size_t CurlWebClient::Running() const {
    return multi_->Running();
}

}  // namespace platform::net
