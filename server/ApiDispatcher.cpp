#include "server/ApiDispatcher.h"

#include <httplib.h>

#include <iostream>

namespace wcserver {

using namespace VelaPlugin::Data::Json;

void ApiDispatcher::Add(const std::string& action, Handler handler) {
    handlers_[action] = std::move(handler);
}

void ApiDispatcher::Register(httplib::Server& http) {
    http.Post("/api", [this](const httplib::Request& req, httplib::Response& res) {
        std::string a = req.has_param("A") ? req.get_param_value("A") : "";
        std::string p = req.has_param("P") ? req.get_param_value("P") : "";
        res.set_content(Handle(a, p), "application/json; charset=utf-8");
    });
}

std::string ApiDispatcher::Handle(const std::string& action, const std::string& paramText) const {
    auto reply = std::make_shared<JObject>();
    auto it = handlers_.find(action);
    JObjectPtr params = JObject::OptParse(paramText, nullptr);
    if (it == handlers_.end()) {
        reply->Add("E", "Unknown action");
    } else if (!params) {
        reply->Add("E", "Bad parameters");
    } else {
        try {
            reply->Add("P", it->second(params));
        } catch (const ApiError& e) {
            reply->Add("E", e.what());
        } catch (const std::exception& e) {
            // Internal faults are logged on the service side only.
            std::cerr << "[server] " << action << " failed: " << e.what() << "\n";
            reply->Add("E", "Internal error");
        }
    }
    return reply->ToString();
}

}  // namespace wcserver
