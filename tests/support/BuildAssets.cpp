// Linked into every test program: the asset source starts as the build's
// staged game assets (levels, keys, the packaged configuration, fonts), as
// the program reads them; a test that needs other files installs its own.

#include "engine/Resources.h"

namespace {

const bool installed = [] {
    engine::Resources::SetAssetsRoot(WC_BUILD_ASSETS);
    return true;
}();

}  // namespace
