#pragma once
// ClientValue: a small holder that follows the game-center server
// configuration for one number, OriginalStar (key "OriginalStar", absent
// keeps the current value). Set ignores its argument and only subscribes
// to the server configuration. ToJson and Apply are not supported and
// throw std::logic_error.

#include <cstdint>
#include <memory>
#include <string>

#include "client/config/IBuildConfig.h"
#include "json/IToJson.h"
#include "json/JObject.h"

namespace VelaPlugin {

class ClientValue : public IBuildConfig,
                    public Data::Json::IToJson,
                    public std::enable_shared_from_this<ClientValue> {
public:
    using JObjectPtr = Data::Json::JObjectPtr;

    static std::shared_ptr<ClientValue> Create();

    void Set(JObjectPtr data) override;
    void OnConfigInited(JObjectPtr config);
    JObjectPtr ToJson() const override;
    void Apply(const std::string& version, int32_t versionCode);

    int32_t OriginalStar = 20;

protected:
    ClientValue() = default;

private:
    bool subscribed_ = false;
};

}  // namespace VelaPlugin
