/*
 * Schedules reminders when the player leaves and pays out what they promised on return. OutGame
 * sends letter hints and star gifts, stores the promised amounts and records the time; InGame
 * measures the hours away, opens letters, credits the gifts that came due and cancels the
 * remaining notifications. The two halves share state through Prefs, so a promise can outlive this
 * object.
 */
#include "services/notify/NotificationController.h"

#include <array>

#include "engine/LocalNotifications.h"
#include "engine/PlayerPrefs.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/Prefs.h"
#include "services/stars/CurrencyController.h"
#include "services/utils/CUtils.h"
#include "services/utils/Toast.h"
#include "ui/lang/Texts.h"

namespace {

constexpr double kSecondsPerHour = 3600.0;

// The star gifts N = 3..7: delay and the accessor pair of the promised amount.
struct Gift {
    int hours;
    int (*get)();
    void (*set)(int);
};
// Each accessor is named twice on purpose: the field's type picks the overload, the reading one
// for `get` and the writing one for `set`.
const std::array<Gift, 5> kGifts{{
    {NotificationController::NOTI_DELAY_3, &Prefs::noti3Ruby, &Prefs::noti3Ruby},
    {NotificationController::NOTI_DELAY_4, &Prefs::noti4Ruby, &Prefs::noti4Ruby},
    {NotificationController::NOTI_DELAY_5, &Prefs::noti5Ruby, &Prefs::noti5Ruby},
    {NotificationController::NOTI_DELAY_6, &Prefs::noti6Ruby, &Prefs::noti6Ruby},
    {NotificationController::NOTI_DELAY_7, &Prefs::noti7Ruby, &Prefs::noti7Ruby},
}};

bool HasLevelProgress() {
    return CPrefs::HasKey(Prefs::KEY_LEVEL_PROGRESS);
}

}  // namespace

std::string NotificationController::LetterMessage(const std::string& letter) {
    return Texts::Format("notify.letter", {letter});
}

std::string NotificationController::RubyMessage(int amount) {
    return Texts::Format("notify.stars", {std::to_string(amount)});
}

std::string NotificationController::ReturnToast(int total) {
    return Texts::Format("notify.return_toast", {std::to_string(total)});
}

// Both the leaving time and the return time come from here, so the difference stays consistent
// when `clock` is set. The value is in seconds.
double NotificationController::Now() const {
    return clock ? clock() : CUtils::GetCurrentTime();
}

void NotificationController::ShowToast(const std::string& text) {
    if (Toast::instance) {
        Toast::instance->ShowMessage(text, kToastSeconds);
        // Must come after ShowMessage: when Update calls this, `text` refers to `pendingToast_`
        // itself, and clearing first would show an empty message.
        pendingToast_.clear();
    } else {
        pendingToast_ = text;
    }
}

// Gives 0 exactly when Update has a parked toast it can show; otherwise the base class decides.
double NotificationController::IdleTime() const {
    return !pendingToast_.empty() && Toast::instance ? 0 : Behaviour::IdleTime();
}

void NotificationController::Update() {
    if (!pendingToast_.empty() && Toast::instance) ShowToast(pendingToast_);
}

void NotificationController::OnApplicationPause(bool paused) {
    if (paused)
        OutGame();
    else
        InGame();
}

void NotificationController::Send(int hours, const std::string& title, const std::string& message) {
    engine::LocalNotifications* n = engine::LocalNotifications::Current();
    if (!n) return;
    n->Send(hours * kSecondsPerHour, title, message, {0, 0.6f, 1, 1}, "message");
}

