#pragma once
// The star balance ("coins" in the encrypted layer, 20 when absent). Every
// credit and debit goes through here; the balance is never cached and
// every write is saved to disk at once.

#include "engine/Context.h"
#include "engine/Signal.h"

class CurrencyController {
public:
    CurrencyController() = delete;

    static constexpr int DEFAULT_CURRENCY = 20;

    // After every successful credit or debit.
    static constexpr engine::ContextValue<engine::Signal<>> onBalanceChanged{};
    // After every credit, with the amount.
    static constexpr engine::ContextValue<engine::Signal<int>> onBallanceIncreased{};

    static int GetBalance();
    static void SetBalance(int value);
    static void CreditBalance(int amount);
    // False, and nothing changed, when the balance is below `amount`.
    static bool DebitBalance(int amount);
    static int GetDefaultStar() { return DEFAULT_CURRENCY; }
};
