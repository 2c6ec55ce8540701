#pragma once
// The device's preferred languages, most preferred first, as the platform
// reports them: "zh-CN", "en_US", "fr" (a language code with an optional
// region). Game code reads them here and never the platform library; the
// app installs the platform's source, and while none is installed (tests,
// tools) the list is empty. Main thread only.

#include <string>
#include <vector>

namespace engine {

class PreferredLanguages {
public:
    virtual ~PreferredLanguages() = default;
    virtual std::vector<std::string> Get() const = 0;

    // `source` is not owned and must outlive the installation; null removes it.
    static void Install(const PreferredLanguages* source) { current_ = source; }
    static std::vector<std::string> Current() {
        return current_ ? current_->Get() : std::vector<std::string>{};
    }

private:
    static inline const PreferredLanguages* current_ = nullptr;
};

}  // namespace engine
