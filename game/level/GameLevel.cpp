/*
 * Unpacks a level's raw texts on request; each call trims or splits again, so loops should keep
 * the result.
 */
#include "game/level/GameLevel.h"

#include "game/puzzle/Letters.h"
#include "services/utils/CUtils.h"

std::string GameLevel::WheelLetters() const {
    return Letters::Trim(word);
}

std::vector<std::string> GameLevel::AnswerList() const {
    return CUtils::BuildStringListFromString(answers, '|');
}

std::vector<std::string> GameLevel::ValidWordList() const {
    return CUtils::BuildStringListFromString(validWords, '|');
}
