/*
 * Fills a package offer from parsed JSON; without a Version it takes the caller's default, not
 * 10000.
 */
#include "online/update/MainPakIndex.h"

namespace VelaPlugin::Update {

MainPakIndex::MainPakIndex(const VelaPlugin::Data::Json::JObject& p, int32_t defaultVersion)
    : Version(p["Version"]->OptInt(defaultVersion)),
      URL(p["URL"]->OptString(std::string()).value_or("")),
      Info(p["Info"]->OptString(std::string()).value_or("")) {}

}  // namespace VelaPlugin::Update
