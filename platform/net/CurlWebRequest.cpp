/*
 * Carries one HTTP transfer from its curl options to a stored reply and a final verdict. Configure
 * comes first and registers the callbacks; while curl runs, OnHeader tracks the current response
 * and OnBody passes data to Store, which fills memory or the download's file. Size and write
 * problems met in callbacks are noted in flags, and Finish later turns them into the error text.
 * Finish and Fail both set done_, and whichever comes first wins.
 */
#include "platform/net/CurlWebRequest.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <cctype>
#include <cstdlib>
#include <utility>

#include "platform/net/CurlMulti.h"

namespace platform::net {

namespace {

// Reason phrases for servers that send none (HTTP/2 has no reason text).
const char* StandardReason(long code) {
    switch (code) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 413: return "Payload Too Large";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return code < 500 ? "Client Error" : "Server Error";
    }
}

// Caps only the memory reserved ahead of a body, at 268435456 bytes; longer bodies still grow the
// buffer as they arrive.
constexpr unsigned long long kMaxReserve = 256ull << 20;

std::string Trim(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

}  // namespace

CurlWebRequest::CurlWebRequest(std::string url, std::weak_ptr<CurlMulti> multi)
    : url_(std::move(url)), multi_(std::move(multi)), easy_(curl_easy_init()) {}

CurlWebRequest::~CurlWebRequest() {
    // The handle is in no multi handle by now: a running request is also held by CurlMulti, which
    // removes the handle before it lets go.
    if (easy_) curl_easy_cleanup(easy_);
    CloseFile(true);
}

bool CurlWebRequest::Configure(const std::string& caPem, const std::string& caFile) {
    if (!easy_) return false;
    bool ok = true;
    auto set = [&ok](CURLcode c) { ok = ok && c == CURLE_OK; };
    set(curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str()));
    set(curl_easy_setopt(easy_, CURLOPT_PRIVATE, this));
    set(curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_));
    set(curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L));
    // Addresses from outside are web addresses only; redirects are
    // followed, but never off the web (no file:// or other schemes chosen
    // by a server).
    set(curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 10L));
    // Certificates and host names are always checked.
    set(curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L));
    if (!caPem.empty()) {
        curl_blob blob{const_cast<char*>(caPem.data()), caPem.size(), CURL_BLOB_COPY};
        set(curl_easy_setopt(easy_, CURLOPT_CAINFO_BLOB, &blob));
    } else if (!caFile.empty()) {
        set(curl_easy_setopt(easy_, CURLOPT_CAINFO, caFile.c_str()));
    }
    set(curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, ""));
    set(curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, 256L * 1024L));
    // Body, headers and progress come back through the callbacks below.
    set(curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlWebRequest::OnBody));
    set(curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this));
    set(curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlWebRequest::OnHeader));
    set(curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this));
    set(curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &CurlWebRequest::OnProgress));
    set(curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this));
    set(curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L));
    return ok;
}

bool CurlWebRequest::WriteBodyTo(const std::string& file) {
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        Fail("Cannot create " + file + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

// `keep` decides only whether the data is flushed to disk before closing; the file itself stays
// either way. Clearing fd_ makes a second call do nothing.
void CurlWebRequest::CloseFile(bool keep) {
    if (fd_ < 0) return;
    if (keep) ::fsync(fd_);
    ::close(fd_);
    fd_ = -1;
}

void CurlWebRequest::SetPostBody(std::string body) {
    postBody_ = std::move(body);
    curl_easy_setopt(easy_, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so the text must sit in the member, unchanged,
    // until the transfer ends. The explicit size lets it contain zero bytes.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, postBody_.c_str());
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody_.size()));
    // curl sends application/x-www-form-urlencoded for POSTFIELDS by default.
}

void CurlWebRequest::Abort() {
    if (done_) return;
    // Leaving the multi handle first means no more callbacks and no later Finish. It also drops
    // the client's shared pointer, so the caller must hold its own through this call.
    if (auto multi = multi_.lock()) multi->Remove(this);
    Fail("Request aborted");
}

void CurlWebRequest::Finish(CURLcode result) {
    if (done_) return;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &responseCode_);
    // The flags are tested before curl's result: a callback that stops the transfer makes curl
    // report a general write error, which would hide the real cause.
    if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
        error_ = "Reply body larger than " + std::to_string(maxBytes_) + " bytes";
        body_.clear();
        body_.shrink_to_fit();
    } else if (writeFailed_) {
        error_ = std::string("Cannot write the download: ") + std::strerror(writeErrno_);
    } else if (result != CURLE_OK) {
        std::string text = curl_easy_strerror(result);
        if (errorBuffer_[0]) text += std::string(": ") + Trim(errorBuffer_);
        error_ = std::move(text);
    } else if (responseCode_ >= 400) {
        error_ = StatusError();
    }
    // Only a download without an error is flushed; the file is closed before done_ is set, so a
    // caller who sees isDone() can open it.
    CloseFile(error_.empty());
    progress_ = 1;
    done_ = true;
}

