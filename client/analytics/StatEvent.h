#pragma once
// StatEvent: the identities of the game's custom analytics events. Each of
// the eight instances is named by its own id text, which is what the vendor
// SDK receives; Trigger sends the event through the current client's
// analytics module (dropped without a client).
//
//   开局          a game was started
//   复活          revive
//   点击成就      achievements tapped
//   进入新手引导  tutorial entered
//   通过新手引导  tutorial completed
//   跳过新手引导  tutorial skipped
//   点击分享      share tapped
//   点击排行榜    leaderboard tapped

#include <optional>
#include <string>

#include "client/analytics/AnalytcsModule.h"

namespace VelaPlugin {

class StatEvent {
public:
    static const StatEvent 开局;
    static const StatEvent 复活;
    static const StatEvent 点击成就;
    static const StatEvent 进入新手引导;
    static const StatEvent 通过新手引导;
    static const StatEvent 跳过新手引导;
    static const StatEvent 点击分享;
    static const StatEvent 点击排行榜;

    const std::string& id() const { return _id; }
    // Client::Ins->Analytcs->Event(id, no label, param).
    void Trigger(const std::optional<StatParams>& param = std::nullopt) const;

private:
    explicit StatEvent(const char* id) : _id(id) {}
    std::string _id;
};

}  // namespace VelaPlugin
