/*
 * Maps an id to its enumerator's spelling through a switch without a default, so a cast value such
 * as 9 reaches to_string and yields "9".
 */
#include "client/events/EventDefine.h"

std::string EventDefineName(EventDefine evt) {
    switch (evt) {
        case EventDefine::InGame: return "InGame";
        case EventDefine::InGameWithArg: return "InGameWithArg";
        case EventDefine::OutGame: return "OutGame";
        case EventDefine::HomeStarFly: return "HomeStarFly";
        case EventDefine::PurchaseSuc: return "PurchaseSuc";
    }
    return std::to_string(static_cast<int>(evt));
}
