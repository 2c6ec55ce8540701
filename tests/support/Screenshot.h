#pragma once
// Writes what an engine shows to DIR/NAME.png through the software renderer
// and prints the path; for the screenshot programs of the tests. Header
// only: its users link the platform library themselves.

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SoftwareRenderer.h"

namespace testing_support {

inline bool Screenshot(engine::Engine& e, platform::SoftwareRenderer& r,
                       const std::filesystem::path& dir, const std::string& name) {
    e.Render(r);
    std::string path = (dir / (name + ".png")).string();
    bool ok = platform::PngWriter::Write(path, r);
    if (ok) std::printf("%s\n", path.c_str());
    return ok;
}

}  // namespace testing_support
