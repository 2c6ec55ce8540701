#pragma once
// GameCenterService: the game-center actions of the reference service.
//   "Client.Report"     stores the batch of log records (a retried batch is
//                       stored once: records are unique per session, type,
//                       time and text) and the device identity of an
//                       opening batch; answers {"hbTime", "config"}.
//   "Client.Alive"      stamps the session's last heartbeat.
//   "Feedback.RedPoint" whether the feedback page has unread news.
// It also serves the feedback page "GET /feedback?appId=&udid=&uid=".
// The heartbeat interval and the configuration object handed to clients
// are service settings kept in the database (defaults: 60 s and
// kDefaultClientConfig).

#include <cstdint>
#include <string>

#include "server/ApiDispatcher.h"

namespace wcserver {

class Database;

class GameCenterService {
public:
    explicit GameCenterService(Database& db);

    // The configuration handed to clients until an operator sets another:
    // the interstitial before a level starts only from the twelfth level of
    // a first-world sub-world on (the game's own pacing still keeps the
    // first ten levels free of ads and leaves a few levels between two).
    static constexpr const char* kDefaultClientConfig = R"({"startShowInterIndex":12})";

    void Register(ApiDispatcher& api, httplib::Server& http);

    // Service settings returned by every report.
    void SetHeartbeat(int seconds);
    void SetClientConfig(const std::string& configJson);
    // Marks news for a user of the feedback page (tests, operators).
    void SetFeedbackUnread(const std::string& appId, const std::string& udid,
                           const std::string& uid, bool unread);

    // Log records stored so far, as their JSON texts in arrival order.
    std::vector<std::string> StoredRecords() const;

private:
    ApiDispatcher::Json Report(const ApiDispatcher::Params& p);
    ApiDispatcher::Json Alive(const ApiDispatcher::Params& p);
    ApiDispatcher::Json RedPoint(const ApiDispatcher::Params& p);
    std::string Setting(const std::string& key, const std::string& def) const;

    Database& db_;
};

}  // namespace wcserver
