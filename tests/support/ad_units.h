#pragma once
// Starts the mediation adapter of a facade on the desktop simulation, as a get_max
// reply and the opt-in chain's completion do, so that the banner, the rectangle and
// the interstitial are ready at once (the rewarded video loads over 5 s of frames).
#include <string>

#include "system/Ad/AppLovinMax.h"
#include "system/AdManager.h"

namespace zvtest {

inline constexpr const char* kAllUnits = "max_in_and=IS-1&max_re_and=RV-1&max_ban_and=BN-1&max_rec_and=MR-1";

inline void startAds(AdManager& ad, const std::string& reply = kAllUnits) {
    ad.maxAd->apiSuccessHandler(reply);
    ad.setup(std::string(), true);
}

}  // namespace zvtest
