/*
 * Forwards attribution calls to a native extension by function name, with their arguments as a
 * JSON array. Only setup() obtains context_, and until it has found one the other forwarding
 * methods return without effect, so it must come first. dispose() drops the context, after which
 * setup() can obtain one and send the key again.
 */
#include "jp/quorvane/tenjin/TenjinExtension.h"

#include <nlohmann/json.hpp>

#include "jp/quorvane/ExtensionVersion.h"
#include "rt/core/runtime.h"
#include "rt/sys/log.h"
#include "rt/sys/native.h"

namespace {

void line(const std::string& text) { rt::consoleLine("[TenjinExtension] " + text); }

}  // namespace

TenjinExtension::TenjinExtension() {
    if (!isSupported()) line("Unsupported platform. All calls will be ignored.");
}

TenjinExtension& TenjinExtension::service() {
    // Never deleted, so references to it stay valid even while other static objects are destroyed
    // at exit.
    static TenjinExtension* instance = new TenjinExtension();  // lives for the process
    return *instance;
}

// Worked out anew on each call, and false while there is no current runtime. A negative answer in
// the constructor therefore does not stop a later setup() from succeeding.
bool TenjinExtension::isSupported() {
    rt::Runtime* runtime = rt::Runtime::current();
    if (!runtime) return false;
    const std::string& m = runtime->device().manufacturer;
    return m.find("iOS") != std::string::npos || m.find("Android") != std::string::npos;
}

std::string TenjinExtension::extensionVersion() {
    return quorvane::extensionVersion("[TenjinExtension] ", EXTENSION_ID);
}

void TenjinExtension::call(const std::string& function, const std::string& argsJson) {
    if (!context_) return;
    // parse() throws on malformed text, so argsJson must be valid JSON; the callers here pass
    // "[]".
    context_->call(function, nlohmann::json::parse(argsJson));
}

void TenjinExtension::setup(const std::string& apiKey) {
    // The SDK is set up once per context: a repeated consent answer reaches here again.
    if (context_) return;
    rt::Runtime* runtime = rt::Runtime::current();
    if (!isSupported() || !runtime) return;
    context_ = runtime->natives().find(EXTENSION_ID);
    // When the extension is not found, context_ stays null and a later setup() tries again.
    if (!context_) return;
    context_->call("QRVTenjinSetup", nlohmann::json::array({apiKey}));
}

void TenjinExtension::setAppStoreType(const std::string& t) {
    if (context_) context_->call("QRVTenjinSetAppStoreType", nlohmann::json::array({t}));
}
void TenjinExtension::debugLogs() { call("QRVTenjinDebugLogs", "[]"); }
void TenjinExtension::optIn() { call("QRVTenjinOptIn", "[]"); }
void TenjinExtension::optOut() { call("QRVTenjinOptOut", "[]"); }
bool TenjinExtension::optInOutUsingCMP() {
    if (!context_) return false;
    auto v = context_->call("QRVTenjinOptInOutUsingCMP");
    // A result that is not a boolean counts as false, the same answer as having no context.
    return v.is_boolean() && v.get<bool>();
}
void TenjinExtension::connect() { call("QRVTenjinConnect", "[]"); }
void TenjinExtension::eventWithName(const std::string& name) {
    if (context_) context_->call("QRVTenjinEventWithValue", nlohmann::json::array({name}));
}
void TenjinExtension::eventWithNameAndValue(const std::string& name, int value) {
    // The value travels as decimal text: ("level", 5) is sent as ["level", "5"].
    if (context_) context_->call("QRVTenjinEventWithNameAndValue", nlohmann::json::array({name, std::to_string(value)}));
}
void TenjinExtension::updatePostbackConversionValue(int value, const std::string& coarseValue, bool lockWindow) {
    if (context_)
        context_->call("QRVTenjinUpdatePostbackConversionValue", nlohmann::json::array({value, coarseValue, lockWindow}));
}
void TenjinExtension::dispose() {
    if (context_) context_->dispose();
    context_.reset();
}
