#pragma once
// A finished read of a packaged data file (or of the downloaded file that
// replaces it), in the shape of a web transfer so that callers of the
// streaming-asset loads inspect it the same way: done from the start, the
// bytes on success, an error text otherwise.

#include <string>
#include <utility>
#include <vector>

#include "engine/WebRequest.h"

namespace VelaPlugin::Update {

class LocalRead : public engine::WebRequest {
public:
    LocalRead(std::string url, std::vector<uint8_t> bytes)
        : url_(std::move(url)), bytes_(std::move(bytes)) {}
    LocalRead(std::string url, std::string error)
        : url_(std::move(url)), error_(std::move(error)) {}

    const std::string& url() const override { return url_; }
    bool isDone() const override { return true; }
    const std::string& error() const override { return error_; }
    long responseCode() const override { return error_.empty() ? 200 : 0; }
    float progress() const override { return 1.f; }
    const std::vector<uint8_t>& bytes() const override { return bytes_; }
    std::map<std::string, std::string> responseHeaders() const override { return {}; }
    void Abort() override {}

private:
    std::string url_;
    std::vector<uint8_t> bytes_;
    std::string error_;
};

}  // namespace VelaPlugin::Update
