#pragma once
// EventDefine: the ids of the game screens' broadcast hub (EventCenter), with
// the argument types each one carries:
//   InGame         ()                  the play screen started
//   InGameWithArg  (int world, int level)  sent just before InGame
//   OutGame        ()                  the play screen went away
//   HomeStarFly    (engine::Vec3 from) earned stars start their flight here
//   PurchaseSuc    ()                  a purchase succeeded

#include <string>

enum class EventDefine : int {
    InGame = 0,
    InGameWithArg = 1,
    OutGame = 2,
    HomeStarFly = 3,
    PurchaseSuc = 4,
};

// The enumerator's name ("InGame"); values outside the table give their number.
std::string EventDefineName(EventDefine evt);
