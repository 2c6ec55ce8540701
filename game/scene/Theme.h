#pragma once
// The play screen's palette and type, in one place. One accent colour runs
// through the chain line, found cells, the preview plate and the primary
// buttons; per-world accents can replace it later.

#include "engine/Math.h"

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
constexpr Color kGold = Color::Hex(0xFFC531);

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

}  // namespace Theme
