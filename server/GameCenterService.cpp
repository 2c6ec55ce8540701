/*
 * Answers the game-center calls of clients and keeps what they report in the database. Report
 * stores a batch of log records and replies with the current settings, Alive stamps a session, and
 * RedPoint reads the unread flag that SetFeedbackUnread writes and the feedback page clears. The
 * object holds nothing but a reference to the Database, so a changed setting shows in the next
 * report. Register hands out lambdas that capture this, so the service must outlive their use.
 */
#include "server/GameCenterService.h"

#include <httplib.h>

#include <chrono>

#include "server/Database.h"
#include "server/Html.h"

namespace wcserver {

using namespace VelaPlugin::Data::Json;

namespace {

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Str(const JObjectPtr& p, const char* key) {
    return (*p)[key]->OptString();
}

}  // namespace

GameCenterService::GameCenterService(Database& db) : db_(db) {}

void GameCenterService::Register(ApiDispatcher& api, httplib::Server& http) {
    api.Add("Client.Report", [this](const ApiDispatcher::Params& p) { return Report(p); });
    api.Add("Client.Alive", [this](const ApiDispatcher::Params& p) { return Alive(p); });
    api.Add("Feedback.RedPoint", [this](const ApiDispatcher::Params& p) { return RedPoint(p); });

    // The feedback page: shows who it is for and clears the red point.
    http.Get("/feedback", [this](const httplib::Request& req, httplib::Response& res) {
        std::string appId = req.get_param_value("appId"), udid = req.get_param_value("udid"),
                    uid = req.get_param_value("uid");
        // Stores a row with unread 0 even for a user who had none; RedPoint answers false in both
        // cases.
        SetFeedbackUnread(appId, udid, uid, false);
        // The three values come from the query string, so each is escaped before it enters the
        // markup; Page inserts the body as it is.
        std::string body = "<h1>Feedback</h1><p>Game " + Html::Escape(appId) + ", device " +
                           Html::Escape(udid) + (uid.empty() ? "" : ", user " + Html::Escape(uid)) +
                           "</p><p>No messages yet.</p>";
        res.set_content(Html::Page("Feedback", body), "text/html; charset=utf-8");
    });
}

ApiDispatcher::Json GameCenterService::Report(const ApiDispatcher::Params& p) {
    JArrayPtr logs = (*p)["logs"]->GetArray();
    if (!logs) throw ApiError("logs missing");
    std::int64_t received = Now();
    // One transaction keeps the batch whole: if a statement throws, neither the device nor any of
    // the records remain, and the client can send the batch again.
    db_.Transaction([&] {
        // An opening batch names the device; later batches of the same
        // session are attributed through the session's opening record.
        std::string appId = Str(p, "appId"), udid = Str(p, "udid");
        if (!udid.empty()) {
            JObjectPtr info = (*p)["info"]->OptObject();
            db_.Exec(
                "INSERT INTO gc_devices (udid, app_id, pkg_type, pkg_version, info, seen)"
                " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(udid) DO UPDATE SET"
                " app_id = excluded.app_id, pkg_type = excluded.pkg_type,"
                " pkg_version = excluded.pkg_version, info = excluded.info, seen = excluded.seen",
                {udid, appId, Str(p, "pkgType"), Str(p, "pkgVersion"), info->ToString(), received});
        }
        for (const JTokenPtr& item : *logs) {
            JObjectPtr rec = item->GetObject();
            if (!rec) continue;  // not a record: skipped, the rest still counts
            auto type = (*rec)["type"]->GetString();
            auto sid = (*rec)["sid"]->GetString();
            auto time = (*rec)["time"]->GetLong();
            if (!type || !sid || !time) continue;
            std::string recApp = appId, recUdid = udid;
            // Without a udid in the call, the session's stored 'open' record supplies both app and
            // device. If there is none, the record is kept with the call's own appId and an empty
            // udid.
            if (recUdid.empty()) {
                auto rows = db_.Query(
                    "SELECT app_id, udid FROM gc_logs WHERE sid = ? AND type = 'open' LIMIT 1",
                    {*sid});
                if (!rows.empty()) {
                    recApp = Database::Text(rows[0][0]);
                    recUdid = Database::Text(rows[0][1]);
                }
            }
            // Uniqueness rests on sid, type, time and record alone, so a resent record leaves the
            // first row untouched, with its app, device and received time.
            db_.Exec(
                "INSERT INTO gc_logs (app_id, udid, sid, type, time, record, received)"
                " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
                {recApp, recUdid, *sid, *type, *time, rec->ToString(), received});
        }
    });
    auto ret = std::make_shared<JObject>();
    // The setting is stored as text, and std::stoi throws on text that does not start with a
    // number; SetHeartbeat writes it with to_string, which std::stoi can read.
    ret->Add("hbTime", static_cast<std::int32_t>(std::stoi(Setting("hbTime", "60"))));
    ret->Add("config", JObject::OptParse(Setting("config", kDefaultClientConfig)));
    return ret;
}

ApiDispatcher::Json GameCenterService::Alive(const ApiDispatcher::Params& p) {
    std::string sid = Str(p, "sessionId");
    if (sid.empty()) throw ApiError("sessionId missing");
    db_.Exec(
        "INSERT INTO gc_alive (sid, time) VALUES (?, ?)"
        " ON CONFLICT(sid) DO UPDATE SET time = excluded.time",
        {sid, Now()});
    return nullptr;
}

ApiDispatcher::Json GameCenterService::RedPoint(const ApiDispatcher::Params& p) {
    auto rows =
        db_.Query("SELECT unread FROM gc_feedback WHERE app_id = ? AND udid = ? AND uid = ?",
                  {Str(p, "appId"), Str(p, "udid"), Str(p, "uid")});
    // No row means nothing was marked for this user, which counts as read.
    return JToken::From(!rows.empty() && Database::Int(rows[0][0]) != 0);
}

void GameCenterService::SetHeartbeat(int seconds) {
    db_.Exec(
        "INSERT INTO gc_settings (key, value) VALUES ('hbTime', ?)"
        " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        {std::to_string(seconds)});
}

void GameCenterService::SetClientConfig(const std::string& configJson) {
    db_.Exec(
        "INSERT INTO gc_settings (key, value) VALUES ('config', ?)"
        " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        {configJson});
}

void GameCenterService::SetFeedbackUnread(const std::string& appId, const std::string& udid,
                                          const std::string& uid, bool unread) {
    // Value has no bool alternative, so the flag is stored as the integer 1 or 0, which RedPoint
    // reads through Database::Int.
    db_.Exec(
        "INSERT INTO gc_feedback (app_id, udid, uid, unread) VALUES (?, ?, ?, ?)"
        " ON CONFLICT (app_id, udid, uid) DO UPDATE SET unread = excluded.unread",
        {appId, udid, uid, std::int64_t{unread ? 1 : 0}});
}

std::vector<std::string> GameCenterService::StoredRecords() const {
    std::vector<std::string> out;
    // AUTOINCREMENT ids only grow, so sorting by id gives the order of insertion.
    for (auto& row : db_.Query("SELECT record FROM gc_logs ORDER BY id"))
        out.push_back(Database::Text(row[0]));
    return out;
}

std::string GameCenterService::Setting(const std::string& key, const std::string& def) const {
    auto rows = db_.Query("SELECT value FROM gc_settings WHERE key = ?", {key});
    return rows.empty() ? def : Database::Text(rows[0][0]);
}

}  // namespace wcserver
