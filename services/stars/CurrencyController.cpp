/*
 * Holds the star balance in the preference layer. Credits and debits store the new value before
 * they signal, so a listener that reads the balance sees the new one.
 */
#include "services/stars/CurrencyController.h"

#include "engine/PlayerPrefs.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/Prefs.h"

int CurrencyController::GetBalance() {
    return CPrefs::GetInt(Prefs::KEY_COINS, DEFAULT_CURRENCY);
}

void CurrencyController::SetBalance(int value) {
    CPrefs::SetInt(Prefs::KEY_COINS, value);
    engine::PlayerPrefs::Save();
}

void CurrencyController::CreditBalance(int amount) {
    SetBalance(GetBalance() + amount);
    onBalanceChanged();
    onBallanceIncreased(amount);
}

bool CurrencyController::DebitBalance(int amount) {
    int balance = GetBalance();
    // An equal balance passes: 20 stars can pay for 20 and leave 0.
    if (balance < amount) return false;
    SetBalance(balance - amount);
    onBalanceChanged();
    return true;
}