void CurlWebRequest::Fail(std::string error) {
    if (done_) return;
    CloseFile(false);
    error_ = std::move(error);
    progress_ = 1;
    done_ = true;
}

bool CurlWebRequest::FinalStatus() const {
    // "HTTP/x <code> ...": informational and redirect replies carry no body
    // of ours (curl follows redirects without delivering theirs).
    size_t first = statusLine_.find(' ');
    // A missing or unreadable code counts as final, so the size limit still applies. For "HTTP/1.1
    // 302 Found" the code is 302 and the result false.
    if (first == std::string::npos) return true;
    long code = std::strtol(statusLine_.c_str() + first + 1, nullptr, 10);
    return code < 100 || code >= 400 || (code >= 200 && code < 300);
}

std::string CurlWebRequest::StatusError() const {
    // The status line is "HTTP/x <code> <reason>"; keep the server's reason.
    std::string reason;
    // "HTTP/1.1 404 Not Found" has spaces at 8 and 12, leaving "Not Found". "HTTP/2 404" has no
    // second space and falls back to StandardReason.
    size_t first = statusLine_.find(' ');
    size_t second = first == std::string::npos ? first : statusLine_.find(' ', first + 1);
    if (second != std::string::npos) reason = Trim(statusLine_.substr(second + 1));
    if (reason.empty()) reason = StandardReason(responseCode_);
    return "HTTP/1.1 " + std::to_string(responseCode_) + " " + reason;
}

bool CurlWebRequest::Store(const char* data, size_t n) {
    // Compares against the room left, which cannot wrap below zero. With a limit of 100 and 90
    // bytes received, 10 more fit and 11 fail before any of them is stored.
    if (n > maxBytes_ - std::min(received_, maxBytes_)) {
        tooLarge_ = true;
        return false;
    }
    received_ += n;
    if (fd_ < 0) {
        body_.insert(body_.end(), data, data + n);
        return true;
    }
    while (n > 0) {
        // write may take only part of the data, so the loop goes on from where it stopped; an
        // interrupted call is repeated.
        ssize_t w = ::write(fd_, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            writeFailed_ = true;
            // A write of zero bytes sets no errno, so it is reported as a full disk.
            writeErrno_ = w < 0 ? errno : ENOSPC;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

size_t CurlWebRequest::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* req = static_cast<CurlWebRequest*>(self);
    // A short count makes curl end the transfer with a write error.
    return req->Store(data, size * count) ? size * count : 0;
}

size_t CurlWebRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* req = static_cast<CurlWebRequest*>(self);
    std::string line = Trim(std::string(data, size * count));
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect or a 100 Continue) starts over.
        req->statusLine_ = line;
        req->headers_.clear();
        req->body_.clear();
        req->received_ = 0;
        // Truncating does not move the write position; without the seek the next body would start
        // after a gap of zeros.
        if (req->fd_ >= 0 && (::ftruncate(req->fd_, 0) != 0 || ::lseek(req->fd_, 0, SEEK_SET) != 0))
            return 0;
    } else if (size_t colon = line.find(':'); colon != std::string::npos) {
        std::string name = Trim(line.substr(0, colon));
        std::string value = Trim(line.substr(colon + 1));
        // A body announced longer than the limit ends the transfer now;
        // otherwise the buffer is sized once (bounded, so a lying server
        // cannot make us reserve gigabytes up front).
        if (strcasecmp(name.c_str(), "Content-Length") == 0) {
            char* end = nullptr;
            unsigned long long n = std::strtoull(value.c_str(), &end, 10);
            if (end && *end == '\0') {
                // The announced length of a redirect or informational reply does not fail the
                // transfer, as its body is not the one kept.
                if (n > req->maxBytes_ && req->FinalStatus()) {
                    req->tooLarge_ = true;
                    return 0;
                }
                if (req->fd_ < 0 && n <= std::min<unsigned long long>(kMaxReserve, req->maxBytes_))
                    req->body_.reserve(static_cast<size_t>(n));
            }
        }
        // A repeated header replaces the earlier one, and names keep the server's spelling, so
        // lookups depend on case.
        req->headers_[std::move(name)] = std::move(value);
    }
    return size * count;
}

int CurlWebRequest::OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                               curl_off_t ulNow) {
    auto* req = static_cast<CurlWebRequest*>(self);
    float p = req->progress_;
    // A known reply size decides the value, 25 of 100 bytes giving 0.25. If it is unknown, the
    // upload counts until reply data arrives; otherwise the last value stays.
    if (dlTotal > 0) {
        p = static_cast<float>(static_cast<double>(dlNow) / static_cast<double>(dlTotal));
    } else if (dlNow == 0 && ulTotal > 0) {
        p = static_cast<float>(static_cast<double>(ulNow) / static_cast<double>(ulTotal));
    }
    req->progress_ = std::clamp(p, 0.0f, 1.0f);
    return 0;
}

}  // namespace platform::net
