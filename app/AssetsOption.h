#pragma once
// The game's assets named by --assets: a folder, a zip archive made by
// the build (game.zip), or "package:" and an archive read through SDL's
// file access (on Android, the game.zip packed into the app). Opening checks that it is a game's assets: the
// files every start reads (the packaged configuration, the key records,
// the first level, the Latin font) must be there and readable, so a wrong
// path or a damaged archive is a clear error instead of a game with
// nothing in it.

#include <memory>
#include <string>

#include "engine/AssetSource.h"

namespace app {

class AssetsOption {
public:
    AssetsOption() = delete;

    // The prefix of an archive read through SDL ("package:game.zip").
    static const char* const PACKAGED;
    // Files a game's assets always hold.
    static const char* const REQUIRED[];

    // The source, or null with `error` saying what is wrong with `path`.
    static std::shared_ptr<const engine::AssetSource> Open(const std::string& path,
                                                           std::string& error);
};

}  // namespace app
