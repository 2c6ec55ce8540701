#pragma once
// The device's preferred languages from SDL_GetPreferredLocales ("zh-CN",
// "en"): the user's language settings on the desktop (LANGUAGE, LANG), the
// system's list on Android. Read anew on every call (the list may change
// while the app is in the background).

#include "engine/PreferredLanguages.h"

namespace platform {

class SdlLanguages : public engine::PreferredLanguages {
public:
    std::vector<std::string> Get() const override;
};

}  // namespace platform
