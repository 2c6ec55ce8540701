#pragma once
// The swipe on the wheel, run once per frame, and the chain line it draws.
// Every pointer sample of the frame is followed in order, and between two
// samples the straight way is walked, so a fast finger loses no letter.
// A press joins the slot under the finger; dragging joins every slot passed
// over (each once), dragging back onto the second-to-last joined slot
// un-joins the last one, and the release hands the joined slots' letters,
// in joining order, to the board (WordRegion::SubmitLetters). Nothing
// happens while a dialog is showing. A press whose release was missed
// while a dialog showed is dropped, unsubmitted, once the dialog is gone.
//
// Keys spell the same way (the play screen's KeySpeller drives them): OK on
// a focused wheel letter joins it, OK on the second-to-last joined letter
// un-joins the last one as dragging back does, and OK on the last joined
// letter submits; a typed letter joins the first free slot showing it;
// Backspace (or a remote's Back) un-joins the last letter, Enter submits,
// Escape drops the word. While keys spell, the chain runs from the joined
// letters to the focused letter, where a finger would be.

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/Math.h"
#include "game/level/Const.h"

namespace engine {
class Shape;
}

class TextPreview;

class LineDrawer : public engine::Behaviour {
public:
    static constexpr int kSmoothing = 8;

    static constexpr engine::InstancePtr<LineDrawer> instance{};

    std::vector<engine::Vec3> letterPositions;  // slot centres, world
    std::vector<int> currentIndexes;            // joined slots in order
    std::vector<engine::Vec3> points;           // chain control points
    std::vector<engine::Vec3> positions;        // smoothed chain, drawn
    TextPreview* textPreview = nullptr;
    engine::Shape* lineRenderer = nullptr;  // the chain polyline
    engine::Vec3 mousePoint;
    bool isDragging = false;
    // Hit radius around a slot centre in reference units; on a scaled
    // screen it is applied at the chain's scale (HitRadius).
    float RADIUS = 0.35f * Const::WORLD_UNIT;
    // RADIUS in world units: scaled like the chain's node.
    float HitRadius() const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Index of the position nearest to `point` (the lower index on a tie),
    // -1 for an empty list.
    static int GetNearestPosition(engine::Vec3 point, const std::vector<engine::Vec3>& list);
    void BuildPoints();
    // The slots whose hit circles (of `radius` around `centres`) the segment
    // from `from` to `to` enters, in the order it enters them; a circle the
    // segment starts in comes first.
    static std::vector<int> SlotsCrossed(engine::Vec2 from, engine::Vec2 to,
                                         const std::vector<engine::Vec3>& centres, float radius);

    // Spelling by keys; each answers whether it did anything.
    bool KeySpelling() const { return keySpelling_; }
    bool KeyJoin(int slot);
    // The first slot not yet joined that shows `letter` (upper or lower
    // case); false (and a shake of the preview) when there is none.
    bool KeyType(char letter);
    bool KeyRemoveLast();
    bool KeySubmit();
    bool KeyClear();

private:
    void Press(engine::Vec2 p);
    void Follow(engine::Vec2 p);
    void Join(int slot);
    void EndPress(bool submit);
    void Draw();

    void KeyStart();
    // The wheel's letters in slot order, upper case.
    std::vector<std::string> SlotLetters() const;
    // The letters of the joined slots, in joining order.
    std::vector<std::string> JoinedLetters() const;

    engine::Vec2 lastSample_;  // the pointer's previous sample during a press
    bool keySpelling_ = false;
};
