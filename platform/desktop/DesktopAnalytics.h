#pragma once
// DesktopAnalytics: the vendor analytics SDK on desktop. Every call appends
// one JSON object as one line to "analytics.jsonl" in the data directory
// (the file is only ever appended to). Members of every line:
//   "time"  Unix epoch milliseconds of the call;
//   "kind"  "session_start", "session_end", "account" or "event";
// and by kind:
//   session_start  "appKey", "channel";
//   session_end    "seconds": length of the session (absent when no session
//                  was started);
//   account        "id", "name";
//   event          "id", and "params" (an object of the parameters) when the
//                  event has parameters. Text stays text; integers and
//                  doubles are numbers (an unsigned value above 2^63-1 is
//                  written as a double).
// Without a data directory lines are dropped, with one warning per sink.
// Values are never logged.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/AnalyticsSink.h"
#include "json/JObject.h"

namespace VelaPlugin::Desktop {

class DesktopAnalytics : public engine::AnalyticsSink {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    // `dataDir` empty: the engine's data directory at the time of each call.
    explicit DesktopAnalytics(std::filesystem::path dataDir = {}) : dataDir_(std::move(dataDir)) {}

    void StartSession(const std::string& appKey, const std::string& channel) override;
    void EndSession() override;
    void SetAccount(const std::string& id, const std::string& name) override;
    void Event(const std::string& id, const std::optional<Params>& params) override;

    // The file's path ("" when there is no data directory).
    std::filesystem::path Path() const;
    // Lines written by this sink.
    int Written() const { return written_; }

    // Makes a DesktopAnalytics the engine's current analytics sink.
    static std::shared_ptr<DesktopAnalytics> Install(std::filesystem::path dataDir = {});

private:
    Data::Json::JObjectPtr Line(const char* kind) const;
    void Write(const Data::Json::JObjectPtr& line);

    std::filesystem::path dataDir_;
    std::optional<int64_t> sessionStart_;
    int written_ = 0;
    bool warned_ = false;
};

}  // namespace VelaPlugin::Desktop
