/*
 * Runs the action named in a form post and wraps its result or error as JSON text. Register sends
 * requests with and without a body to Handle, which finds the handler, parses the parameters and
 * turns exceptions into error replies. Handlers come in through Add; their map has no lock, so
 * they must be added before the server starts taking requests.
 */
#include "server/ApiDispatcher.h"

#include <httplib.h>

#include <iostream>

#include "server/BodyLimits.h"

namespace wcserver {

using namespace VelaPlugin::Data::Json;

namespace {

// Returns -1 for anything but a hex digit, since 0 is a real digit value.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string DecodeFormValue(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            // Form encoding writes a space as '+', so a real plus sign arrives as %2B, decoded
            // below as 2 * 16 + 11 = 43.
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 &&
                   HexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            // A '%' without two hex digits after it is kept as it stands: "5%" stays "5%".
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// Splits at '&' and '=' before decoding, so an encoded %26 or %3D stays inside its value. For
// example, "A=x&B&&A=y" gives A = "x" and B = "".
std::map<std::string, std::string> ApiDispatcher::ParseForm(std::string_view body) {
    std::map<std::string, std::string> fields;
    while (!body.empty()) {
        size_t amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        std::string name = DecodeFormValue(pair.substr(0, eq));
        std::string value =
            eq == std::string_view::npos ? std::string() : DecodeFormValue(pair.substr(eq + 1));
        fields.emplace(std::move(name), std::move(value));  // the first one counts
    }
    return fields;
}

void ApiDispatcher::Add(const std::string& action, Handler handler) {
    // Adding an action again replaces its earlier handler.
    handlers_[action] = std::move(handler);
}

void ApiDispatcher::Register(httplib::Server& http) {
    const char* json = "application/json; charset=utf-8";
    // Without a body: the fields can only come from the query.
    http.Post("/api", [this, json](const httplib::Request& req, httplib::Response& res) {
        std::string a = req.has_param("A") ? req.get_param_value("A") : "";
        std::string p = req.has_param("P") ? req.get_param_value("P") : "";
        res.set_content(Handle(a, p), json);
    });
    // With a body: read here, up to the route's limit, rather than by the
    // server's form parser (whose fixed limit is smaller than a backlog of
    // reports).
    http.Post("/api", [this, json](const httplib::Request& req, httplib::Response& res,
                                   const httplib::ContentReader& reader) {
        std::string body;
        bool tooLarge = false;
        reader([&](const char* data, size_t length) {
            if (body.size() + length > BodyLimits::API_LIMIT) {
                // Returning false stops the read, so the buffer never grows past the limit.
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        if (tooLarge) {
            res.status = 413;
            // Part of the body may still be unread, and on a reused connection it would be taken
            // for the next request.
            res.set_header("Connection", "close");
            return;
        }
        auto fields = ParseForm(body);
        // A field in the body wins over one of the same name in the query.
        auto field = [&](const char* name) {
            if (auto it = fields.find(name); it != fields.end()) return it->second;
            return req.has_param(name) ? req.get_param_value(name) : std::string();
        };
        res.set_content(Handle(field("A"), field("P")), json);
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
            // If the handler throws, nothing has been added yet, so the reply holds either "P" or
            // "E". ApiError must be caught first: it is a std::exception too, and the general
            // clause would replace its message.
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