// Finds the hidden cell ('0') that comes after `numPass` other hidden ones, in reading order. With
// {"101", "00"} three cells are hidden: 0 gives (0, 1), 1 gives (1, 0), and 2 gives nothing.
std::optional<std::pair<int, int>> NotificationController::GetUnlockLetterIndex(
    const std::vector<std::string>& progress, int numPass) {
    int hidden = 0;
    std::optional<std::pair<int, int>> candidate;
    for (size_t line = 0; line < progress.size(); ++line) {
        const std::string& cells = progress[line];
        for (size_t cell = 0; cell < cells.size(); ++cell) {
            if (cells[cell] != '0') continue;
            if (hidden == numPass) candidate = {static_cast<int>(line), static_cast<int>(cell)};
            ++hidden;
        }
    }
    // The last hidden cell is never offered, so a reminder cannot finish the level: 3 hidden minus
    // 2 passed leaves 1, which is refused.
    if (!candidate || hidden - numPass <= 1) return std::nullopt;
    return candidate;
}

std::optional<std::string> NotificationController::GetUnlockLetter(int numPass) {
    if (!answerLetter) return std::nullopt;
    auto index = GetUnlockLetterIndex(Prefs::levelProgress(), numPass);
    if (!index) return std::nullopt;
    auto [line, cell] = *index;
    return answerLetter(Prefs::unlockedWorld(), Prefs::unlockedSubWorld(), Prefs::unlockedLevel(),
                        line, cell);
}

// Passes 0 every time because each call turns its cell into '1'. A second call therefore opens the
// cell that OutGame found with 1, provided the progress has not changed in between.
void NotificationController::UnlockLetter() {
    std::vector<std::string> progress = Prefs::levelProgress();
    auto index = GetUnlockLetterIndex(progress, 0);
    if (!index) return;
    progress[index->first][index->second] = '1';
    Prefs::levelProgress(progress);
}

void NotificationController::OutGame() {
    ingame = false;
    if (HasLevelProgress()) {
        if (auto letter = GetUnlockLetter(0)) {
            Send(NOTI_DELAY_1, LetterTitle(), LetterMessage(*letter));
            // Set only when a letter was actually found, so InGame does not open one that was
            // never announced.
            Prefs::isNoti1Enabled(true);
        }
        if (auto letter = GetUnlockLetter(1)) {
            Send(NOTI_DELAY_2, LetterTitle(), LetterMessage(*letter));
            Prefs::isNoti2Enabled(true);
        }
    }
    for (const Gift& gift : kGifts) {
        int ruby = CUtils::RandomRange(kMinRuby, kMaxRuby);
        Send(gift.hours, RubyTitle(), RubyMessage(ruby));
        // Stored so that InGame credits the same random amount the message promised.
        gift.set(ruby);
    }
    CUtils::SetActionTime(kOutGameAction, Now());
}

void NotificationController::InGame() {
    // Repeated resume calls do nothing until OutGame clears the flag, so one absence is not paid
    // twice.
    if (ingame) return;
    ingame = true;
    // Without a recorded leaving time there is no absence to measure, as on a first run.
    if (!engine::PlayerPrefs::HasKey(std::string(kOutGameAction) + Prefs::KEY_ACTION_TIME_SUFFIX))
        return;
    double hours = (Now() - CUtils::GetActionTime(kOutGameAction)) / kSecondsPerHour;
    if (HasLevelProgress()) {
        if (hours > NOTI_DELAY_1 && Prefs::isNoti1Enabled()) UnlockLetter();
        if (hours > NOTI_DELAY_2 && Prefs::isNoti2Enabled()) UnlockLetter();
    }
    int total = 0;
    for (const Gift& gift : kGifts) {
        // Gifts add up: an absence longer than two of the delays pays both amounts, while one
        // exactly equal to a delay does not yet pay that gift.
        if (hours <= gift.hours) continue;
        int ruby = gift.get();
        CurrencyController::CreditBalance(ruby);
        total += ruby;
    }
    if (total > 0) ShowToast(ReturnToast(total));
    // Used up on return, whether or not a letter was opened; the next OutGame must set them again.
    Prefs::isNoti1Enabled(false);
    Prefs::isNoti2Enabled(false);
    if (engine::LocalNotifications* n = engine::LocalNotifications::Current()) n->CancelAll();
}
