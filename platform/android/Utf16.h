#pragma once
// UTF-8 <-> UTF-16 for texts that cross JNI. JNI's own "UTF" functions use
// modified UTF-8, which writes characters outside the BMP (emoji in a
// player's name, say) as two three-byte surrogates; the bridge converts
// through UTF-16 instead so every text arrives as real UTF-8. Ill-formed
// input becomes U+FFFD, never a dropped or invented character.

#include <string>
#include <string_view>

namespace VelaPlugin::Android {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace VelaPlugin::Android
