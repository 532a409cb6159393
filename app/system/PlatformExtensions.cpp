/*
 * Hands out the extension installed for each service, or a desktop simulation when none is
 * installed. Getters and setters meet in slot(), which keeps one shared pointer per interface for
 * the life of the program.
 */
#include "system/PlatformExtensions.h"

#include "system/Simulation/DesktopExtensions.h"

namespace {

// Each interface type gets its own static pointer, null at first. It is returned by reference so
// that the setters can assign to it.
template <class T>
std::shared_ptr<T>& slot() {
    static std::shared_ptr<T> s;
    return s;
}

}  // namespace

// The simulation is not put in the slot: while that is null, each call makes a new one, so a
// caller that needs its state must keep the pointer.
std::shared_ptr<TrackingExtension> PlatformExtensions::tracking() {
    return slot<TrackingExtension>() ? slot<TrackingExtension>() : std::make_shared<SimTracking>();
}
std::shared_ptr<PushExtension> PlatformExtensions::push() {
    return slot<PushExtension>() ? slot<PushExtension>() : std::make_shared<SimPush>();
}
std::shared_ptr<ShareExtension> PlatformExtensions::share() {
    return slot<ShareExtension>() ? slot<ShareExtension>() : std::make_shared<SimShare>();
}
std::shared_ptr<FirebaseExtension> PlatformExtensions::firebase() {
    return slot<FirebaseExtension>() ? slot<FirebaseExtension>() : std::make_shared<SimFirebase>();
}
std::shared_ptr<LocalNotificationExtension> PlatformExtensions::notifications() {
    return slot<LocalNotificationExtension>() ? slot<LocalNotificationExtension>()
                                              : std::make_shared<SimLocalNotifications>();
}
void PlatformExtensions::setTracking(std::shared_ptr<TrackingExtension> e) { slot<TrackingExtension>() = std::move(e); }
void PlatformExtensions::setPush(std::shared_ptr<PushExtension> e) { slot<PushExtension>() = std::move(e); }
void PlatformExtensions::setShare(std::shared_ptr<ShareExtension> e) { slot<ShareExtension>() = std::move(e); }
void PlatformExtensions::setFirebase(std::shared_ptr<FirebaseExtension> e) { slot<FirebaseExtension>() = std::move(e); }
void PlatformExtensions::setNotifications(std::shared_ptr<LocalNotificationExtension> e) {
    slot<LocalNotificationExtension>() = std::move(e);
}
