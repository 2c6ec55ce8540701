#pragma once
// How hard each level is, by its place in play order: the number of wheel
// letters and the number of answers both follow a piecewise-linear curve
// through a few anchor levels. Fractional values are spread over neighbouring
// levels by error diffusion, so a curve value of 4.4 letters gives four-letter
// and five-letter wheels in a 3:2 mix, and the mix shifts smoothly. Integer
// arithmetic keeps the result identical on every machine.

#include <vector>

namespace levelgen {

struct LevelTarget {
    int letters = 0;
    int answers = 0;
};

class DifficultyCurve {
public:
    struct Anchor {
        int index;    // level in play order
        int letters;  // in hundredths
        int answers;  // in hundredths
    };

    // The game's curve, for `levels` levels.
    explicit DifficultyCurve(int levels);
    DifficultyCurve(const std::vector<Anchor>& anchors, int levels);

    const LevelTarget& At(int index) const { return targets_.at(index); }
    int Size() const { return static_cast<int>(targets_.size()); }

    // The fewest and most answers a wheel of this many letters is given.
    static int MinAnswers(int letters);
    static int MaxAnswers(int letters);

private:
    std::vector<LevelTarget> targets_;
};

}  // namespace levelgen
