#pragma once
// The play screen's palette and type, in one place. One accent colour runs
// through the chain line, found cells, the preview plate and the primary
// buttons; per-world accents can replace it later.

#include "engine/Math.h"
#include "services/stars/StarGlyph.h"

namespace Theme {

using engine::Color;

// Background: a calm vertical gradient.
constexpr Color kSkyTop = Color::Hex(0x8FD3E8);
constexpr Color kSkyBottom = Color::Hex(0x3F78B5);

constexpr Color kAccent = Color::Hex(0xF2994A);
constexpr Color kAccentDark = Color::Hex(0xD9782C);
constexpr Color kInk = Color::Hex(0x24324A);
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kShadow{0.05f, 0.1f, 0.25f, 0.22f};
constexpr Color kGold = StarGlyph::kColor;  // the stars' gold

// Board cells: pale while hidden, accent with white letters once shown.
constexpr Color kCellHidden{1, 1, 1, 0.88f};
constexpr Color kCellShown = kAccent;

// The wheel: a translucent disc with large dark letters; joined letters sit
// on accent circles and turn white.
constexpr Color kWheelDisc{1, 1, 1, 0.62f};
constexpr Color kWheelRim{1, 1, 1, 0.9f};
constexpr Color kWheelLetter = kInk;
constexpr Color kChain = kAccent;
constexpr float kChainWidth = 26;
// Radius of the circle behind a joined letter, in wheel-centre units.
constexpr float kJoinedRadius = 27;

// Preview plate colours.
constexpr Color kPreviewDefault = kAccent;
constexpr Color kPreviewAnswer = Color::Hex(0x3DBE6E);
constexpr Color kPreviewWrong = Color::Hex(0xE5534B);
constexpr Color kPreviewExist = Color::Hex(0xE6A817);

// Round buttons around the wheel.
constexpr Color kButtonFace{1, 1, 1, 0.92f};
constexpr Color kButtonInk = kInk;

constexpr const char* kFont = "Sans";
constexpr const char* kBoldFont = "Sans-Bold";

// Menu screens: cards, muted text, the locked look.
constexpr Color kCard{1, 1, 1, 0.94f};
constexpr Color kMuted = Color::Hex(0x5B6B82);
constexpr Color kLocked = Color::Hex(0x8A96A8);
constexpr Color kDone = Color::Hex(0x3DBE6E);

// One calm sky per world (a vertical gradient) and the world's name; world
// indices past the table reuse its last entry.
struct WorldLook {
    const char* name;
    Color skyTop;
    Color skyBottom;
};
constexpr WorldLook kWorlds[] = {
    {"Morning Meadow", Color::Hex(0x9AD9E9), Color::Hex(0x3F78B5)},
    {"Sunny Beach", Color::Hex(0xFFD59A), Color::Hex(0xE0785A)},
    {"Green Forest", Color::Hex(0xB4E3A8), Color::Hex(0x2F8A6A)},
    {"Lavender Hills", Color::Hex(0xD5C4F2), Color::Hex(0x6C5BB8)},
    {"Desert Dunes", Color::Hex(0xF7D9A0), Color::Hex(0xB7713A)},
    {"Ocean Deep", Color::Hex(0x8CE0E0), Color::Hex(0x1F6C8F)},
    {"Cherry Garden", Color::Hex(0xF8C6D4), Color::Hex(0xB5567A)},
    {"Autumn Valley", Color::Hex(0xF6C48B), Color::Hex(0x9A4E2E)},
    {"Snowy Peaks", Color::Hex(0xDCEAF6), Color::Hex(0x5A7FA8)},
    {"Starry Night", Color::Hex(0x8E8FD8), Color::Hex(0x23265E)},
};
constexpr int kWorldCount = static_cast<int>(sizeof kWorlds / sizeof kWorlds[0]);
constexpr const WorldLook& World(int world) {
    return kWorlds[world < 0 ? 0 : world >= kWorldCount ? kWorldCount - 1 : world];
}

}  // namespace Theme
