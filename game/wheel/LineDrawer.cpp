/*
 * Turns pointer samples and key calls into one chain of joined slots, currentIndexes, and draws it
 * as a smooth line. Update feeds the frame's pointer events through Press, Follow and EndPress,
 * then moves the loose end, rebuilds the control points and draws. The Key methods change the same
 * chain and leave the drawing to the next Update. isDragging is true for both ways of spelling and
 * keySpelling_ tells them apart, so a finger chain refuses keys while a new press takes over a key
 * chain. Pan supplies the slot centres and shows which slots are joined.
 */
#include "game/wheel/LineDrawer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/FocusNavigator.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Shape.h"
#include "game/board/WordRegion.h"
#include "game/puzzle/Letters.h"
#include "game/play/GameSounds.h"
#include "game/wheel/CatmullRom.h"
#include "game/wheel/Pan.h"
#include "game/wheel/TextPreview.h"
#include "services/dialogs/DialogController.h"

using engine::Vec3;

void LineDrawer::Awake() {
    instance = this;
}

void LineDrawer::OnDestroy() {
    // A newer LineDrawer may have put itself in instance already; that one must stay.
    if (instance == this) instance = nullptr;
}

int LineDrawer::GetNearestPosition(Vec3 point, const std::vector<Vec3>& list) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < list.size(); ++i) {
        float d = engine::Distance(point, list[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// With slots 0, 2, 4 joined, slot 2 takes the chain back to 0, 2, while 0 and 4 change nothing.
// Ignoring the last slot matters for Follow, which gets it again for a move that starts inside its
// circle.
void LineDrawer::Join(int slot) {
    const size_t n = currentIndexes.size();
    bool changed = false;
    if (n >= 2 && slot == currentIndexes[n - 2]) {
        currentIndexes.pop_back();
        changed = true;
    } else if (std::find(currentIndexes.begin(), currentIndexes.end(), slot) ==
               currentIndexes.end()) {
        currentIndexes.push_back(slot);
        changed = true;
    }
    if (!changed) return;
    // Each joined letter sounds a step higher than the one before.
    if (currentIndexes.size() > n)
        GameSounds::Play("Letter" + std::to_string(currentIndexes.size()), 1);
    if (textPreview) textPreview->SetIndexes(currentIndexes);
    if (Pan::instance) Pan::instance->SetJoined(currentIndexes);
}

float LineDrawer::HitRadius() const {
    float s = node()->WorldTransform().UniformScale();
    return s > 0 ? RADIUS * s : RADIUS;
}

// A single letter gets the loose end however near it is, as a line needs two points. From two
// letters on, the end is left out while it lies within the hit radius of the last centre, so no
// stub is drawn inside that letter.
void LineDrawer::BuildPoints() {
    points.clear();
    for (int s : currentIndexes)
        points.push_back(letterPositions[static_cast<size_t>(s)]);
    if (points.size() == 1) {
        points.push_back(mousePoint);
    } else if (points.size() >= 2 && engine::Distance(points.back(), mousePoint) >= HitRadius()) {
        points.push_back(mousePoint);
    }
}

std::vector<std::string> LineDrawer::SlotLetters() const {
    const std::string slots = Pan::instance ? Letters::Upper(Pan::instance->panWord)
                              : textPreview ? textPreview->word
                                            : std::string();
    return Letters::Split(slots);
}

std::vector<std::string> LineDrawer::JoinedLetters() const {
    const std::vector<std::string> letters = SlotLetters();
    std::vector<std::string> out;
    out.reserve(currentIndexes.size());
    for (int s : currentIndexes)
        if (s >= 0 && static_cast<size_t>(s) < letters.size())
            out.push_back(letters[static_cast<size_t>(s)]);
    return out;
}

void LineDrawer::EndPress(bool submit) {
    // Read before the chain is cleared below, because JoinedLetters works from currentIndexes.
    const std::vector<std::string> joined = submit ? JoinedLetters() : std::vector<std::string>{};
    isDragging = false;
    keySpelling_ = false;
    currentIndexes.clear();
    points.clear();
    positions.clear();
    if (lineRenderer) lineRenderer->points.clear();
    if (Pan::instance) Pan::instance->SetJoined({});
    if (!submit) {
        if (textPreview) textPreview->FadeOut();
        return;
    }
    // Comes last, when the chain state is already reset, because a submitted word may open a
    // dialog. A release that joined nothing hands over an empty list.
    if (WordRegion::instance) WordRegion::instance->SubmitLetters(joined);
}

std::vector<int> LineDrawer::SlotsCrossed(engine::Vec2 from, engine::Vec2 to,
                                          const std::vector<Vec3>& centres, float radius) {
    // Each circle the segment enters, with the fraction of the way at which
    // it enters (0 when the segment starts inside it).
    struct Entry {
        float t;
        int slot;
    };
    std::vector<Entry> entries;
    // In double: the products of the float coordinates are exact there, so
    // the result does not depend on whether the compiler fuses a multiply
    // and an add (it does on ARM), and a path that only grazes a circle
    // grazes it on every device.
    const engine::Vec2 d = to - from;
    const double dx = d.x, dy = d.y, r = radius;
    const double a = dx * dx + dy * dy;
    for (size_t k = 0; k < centres.size(); ++k) {
        // Solves at^2 + bt + c = 0 for the fraction t at which the segment meets the circle. From
        // (0, 0) to (10, 0) with a centre at (5, 0) and radius 2: a = 100, b = -100, c = 21, the
        // square root of disc is 40, and t = 0.3, the entry at x = 3.
        const engine::Vec2 f = from - centres[k].xy();
        const double fx = f.x, fy = f.y;
        const double c = fx * fx + fy * fy - r * r;
        if (c < 0) {
            entries.push_back({0.f, static_cast<int>(k)});
            continue;
        }
        // A pointer that did not move can only be inside a circle, which is handled above; this
        // also keeps the division by 2a from zero.
        if (a <= 0) continue;
        const double b = 2 * (fx * dx + fy * dy);
        const double disc = b * b - 4 * a * c;
        if (disc <= 0) continue;  // misses or only grazes the circle
        // The smaller root is where the circle is entered, the larger where it is left. A negative
        // t lies behind the start of the segment, one above 1 beyond its end.
        const double t = (-b - std::sqrt(disc)) / (2 * a);
        if (t >= 0 && t <= 1) entries.push_back({static_cast<float>(t), static_cast<int>(k)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& x, const Entry& y) { return x.t < y.t; });
    std::vector<int> out;
    out.reserve(entries.size());
    for (const Entry& e : entries)
        out.push_back(e.slot);
    return out;
}

void LineDrawer::Press(engine::Vec2 p) {
    if (textPreview) {
        textPreview->SetText("");
        textPreview->FadeIn();
    }
    // A fresh press never continues an older chain.
    currentIndexes.clear();
    keySpelling_ = false;
    if (Pan::instance) Pan::instance->SetJoined({});
    isDragging = true;
    lastSample_ = p;
    mousePoint = {p.x, p.y, Pan::kDepth};
    int s = GetNearestPosition(mousePoint, letterPositions);
    if (s >= 0 &&
        engine::Distance(letterPositions[static_cast<size_t>(s)], mousePoint) < HitRadius())
        Join(s);
}

void LineDrawer::Follow(engine::Vec2 p) {
    // Every letter between the previous sample and this one counts, in the
    // order the finger reached them: a fast finger moves far between two
    // samples.
    for (int s : SlotsCrossed(lastSample_, p, letterPositions, HitRadius()))
        Join(s);
    lastSample_ = p;
    mousePoint = {p.x, p.y, Pan::kDepth};
}

void LineDrawer::Update() {
    if (DialogController::instance && DialogController::instance->IsDialogShowing()) return;
    const engine::Input& in = engine().input();
    // The slots where they are drawn now (the screen may have been refitted).
    if (Pan::instance) Pan::instance->RefreshPositions();

    // Every sample of the frame, in order: a frame may hold the press, many
    // moves and the release.
    for (const engine::PointerEvent& e : in.Events()) {
        // A word submitted a moment ago may have opened a dialog.
        if (DialogController::instance && DialogController::instance->IsDialogShowing()) break;
        switch (e.phase) {
            case engine::PointerPhase::Down: Press(e.position); break;
            case engine::PointerPhase::Move:
                if (isDragging) Follow(e.position);
                break;
            case engine::PointerPhase::Up:
                if (!isDragging) break;
                // The release can lie beyond the last move, so the way to it is walked before the
                // word is handed over.
                Follow(e.position);
                EndPress(true);
                break;
        }
    }
    // Checked before the missed release: keys set isDragging with no pointer held, so that branch
    // would drop their word on the next frame.
    if (keySpelling_) {
        // The chain's loose end is the focused letter, else the last one.
        Vec3 end = currentIndexes.empty()
                       ? mousePoint
                       : letterPositions[static_cast<size_t>(currentIndexes.back())];
        if (Pan::instance)
            if (engine::Node* f =
                    engine().focus().MarkShown() ? engine().focus().Focused() : nullptr)
                for (size_t j = 0; j < Pan::instance->letterTexts.size(); ++j)
                    if (Pan::instance->letterTexts[j]->node() == f) {
                        // letterTexts is ordered by letter, not by slot, so the focused letter is
                        // mapped to the slot it belongs to now.
                        int slot = Pan::instance->SlotOf(static_cast<int>(j));
                        if (slot >= 0 && static_cast<size_t>(slot) < letterPositions.size())
                            end = letterPositions[static_cast<size_t>(slot)];
                    }
        mousePoint = end;
    } else if (isDragging && !in.PointerHeld()) {
        // The release happened while a dialog showed.
        EndPress(false);
    }
    if (isDragging) {
        if (textPreview) textPreview->SetActive(true);
        BuildPoints();
    }
    Draw();
}

void LineDrawer::Draw() {
    if (!lineRenderer) return;
    // Cleared before the early return, so a chain that has ended or has too few points leaves no
    // line behind.
    lineRenderer->points.clear();
    positions.clear();
    if (points.size() <= 1 || !isDragging) return;
    positions = CatmullRom::Smooth(points, kSmoothing);
    engine::Affine toLocal = node()->WorldTransform().Inverse();
    for (const Vec3& p : positions)
        lineRenderer->points.push_back(toLocal.Apply(p.xy()));
}

void LineDrawer::KeyStart() {
    if (keySpelling_) return;
    if (textPreview) {
        textPreview->SetText("");
        textPreview->FadeIn();
    }
    currentIndexes.clear();
    if (Pan::instance) Pan::instance->SetJoined({});
    // Update builds the chain and Draw shows it only while this is set, so keys raise it as a
    // press does.
    isDragging = true;
    keySpelling_ = true;
}

bool LineDrawer::KeyJoin(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= letterPositions.size()) return false;
    if (isDragging && !keySpelling_) return false;  // a finger is spelling
    KeyStart();
    if (!currentIndexes.empty() && currentIndexes.back() == slot) return KeySubmit();
    const size_t before = currentIndexes.size();
    Join(slot);
    if (currentIndexes.size() == before) {
        // Joined already and not the one to go back to.
        if (textPreview) textPreview->Shake();
        return false;
    }
    if (currentIndexes.empty()) EndPress(false);
    return true;
}

bool LineDrawer::KeyType(char letter) {
    if (isDragging && !keySpelling_) return false;
    const std::vector<std::string> word = SlotLetters();
    // The cast to unsigned char keeps toupper defined for negative char values. The result is one
    // byte, so only single-byte letters can match.
    const std::string up(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    KeyStart();
    // Repeated letters are used up in slot order: with L in slots 1 and 3, the first L joins 1,
    // the second joins 3, and a third shakes the preview.
    for (size_t k = 0; k < word.size() && k < letterPositions.size(); ++k) {
        if (word[k] != up) continue;
        const int slot = static_cast<int>(k);
        if (std::find(currentIndexes.begin(), currentIndexes.end(), slot) != currentIndexes.end())
            continue;
        currentIndexes.push_back(slot);
        GameSounds::Play("Letter" + std::to_string(currentIndexes.size()), 1);
        if (textPreview) textPreview->SetIndexes(currentIndexes);
        if (Pan::instance) Pan::instance->SetJoined(currentIndexes);
        return true;
    }
    if (textPreview) {
        textPreview->SetActive(true);
        textPreview->Shake();
    }
    // A chain opened just for this letter is closed again, while letters joined earlier stay.
    if (currentIndexes.empty()) EndPress(false);
    return false;
}

bool LineDrawer::KeyRemoveLast() {
    if (!keySpelling_ || currentIndexes.empty()) return false;
    currentIndexes.pop_back();
    // Taking off the only letter ends the spelling, so the next call returns false.
    if (currentIndexes.empty()) {
        EndPress(false);
        return true;
    }
    if (textPreview) textPreview->SetIndexes(currentIndexes);
    if (Pan::instance) Pan::instance->SetJoined(currentIndexes);
    return true;
}

bool LineDrawer::KeySubmit() {
    if (!keySpelling_) return false;
    EndPress(true);
    return true;
}

bool LineDrawer::KeyClear() {
    if (!keySpelling_) return false;
    EndPress(false);
    return true;
}
