#pragma once
// HttpManager runs fire-and-forget GET and form POST requests over the
// engine's web client, adds a per-request time-out and reports progress and
// completion through two callbacks. All requests are examined once per
// frame, in start order, in the manager's Update on the main thread:
//   - a finished transfer is dropped and `onDone(error or null, www)` called;
//   - otherwise, when the time-out (seconds of real time, > 0) has passed,
//     `onDone("TimeOut", www)` is called and the request dropped (the
//     transfer itself runs on, its result is ignored);
//   - in every case `onProgress(www->progress())` follows.
// So progress comes every frame while waiting, once more in the frame of
// completion, and never before the first tick. Requests started from a
// callback are first examined in the next frame. Nothing throws or logs.
//
// The manager lives on a hidden object "HttpManager(Auto)" that survives
// scene loads, created on first use in the current engine. When it is
// destroyed its requests are forgotten and the next call makes a new one.
// The program polls the web client itself (WebClient::Poll once a frame).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/WebRequest.h"
#include "online/http/WWWForm.h"

namespace VelaPlugin::Http {

class HttpManager : public engine::Behaviour {
public:
    // `error` is empty (std::nullopt) on success.
    using OnHttpResponse =
        std::function<void(const std::optional<std::string>& error, engine::WebRequestPtr www)>;
    using OnProgress = std::function<void(float progress)>;

    static constexpr const char* TIMEOUT_ERROR = "TimeOut";
    static constexpr float DEFAUT_TIMEOUT = 20;
    static constexpr const char* OBJECT_NAME = "HttpManager(Auto)";
    // Error of a request that could not start (no web client set).
    static constexpr const char* NO_CLIENT_ERROR = "No web client";

    static void Get(const std::string& url, OnHttpResponse onResponse, OnProgress onProgress,
                    float timeOut);
    static void SimpleGet(const std::string& url, OnHttpResponse onResponse,
                          OnProgress onProgress = nullptr);
    static void Post(const std::string& url, const WWWForm& form, OnHttpResponse onResponse,
                     OnProgress onProgress, float timeOut);
    static void SimplePost(const std::string& url, const WWWForm& form, OnHttpResponse onResponse,
                           OnProgress onProgress = nullptr);
    // A GET whose body goes to `file` (created new; see
    // engine::WebClient::Download), failing beyond `maxBytes`.
    static void Download(const std::string& url, const std::string& file, uint64_t maxBytes,
                         OnHttpResponse onResponse, OnProgress onProgress, float timeOut);

    // The registered instance, created on demand in the current engine
    // (null without an engine).
    static HttpManager* Ins();
    // The registered instance if any, without creating one.
    static HttpManager* Existing() { return ins_; }
    size_t OutstandingCount() const { return requests_.size() + started_.size(); }

    ~HttpManager() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct HttpRequest {
        engine::WebRequestPtr www;
        OnHttpResponse onDone;
        OnProgress onProgress;
        float AddTime = 0;
        float TimeOut = 0;
    };

    static void StartRequest(engine::WebRequestPtr www, OnHttpResponse onDone,
                             OnProgress onProgress, float timeOut);

    static constexpr engine::InstancePtr<HttpManager> ins_{};
    std::vector<HttpRequest> requests_;  // examined this frame, start order
    std::vector<HttpRequest> started_;   // started since the last tick began
};

}  // namespace VelaPlugin::Http
