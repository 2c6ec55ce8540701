/*
 * Stands in for the network behind engine::WebClient: constructing a FakeWebClient makes it the
 * current client, and Get, PostForm and Download each return a FakeWebRequest that is also
 * appended to `started`. The test picks the request from there and calls Succeed, Fail or
 * SetProgress, and the code holding the same object sees the outcome through the WebRequest
 * getters. No transfer completes by itself, since Poll just counts its calls.
 */
#pragma once
// A scripted web client for tests: every started transfer is recorded and
// stays open until the test finishes it, fails it or sets its progress.

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/WebRequest.h"

namespace testing_support {

class FakeWebRequest : public engine::WebRequest {
public:
    FakeWebRequest(std::string method, std::string url, std::string body)
        : method_(std::move(method)), url_(std::move(url)), body_(std::move(body)) {}

    const std::string& url() const override { return url_; }
    bool isDone() const override { return done_; }
    const std::string& error() const override { return error_; }
    long responseCode() const override { return code_; }
    float progress() const override { return progress_; }
    const std::vector<uint8_t>& bytes() const override { return reply_; }
    std::map<std::string, std::string> responseHeaders() const override { return {}; }
    // Ends through Fail, so an aborted request also reads as done, with code 0 and progress 1;
    // aborted() tells it from a scripted failure.
    void Abort() override {
        aborted_ = true;
        Fail("Request aborted");
    }

    // Scripting ---------------------------------------------------------------
    // A download writes the reply to its file (created new, as the real
    // client does) and keeps no bytes.
    void Succeed(const std::string& reply, long code = 200) {
        if (!file_.empty()) {
            // O_EXCL makes the open fail when the file already exists, and the request then ends
            // as failed with code 0, whatever `code` was passed.
            int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
            bool ok = fd >= 0 &&
                      ::write(fd, reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
            if (fd >= 0) ::close(fd);
            if (!ok) return Fail("Cannot create " + file_);
            // Tested after the write, so a reply that is too large fails with its file already on
            // disk. The limit is inclusive: with maxBytes_ at 10, 10 bytes succeed and 11 fail.
            if (reply.size() > maxBytes_) return Fail("Reply body too large");
        } else {
            reply_.assign(reply.begin(), reply.end());
        }
        code_ = code;
        progress_ = 1;
        done_ = true;
    }
    void Fail(const std::string& error, long code = 0) {
        error_ = error;
        code_ = code;
        progress_ = 1;
        done_ = true;
    }
    void SetProgress(float p) { progress_ = p; }

    const std::string& method() const { return method_; }
    const std::string& body() const { return body_; }
    bool aborted() const { return aborted_; }
    void SetDownload(std::string file, uint64_t maxBytes) {
        file_ = std::move(file);
        maxBytes_ = maxBytes;
    }
    const std::string& file() const { return file_; }
    uint64_t maxBytes() const { return maxBytes_; }

private:
    std::string method_, url_, body_;
    bool done_ = false;
    bool aborted_ = false;
    std::string error_;
    long code_ = 0;
    float progress_ = 0;
    std::vector<uint8_t> reply_;
    std::string file_;
    // Applies to downloads only; Succeed does not measure a reply kept in memory against it.
    uint64_t maxBytes_ = engine::WebClient::MAX_BODY_BYTES;
};

class FakeWebClient : public engine::WebClient {
public:
    FakeWebClient() { engine::WebClient::SetCurrent(this); }
    ~FakeWebClient() override {
        // A client made current after this one stays installed when this one goes.
        if (engine::WebClient::Current() == this) engine::WebClient::SetCurrent(nullptr);
    }

    engine::WebRequestPtr Get(const std::string& url) override {
        return Record(std::make_shared<FakeWebRequest>("GET", url, ""));
    }
    engine::WebRequestPtr PostForm(const std::string& url, const std::string& body) override {
        return Record(std::make_shared<FakeWebRequest>("POST", url, body));
    }
    engine::WebRequestPtr Download(const std::string& url, const std::string& file,
                                   uint64_t maxBytes) override {
        // Recorded as a "GET" like a plain Get; a non-empty file() is what marks it as a download.
        auto r = std::make_shared<FakeWebRequest>("GET", url, "");
        r->SetDownload(file, maxBytes);
        return Record(r);
    }
    void Poll() override { ++polls; }

    // In start order. Ownership is shared with the caller, so a request can still be scripted or
    // inspected after the code under test has dropped it.
    std::vector<std::shared_ptr<FakeWebRequest>> started;
    int polls = 0;

private:
    engine::WebRequestPtr Record(std::shared_ptr<FakeWebRequest> r) {
        started.push_back(r);
        return r;
    }
};

}  // namespace testing_support
