#pragma once

#include <memory>

namespace VelaPlugin::Data::Json {

class JObject;

// IToJson: a record that can present itself as a JSON object. JObject
// returns itself; configuration and RPC records build a fresh object.
class IToJson {
public:
    virtual ~IToJson() = default;
    virtual std::shared_ptr<JObject> ToJson() const = 0;
};

}  // namespace VelaPlugin::Data::Json
