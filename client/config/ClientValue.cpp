/*
 * Registers one handler for the server configuration and copies a number out of each delivery. The
 * handler holds a shared pointer to the object, so Set needs an instance made by Create.
 */
#include "client/config/ClientValue.h"

#include <stdexcept>

#include "online/gamecenter/VelaGameCenter.h"

namespace VelaPlugin {

std::shared_ptr<ClientValue> ClientValue::Create() {
    return std::shared_ptr<ClientValue>(new ClientValue());
}

void ClientValue::Set(JObjectPtr /*data*/) {
    if (subscribed_) return;
    subscribed_ = true;
    auto self = shared_from_this();
    VelaGameCenter::OnConfigInited().Add(
        [self](JObjectPtr config) { self->OnConfigInited(std::move(config)); });
}

void ClientValue::OnConfigInited(JObjectPtr config) {
    // With 20 stored, {"OriginalStar": 30} gives 30, and a later null delivery leaves 30.
    if (config) OriginalStar = (*config)["OriginalStar"]->OptInt(OriginalStar);
}

ClientValue::JObjectPtr ClientValue::ToJson() const {
    throw std::logic_error("ClientValue.ToJson is not implemented");
}

void ClientValue::Apply(const std::string& /*version*/, int32_t /*versionCode*/) {
    throw std::logic_error("ClientValue.Apply is not implemented");
}

}  // namespace VelaPlugin
