#include "tools/levelgen/DifficultyCurve.h"

#include <algorithm>
#include <stdexcept>

namespace levelgen {
namespace {

// Anchors at the first level of each world (and the end of the first
// sub-world, which ramps from three to four letters on its own).
const std::vector<DifficultyCurve::Anchor> kGameCurve = {
    {0, 300, 200},    {11, 400, 400},   {84, 440, 500},   {174, 500, 600},
    {264, 530, 700},  {354, 560, 800},  {444, 600, 900},  {534, 620, 1000},
    {624, 640, 1150}, {714, 660, 1300}, {804, 675, 1450}, {893, 690, 1600},
};

// Value of the curve at `index`, in hundredths.
int Interpolate(const std::vector<DifficultyCurve::Anchor>& anchors, int index,
                int DifficultyCurve::Anchor::*field) {
    if (index <= anchors.front().index) return anchors.front().*field;
    for (size_t i = 1; i < anchors.size(); ++i) {
        const auto& a = anchors[i - 1];
        const auto& b = anchors[i];
        if (index <= b.index) {
            return a.*field + (b.*field - a.*field) * (index - a.index) / (b.index - a.index);
        }
    }
    return anchors.back().*field;
}

// Rounds each value to a whole number while carrying the rounding error to
// the next one, so runs of levels average out to the curve.
class Diffuser {
public:
    int Next(int hundredths) {
        int x = hundredths + carry_;
        int whole = (x + 50) / 100;
        carry_ = x - whole * 100;
        return whole;
    }

private:
    int carry_ = 0;
};

}  // namespace

DifficultyCurve::DifficultyCurve(int levels) : DifficultyCurve(kGameCurve, levels) {}

DifficultyCurve::DifficultyCurve(const std::vector<Anchor>& anchors, int levels) {
    if (anchors.empty()) throw std::invalid_argument("a curve needs anchors");
    Diffuser letters, answers;
    for (int i = 0; i < levels; ++i) {
        LevelTarget t;
        t.letters = std::clamp(letters.Next(Interpolate(anchors, i, &Anchor::letters)), 3, 7);
        t.answers = std::clamp(answers.Next(Interpolate(anchors, i, &Anchor::answers)),
                               MinAnswers(t.letters), MaxAnswers(t.letters));
        targets_.push_back(t);
    }
}

int DifficultyCurve::MinAnswers(int letters) {
    static constexpr int kMin[] = {0, 0, 0, 2, 3, 4, 5, 7};
    return kMin[std::clamp(letters, 0, 7)];
}

int DifficultyCurve::MaxAnswers(int letters) {
    static constexpr int kMax[] = {0, 0, 0, 3, 5, 8, 12, 16};
    return kMax[std::clamp(letters, 0, 7)];
}

}  // namespace levelgen
