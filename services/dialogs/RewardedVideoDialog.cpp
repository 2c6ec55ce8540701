/*
 * Writes the amount into the labels. The message pattern is overwritten in place, so a later call
 * finds no {0} left.
 */
#include "services/dialogs/RewardedVideoDialog.h"

#include <string>

#include "engine/Text.h"

void RewardedVideoDialog::SetAmount(int amount) {
    std::string value = std::to_string(amount);
    if (amountText) amountText->text = value;
    if (messageText) {
        std::string& s = messageText->text;
        // Resumes after the inserted digits: with 25, "{0} stars" becomes "25 stars" and the
        // search continues at index 2.
        for (size_t at = s.find("{0}"); at != std::string::npos;
             at = s.find("{0}", at + value.size()))
            s.replace(at, 3, value);
    }
}

void RewardedVideoDialog::Claim() {
    Close();
    PlayButton();
}
