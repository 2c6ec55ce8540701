#pragma once
// VelaGameConfig: the game's description for the game-center service,
// implemented by the analytics module. Every member is read when it is
// used, so an implementation may change its answers over time.

#include <string>

#include "json/JObject.h"

namespace VelaPlugin {

class VelaGameConfig {
public:
    virtual ~VelaGameConfig() = default;
    virtual std::string AppID() const = 0;
    virtual std::string UDID() const = 0;
    virtual std::string PkgType() const = 0;
    virtual std::string PkgVersion() const = 0;
    virtual Data::Json::JObjectPtr DeviceInfo() const = 0;
};

}  // namespace VelaPlugin
