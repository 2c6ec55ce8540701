#pragma once
// The banner of a screen: when the component starts it asks the ads module
// for the banner (placement ""), when it is destroyed it asks the module to
// hide it.
//
// The banner is requested only while AdController::IsRemovedAd() is false.
// A player who has bought anything never sees a banner again, also on the
// screens opened after the purchase and after a restart; the purchase
// itself hides the banner that is up (AdController::OnPurchaseSucceed).
// The hide at destruction is sent either way (harmless when none is up).

#include "engine/Behaviour.h"

class ShowBanner : public engine::Behaviour {
public:
    static constexpr const char* kPlacement = "";

    void Start() override;
    void OnDestroy() override;
};
