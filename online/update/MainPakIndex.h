#pragma once
// The service's offer of a new whole package: its build, where to get it
// and the announcement.

#include <cstdint>
#include <string>

#include "json/JObject.h"

namespace VelaPlugin::Update {

class MainPakIndex {
public:
    static constexpr const char* DEFAULT_INFO = "默认整包更新公告";
    static constexpr const char* DEFAULT_URL = "http://127.0.0.1/MainPak";

    MainPakIndex() = default;
    // From the "P" member of a check reply; absent texts read as empty.
    MainPakIndex(const VelaPlugin::Data::Json::JObject& p, int32_t defaultVersion);

    int32_t Version = 10000;
    std::string URL = DEFAULT_URL;
    std::string Info = DEFAULT_INFO;
};

}  // namespace VelaPlugin::Update
