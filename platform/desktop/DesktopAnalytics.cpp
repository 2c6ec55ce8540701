/*
 * Builds one JSON object per analytics call and appends it to the log file. Each public call
 * starts with Line, which stamps the time and kind, adds its own members and passes the object to
 * Write, which works out the path anew and appends. StartSession and EndSession share the start
 * time, from which the session's length is taken.
 */
#include "platform/desktop/DesktopAnalytics.h"

#include <limits>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/desktop/DesktopFiles.h"

namespace VelaPlugin::Desktop {

namespace fs = std::filesystem;
using Data::Json::JObject;
using Data::Json::JObjectPtr;

fs::path DesktopAnalytics::Path() const {
    const fs::path& dir = dataDir_.empty() ? engine::Resources::DataDir() : dataDir_;
    return dir.empty() ? fs::path() : dir / FILE_NAME;
}

JObjectPtr DesktopAnalytics::Line(const char* kind) const {
    auto o = std::make_shared<JObject>();
    o->Add("time", NowEpochMillis());
    o->Add("kind", kind);
    return o;
}

// Both failures share warned_, so after a warning about a missing directory a later write error is
// silent too. Only lines that AppendLine reports as written are counted.
void DesktopAnalytics::Write(const JObjectPtr& line) {
    fs::path file = Path();
    if (file.empty()) {
        if (!warned_)
            engine::Log::Warning("[DesktopPlugin] no data directory: analytics are dropped");
        warned_ = true;
        return;
    }
    std::string error;
    if (!AppendLine(file, line->ToString(), &error)) {
        if (!warned_)
            engine::Log::Warning("[DesktopPlugin] " + std::string(FILE_NAME) + ": " + error);
        warned_ = true;
        return;
    }
    ++written_;
}

void DesktopAnalytics::StartSession(const std::string& appKey, const std::string& channel) {
    auto l = Line("session_start");
    l->Add("appKey", appKey);
    l->Add("channel", channel);
    sessionStart_ = NowEpochMillis();
    Write(l);
}

void DesktopAnalytics::EndSession() {
    auto l = Line("session_end");
    if (sessionStart_)
        l->Add("seconds", static_cast<double>(NowEpochMillis() - *sessionStart_) / 1000.0);
    // Cleared so that a second end without a new start writes no "seconds".
    sessionStart_.reset();
    Write(l);
}

void DesktopAnalytics::SetAccount(const std::string& id, const std::string& name) {
    auto l = Line("account");
    l->Add("id", id);
    l->Add("name", name);
    Write(l);
}

void DesktopAnalytics::Event(const std::string& id, const std::optional<Params>& params) {
    auto l = Line("event");
    l->Add("id", id);
    if (params) {
        auto p = std::make_shared<JObject>();
        for (auto& [key, value] : *params) {
            std::visit(
                [&, &k = key](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, uint64_t>) {
                        // JSON integers go in as int64_t: 2^63-1 still fits, while 2^63 becomes a
                        // double and may lose its low digits.
                        if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                            p->Add(k, static_cast<int64_t>(v));
                        else
                            p->Add(k, static_cast<double>(v));
                    } else {
                        p->Add(k, v);
                    }
                },
                value);
        }
        l->Add("params", p);
    }
    Write(l);
}

std::shared_ptr<DesktopAnalytics> DesktopAnalytics::Install(fs::path dataDir) {
    auto s = std::make_shared<DesktopAnalytics>(std::move(dataDir));
    engine::AnalyticsSink::SetCurrent(s);
    return s;
}

}  // namespace VelaPlugin::Desktop
