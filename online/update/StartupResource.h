#pragma once
// StartupResource loads a resource that the start of the game depends on
// ("Config.json"), so that no patch can keep the game from starting. A
// downloaded copy is used only when the local patch index records it with
// a matching MD5 and the caller's `accept` takes it (it decrypts, it
// parses). Otherwise the copy is dropped: logged, deleted, and its record
// removed from the patch index (so the next update run fetches it again),
// and the packaged resource is loaded instead.

#include <functional>
#include <string>

#include "online/res/Asset.h"

namespace VelaPlugin::Update {

class StartupResource {
public:
    using Accept = std::function<bool(const Asset&)>;

    // The resource at `path` (see ResManager::Load); null when neither a
    // good downloaded copy nor a packaged one exists.
    static AssetPtr Load(const std::string& path, const Accept& accept);

private:
    static void Drop(const std::string& fileName, const std::string& why);
};

}  // namespace VelaPlugin::Update
