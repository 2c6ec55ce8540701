/*
 * Turns SDL's locale list into codes such as "pt-BR" or "en", in the same order.
 */
#include "platform/sdl/SdlLanguages.h"

#include <SDL.h>

namespace platform {

std::vector<std::string> SdlLanguages::Get() const {
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return out;
    // The list ends at an entry whose language is null.
    for (const SDL_Locale* l = list; l->language; ++l) {
        std::string code = l->language;
        if (l->country) code += std::string("-") + l->country;
        out.push_back(std::move(code));
    }
    SDL_free(list);
    return out;
}

}  // namespace platform
