#include "engine/PlayerPrefs.h"

#include "engine/Context.h"

namespace engine {
namespace {

// Per game: the bound store, and the in-memory one that stands in while
// nothing is bound.
struct Binding {
    SettingsStore* bound = nullptr;
    SettingsStore internal;
};

}  // namespace

void PlayerPrefs::Bind(SettingsStore* store) {
    Context::Current().Get<Binding>().bound = store;
}

SettingsStore& PlayerPrefs::Store() {
    Binding& b = Context::Current().Get<Binding>();
    return b.bound != nullptr ? *b.bound : b.internal;
}

}  // namespace engine
