#include "engine/PlayerPrefs.h"

namespace engine {
namespace {

SettingsStore* gBound = nullptr;

SettingsStore& Internal() {
    static SettingsStore store;
    return store;
}

}  // namespace

void PlayerPrefs::Bind(SettingsStore* store) {
    gBound = store;
}

SettingsStore& PlayerPrefs::Store() {
    return gBound != nullptr ? *gBound : Internal();
}

}  // namespace engine
