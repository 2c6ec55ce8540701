/*
 * Begins web transfers at once, then watches them frame by frame until they finish or run out of
 * time. The static calls make sure a manager exists, start the transfer and queue a record of it
 * in started_. Update moves that queue into requests_, runs the callbacks of whatever has ended
 * and puts the rest back. A transfer that cannot begin is stood for by an already finished object,
 * so its failure takes the same path as any other.
 */
#include "online/http/HttpManager.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/Node.h"

namespace VelaPlugin::Http {

namespace {

// Stands in for a transfer that could not be started: done at once with an
// error, so the caller hears about it through onDone like any failure.
class FailedRequest : public engine::WebRequest {
public:
    FailedRequest(std::string url, std::string error)
        : url_(std::move(url)), error_(std::move(error)) {}
    const std::string& url() const override { return url_; }
    bool isDone() const override { return true; }
    const std::string& error() const override { return error_; }
    long responseCode() const override { return 0; }
    float progress() const override { return 1; }
    const std::vector<uint8_t>& bytes() const override { return bytes_; }
    std::map<std::string, std::string> responseHeaders() const override { return {}; }
    void Abort() override {}

private:
    std::string url_;
    std::string error_;
    std::vector<uint8_t> bytes_;
};

// The client is looked up for each request, so one set later serves the requests that follow.
// StartPost and StartDownload do the same.
engine::WebRequestPtr StartGet(const std::string& url) {
    auto* client = engine::WebClient::Current();
    if (!client) return std::make_shared<FailedRequest>(url, HttpManager::NO_CLIENT_ERROR);
    return client->Get(url);
}

engine::WebRequestPtr StartPost(const std::string& url, const std::string& body) {
    auto* client = engine::WebClient::Current();
    if (!client) return std::make_shared<FailedRequest>(url, HttpManager::NO_CLIENT_ERROR);
    return client->PostForm(url, body);
}

engine::WebRequestPtr StartDownload(const std::string& url, const std::string& file,
                                    uint64_t maxBytes) {
    auto* client = engine::WebClient::Current();
    if (!client) return std::make_shared<FailedRequest>(url, HttpManager::NO_CLIENT_ERROR);
    return client->Download(url, file, maxBytes);
}

}  // namespace

// Requests -------------------------------------------------------------------

void HttpManager::Get(const std::string& url, OnHttpResponse onResponse, OnProgress onProgress,
                      float timeOut) {
    // Must come before the transfer starts, or one could run with no manager to watch it. Without
    // an engine the call returns silently and neither callback ever runs.
    if (!Ins()) return;
    StartRequest(StartGet(url), std::move(onResponse), std::move(onProgress), timeOut);
}

void HttpManager::SimpleGet(const std::string& url, OnHttpResponse onResponse,
                            OnProgress onProgress) {
    Get(url, std::move(onResponse), std::move(onProgress), DEFAUT_TIMEOUT);
}

void HttpManager::Post(const std::string& url, const WWWForm& form, OnHttpResponse onResponse,
                       OnProgress onProgress, float timeOut) {
    if (!Ins()) return;
    // The form is encoded here and now, so later changes to it do not reach this request.
    StartRequest(StartPost(url, form.EncodeUrl()), std::move(onResponse), std::move(onProgress),
                 timeOut);
}

void HttpManager::SimplePost(const std::string& url, const WWWForm& form, OnHttpResponse onResponse,
                             OnProgress onProgress) {
    Post(url, form, std::move(onResponse), std::move(onProgress), DEFAUT_TIMEOUT);
}

void HttpManager::Download(const std::string& url, const std::string& file, uint64_t maxBytes,
                           OnHttpResponse onResponse, OnProgress onProgress, float timeOut) {
    if (!Ins()) return;
    StartRequest(StartDownload(url, file, maxBytes), std::move(onResponse), std::move(onProgress),
                 timeOut);
}

void HttpManager::StartRequest(engine::WebRequestPtr www, OnHttpResponse onDone,
                               OnProgress onProgress, float timeOut) {
    // Not tested for null: each caller has already checked Ins().
    HttpManager* self = Ins();
    HttpRequest r;
    r.www = std::move(www);
    r.onDone = std::move(onDone);
    r.onProgress = std::move(onProgress);
    // Unscaled time, so slowing or pausing the game's clock does not stretch the time-out.
    r.AddTime = static_cast<float>(self->engine().time().unscaledTime);
    r.TimeOut = timeOut;
    // Goes to started_, never straight to requests_, because a callback may call this while Update
    // is rebuilding requests_.
    self->started_.push_back(std::move(r));
}

// Instance -------------------------------------------------------------------

HttpManager* HttpManager::Ins() {
    if (ins_) return ins_;
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    engine::Node* node = e->CreateNode(OBJECT_NAME, e->persistentRoot());
    e->DontDestroyOnLoad(node);
    HttpManager* m = node->AddComponent<HttpManager>();
    ins_ = m;  // Awake may come later (inactive parent); register now.
    return m;
}

HttpManager::~HttpManager() {
    // Clears the registration only if it is still this object's; a newer manager may have taken
    // the place.
    if (ins_ == this) ins_ = nullptr;
}

void HttpManager::Awake() {
    ins_ = this;
}

void HttpManager::OnDestroy() {
    if (ins_ == this) ins_ = nullptr;
    // Waiting requests are dropped without calling onDone.
    requests_.clear();
    started_.clear();
}

// Per-frame tick -------------------------------------------------------------

void HttpManager::Update() {
    // Requests started before this frame take part; ones started from the
    // callbacks below wait for the next frame.
    for (auto& r : started_)
        requests_.push_back(std::move(r));
    started_.clear();
    const float now = static_cast<float>(engine().time().unscaledTime);

    // The loop walks a local list, so callbacks cannot invalidate it, while requests_ is refilled
    // with the survivors.
    std::vector<HttpRequest> pending = std::move(requests_);
    requests_.clear();
    for (HttpRequest& r : pending) {
        bool keep = false;
        if (r.www->isDone()) {
            // Finished in the frame of its deadline still counts as finished.
            if (r.onDone) {
                const std::string& error = r.www->error();
                if (error.empty())
                    r.onDone(std::nullopt, r.www);
                else
                    r.onDone(error, r.www);
            }
        } else if (r.TimeOut > 0 && now - r.AddTime >= r.TimeOut) {
            // With AddTime 100 and TimeOut 20, the first tick at 120 or later ends the request. A
            // TimeOut of 0 or less waits without limit.
            if (r.onDone) r.onDone(std::string(TIMEOUT_ERROR), r.www);
        } else {
            keep = true;
        }
        if (r.onProgress) r.onProgress(r.www->progress());
        // Survivors are put back in the order they were visited, which keeps start order.
        if (keep) requests_.push_back(std::move(r));
    }
}

}  // namespace VelaPlugin::Http
