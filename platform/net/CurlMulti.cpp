/*
 * Drives running transfers through one curl multi handle and gives finished requests their
 * verdict. Add puts a request's easy handle into curl and then a shared pointer into the map,
 * which keeps the request alive until Remove, Perform or the destructor takes both out again.
 */
#include "platform/net/CurlMulti.h"

#include "platform/net/CurlWebRequest.h"

namespace platform::net {

CurlMulti::CurlMulti() : multi_(curl_multi_init()) {}

CurlMulti::~CurlMulti() {
    // Transfers still running end as aborted; their objects may outlive us.
    for (auto& [easy, request] : running_) {
        curl_multi_remove_handle(multi_, easy);
        request->Fail("Request aborted");
    }
    running_.clear();
    curl_multi_cleanup(multi_);
}

bool CurlMulti::Add(const std::shared_ptr<CurlWebRequest>& request) {
    if (!multi_ || curl_multi_add_handle(multi_, request->easy()) != CURLM_OK) {
        request->Fail("Could not start the transfer");
        return false;
    }
    running_[request->easy()] = request;
    return true;
}

void CurlMulti::Remove(CurlWebRequest* request) {
    auto it = running_.find(request->easy());
    if (it == running_.end()) return;
    curl_multi_remove_handle(multi_, request->easy());
    running_.erase(it);
}

void CurlMulti::Perform() {
    if (running_.empty()) return;
    int stillRunning = 0;
    curl_multi_perform(multi_, &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The message is no longer valid once its handle is removed, so both values are copied
        // first.
        CURL* easy = msg->easy_handle;
        CURLcode result = msg->data.result;
        auto it = running_.find(easy);
        curl_multi_remove_handle(multi_, easy);
        if (it == running_.end()) continue;
        // This copy keeps the request alive after the erase, until Finish returns.
        std::shared_ptr<CurlWebRequest> request = it->second;
        running_.erase(it);
        request->Finish(result);
    }
}

}  // namespace platform::net
