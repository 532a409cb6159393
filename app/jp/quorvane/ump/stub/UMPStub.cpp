/*
 * Answers consent calls from simulation settings and feeds the results into the owner's status
 * handler, as the native side would.
 */
#include "jp/quorvane/ump/stub/UMPStub.h"

#include "jp/quorvane/ump/UMP.h"
#include "system/Simulation/SimulationSettings.h"

namespace ump {

UMPStub::UMPStub(UMP& owner)
    : owner_(owner),
      status_(SimulationSettings::remembered("consent", SimulationSettings::current().consent)),
      canRequestAds_(SimulationSettings::current().canRequestAds) {}

void UMPStub::requestConsentInfoUpdate() { owner_.onStatusEventHandler("consent_info_update_success", ""); }

void UMPStub::loadConsentForm() { owner_.onStatusEventHandler("consent_form_load_success", ""); }

void UMPStub::show() {
    // Set before the event, so a listener asking for the status already gets the new one.
    status_ = SimulationSettings::current().consentAfterForm;
    SimulationSettings::remember("consent", status_);
    owner_.onStatusEventHandler("consent_form_dismissed", "");
}

void UMPStub::loadAndShowConsentFormIfRequired() { show(); }

// Leaves the status unchanged, unlike show().
void UMPStub::showPrivacyOptionsForm() { owner_.onStatusEventHandler("consent_form_dismissed", ""); }

void UMPStub::reset() {
    status_ = SimulationSettings::current().consent;
    SimulationSettings::remember("consent", status_);
}

}  // namespace ump
