#pragma once
// ApiDispatcher: the game-center API endpoint "POST /api". The form field
// "A" names the action, "P" carries its parameters as a JSON object text.
// Each action is a handler registered by the service class that owns it;
// the reply body is {"P": result} on success or {"E": error text} when the
// handler refuses the call, the action is unknown or the request is
// malformed. Replies are always status 200 with a JSON object, so the
// client's transport layer only sees real transport failures.

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "json/Json.h"

namespace httplib {
class Server;
}

namespace wcserver {

// Thrown by a handler to answer with {"E": message}.
class ApiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ApiDispatcher {
public:
    using Json = VelaPlugin::Data::Json::JTokenPtr;
    using Params = VelaPlugin::Data::Json::JObjectPtr;
    using Handler = std::function<Json(const Params& p)>;

    void Add(const std::string& action, Handler handler);
    void Register(httplib::Server& http);

    // The reply body for one call (used by the route and by tests).
    std::string Handle(const std::string& action, const std::string& paramText) const;
    // The fields of a form-encoded body (the first of repeated names).
    static std::map<std::string, std::string> ParseForm(std::string_view body);

private:
    std::map<std::string, Handler> handlers_;
};

}  // namespace wcserver
