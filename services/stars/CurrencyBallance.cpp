/*
 * Keeps a text in step with the star balance: it draws once on start, then redraws from the
 * controller whenever the balance signal fires.
 */
#include "services/stars/CurrencyBallance.h"

#include <string>

#include "engine/Text.h"
#include "services/stars/CurrencyController.h"

void CurrencyBallance::Start() {
    Show();
    handle_ = CurrencyController::onBalanceChanged->Add([this] { Show(); });
}

void CurrencyBallance::OnDestroy() {
    if (handle_) CurrencyController::onBalanceChanged->Remove(handle_);
    handle_ = 0;
}

void CurrencyBallance::Show() {
    if (text) text->text = std::to_string(CurrencyController::GetBalance());
}
