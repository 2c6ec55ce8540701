#pragma once
// IBuildConfig: a settings holder filled from a JSON object of build
// settings.

#include "json/JObject.h"

namespace VelaPlugin {

class IBuildConfig {
public:
    virtual ~IBuildConfig() = default;
    virtual void Set(Data::Json::JObjectPtr data) = 0;
};

}  // namespace VelaPlugin
