#pragma once
// The game's built-in files inside a zip archive, read through libzip: the
// archive the build makes (--assets game.zip), and on Android the app's
// package, whose files sit below "assets/". The central directory is read
// once when the archive is opened; each Read inflates one entry and checks
// its size and CRC. Reads are serialised (one libzip handle).

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/AssetSource.h"

typedef struct zip zip_t;

namespace platform {

class ZipAssets : public engine::AssetSource {
public:
    // Opens `file`; null with `error` set when it is missing, unreadable or
    // not a zip archive. Only entries below `prefix` ("assets/") are seen,
    // named without it.
    static std::unique_ptr<ZipAssets> Open(const std::string& file, std::string& error,
                                           const std::string& prefix = "");
    // The same over SDL's file access (SDL_RWFromFile): on Android a path
    // names a file of the app's packaged assets (an archive stored there
    // uncompressed is read in place, entry by entry); elsewhere a file.
    static std::unique_ptr<ZipAssets> OpenWithSdl(const std::string& file, std::string& error,
                                                  const std::string& prefix = "");
    ~ZipAssets() override;
    ZipAssets(const ZipAssets&) = delete;
    ZipAssets& operator=(const ZipAssets&) = delete;

    std::optional<std::string> Read(const std::string& path) const override;
    bool Exists(const std::string& path) const override;
    std::vector<std::string> List(const std::string& folder) const override;
    const std::string& Name() const override { return name_; }

private:
    ZipAssets(zip_t* archive, std::string name) : archive_(archive), name_(std::move(name)) {}
    static std::unique_ptr<ZipAssets> Adopt(zip_t* archive, std::string name,
                                            const std::string& prefix);

    zip_t* archive_;
    std::string name_;
    std::map<std::string, uint64_t> entries_;  // file name -> entry index
    mutable std::mutex mutex_;
};

}  // namespace platform
