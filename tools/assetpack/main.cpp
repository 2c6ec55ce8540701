// assetpack: writes a folder's files into a zip archive (the game's assets
// archive, game.zip), entries named by their "/"-separated paths below the
// folder, in name order, with one fixed time stamp, so the same folder
// always gives the same archive.
//   assetpack FOLDER ARCHIVE
// The archive is written beside ARCHIVE first and put in place whole.
// Exit codes: 0 done, 1 failure (named on stderr), 2 bad usage.

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: assetpack FOLDER ARCHIVE\n";
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string archive = argv[2];
    const std::string temp = archive + ".tmp";
    std::error_code ec;
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(fs::relative(it->path(), folder).generic_string());
    if (ec) {
        std::cerr << "assetpack: cannot read " << folder << ": " << ec.message() << "\n";
        return 1;
    }
    std::sort(files.begin(), files.end());

    fs::remove(temp, ec);
    int code = 0;
    zip_t* z = zip_open(temp.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!z) {
        std::cerr << "assetpack: cannot create " << temp << "\n";
        return 1;
    }
    const time_t stamp = 1704067200;  // 2024-01-01 00:00:00 UTC
    for (const std::string& name : files) {
        const std::string path = (folder / name).string();
        zip_source_t* source = zip_source_file(z, path.c_str(), 0, -1);
        zip_int64_t index = source ? zip_file_add(z, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            std::cerr << "assetpack: cannot add " << path << ": " << zip_strerror(z) << "\n";
            zip_discard(z);
            return 1;
        }
        zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), stamp, 0);
    }
    if (zip_close(z) != 0) {
        std::cerr << "assetpack: cannot write " << temp << ": " << zip_strerror(z) << "\n";
        zip_discard(z);
        return 1;
    }
    fs::rename(temp, archive, ec);
    if (ec) {
        std::cerr << "assetpack: cannot replace " << archive << ": " << ec.message() << "\n";
        return 1;
    }
    return 0;
}
