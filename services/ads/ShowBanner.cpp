/*
 * Ties the banner to the component's lifetime, reading the ads-removed flag once, at the start.
 */
#include "services/ads/ShowBanner.h"

#include "client/ads/AdsModule.h"
#include "services/ads/AdController.h"

void ShowBanner::Start() {
    if (AdController::IsRemovedAd()) return;
    if (VelaPlugin::AdsModule* ads = AdController::Ads()) ads->ShowBanner(kPlacement);
}

void ShowBanner::OnDestroy() {
    if (VelaPlugin::AdsModule* ads = AdController::Ads()) ads->HideBanner();
}
