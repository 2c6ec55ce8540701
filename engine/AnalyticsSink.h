#pragma once
// The vendor analytics SDK as the engine sees it: sessions, an account and
// custom events with a map of parameters. The platform supplies one (JSON
// lines in the data directory on desktop); while none is set, everything is
// dropped.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/Context.h"

namespace engine {

class AnalyticsSink {
public:
    // A parameter value as the SDK receives it: text or a number.
    using Value = std::variant<std::string, int64_t, uint64_t, double>;
    using Params = std::map<std::string, Value>;

    virtual ~AnalyticsSink() = default;

    virtual void StartSession(const std::string& appKey, const std::string& channel) = 0;
    virtual void EndSession() = 0;
    virtual void SetAccount(const std::string& id, const std::string& name) = 0;
    // `params` absent: the event carries no parameters.
    virtual void Event(const std::string& id, const std::optional<Params>& params) = 0;

    static AnalyticsSink* Current() { return current_->get(); }
    static void SetCurrent(std::shared_ptr<AnalyticsSink> s) { current_ = std::move(s); }

private:
    static constexpr engine::ContextValue<std::shared_ptr<AnalyticsSink>> current_{};
};

}  // namespace engine
