/*
 * Drives the save-transfer dialog by showing one child screen at a time inside a single container
 * and sending requests to the save store. Taps lead to onSend, onCancel or onReceive, which mark
 * the dialog busy and start a request; its reply comes back through sendEnded, cancelEnded or
 * receiveEnded, which pick the next screen or show a failure mark. The stored "dataikou" value
 * links openings: 1 means codes are waiting, so openIn goes straight to them. Callbacks hold the
 * dialog weakly, so a reply after its release does nothing. Main and its store must exist before
 * show() is called.
 */
#include "system/DataIkouPop.h"

#include <cmath>

#include "Main.h"
#include "rt/core/runtime.h"
#include "system/MyClickManager.h"
#include "system/SaveData/BaseSaveStore.h"
#include "tessary/core/Log.h"
#include "tessary/utility/Str.h"

namespace {

constexpr const char* kLogName = "DataIkouPop";
// The screens hideAll() switches off. A screen left out of this list would stay visible beneath
// the next one. The "tushinchu" indicator is absent because setBusy() controls it.
const char* const kScreens[] = {"top_in", "sousin_in", "sousin2_in", "jusin_in", "jusin2_in"};

// Dotted paths are resolved from the container: screen, then group, then text field. The kCode
// fields display issued codes; the kInput fields are the ones build() makes editable.
constexpr const char* kCodeKey = "sousin2_in.send_ok_mc.savekey_txt";
constexpr const char* kCodeCheck = "sousin2_in.send_ok_mc.rand_id_txt";
constexpr const char* kInputKey = "jusin_in.input_mc.savekey_txt";
constexpr const char* kInputCheck = "jusin_in.input_mc.rand_id_txt";

BaseSaveStore& store() { return *Main::getInstance()->so; }

rt::Platform* platform() {
    rt::Runtime* r = rt::Runtime::current();
    return r ? &r->platform() : nullptr;
}

}  // namespace

DataIkouPop::DataIkouPop() : BaseClipClass(kLogName) {}

DataIkouPop::~DataIkouPop() = default;

// A function-local static, so the slot exists from its first use whatever the order in which other
// statics are initialised.
std::shared_ptr<DataIkouPop>& DataIkouPop::single() {
    static std::shared_ptr<DataIkouPop> s;
    return s;
}

std::function<void()>& DataIkouPop::contactOpener() {
    static std::function<void()> f;
    return f;
}

void DataIkouPop::setContactOpener(std::function<void()> opener) { contactOpener() = std::move(opener); }

DataIkouPop* DataIkouPop::instance() { return single().get(); }

bool DataIkouPop::isShown() { return single() && single()->shown_; }

void DataIkouPop::releaseInstance() {
    if (!single()) return;
    close();
    single()->dispose();
}

// The test keeps an instance that no longer occupies the slot from clearing its successor. Moving
// the pointer out empties the slot first, and the object can then be destroyed only when keep goes
// out of scope.
void DataIkouPop::dispose() {
    if (single().get() != this) return;
    // The last owner may be this slot: nothing of the object is touched after the reset.
    auto keep = std::move(single());
}

// ---- show and close ---------------------------------------------------------------

void DataIkouPop::show() {
    Main* root = Main::getInstance();
    // A reference to the slot itself, so the reset and the assignment below change the shared
    // instance. An expired root_ locks to null, which also differs from the current root.
    auto& s = single();
    // A dialog of an earlier root object (a relaunch in one process) is forgotten.
    if (s && s->root_.lock().get() != root) s.reset();
    if (!s) {
        auto made = std::make_shared<DataIkouPop>();
        made->root_ = root->selfAs<Main>();
        // The slot is filled only after a successful build, so a failure leaves it empty and the
        // next show() tries again.
        if (!made->build()) return;
        s = made;
    }
    s->openIn(*root);
}

void DataIkouPop::close() {
    auto& s = single();
    if (s && s->shown_) s->closeNow();
}

bool DataIkouPop::build() {
    mc_ = std::make_shared<DataIkouPopMc>();
    // Checked first because the lines below use children without testing them for null.
    auto missing = mc_->missingNames();
    if (!missing.empty()) {
        logError("the drawn container lacks " + missing.front());
        mc_ = nullptr;
        return false;
    }
    mc_->textField("embeddedFonts")->setVisible(false);
    Main* m = Main::getInstance();
    mc_->clip("tushinchu")->setPosition(m->displayWidth / 2.0, m->displayHeight / 2.0);
    for (const char* path : {kInputKey, kInputCheck}) {
        auto tf = mc_->textField(path);
        tf->setType(rt::TextField::Type::Input);
        tf->setSelectable(true);
    }
    return true;
}

void DataIkouPop::openIn(Main& root) {
    // A container that still has a parent is already open and keeps its handlers; it is taken out
    // and added again to come out on top. Otherwise closeNow() dropped the handlers, or there were
    // none yet, so they are registered. Doing both would register them twice.
    if (mc_->parent()) mc_->parent()->removeChild(mc_.get());
    else registerTaps();
    shown_ = true;
    root.addChild(mc_);

    BaseSaveStore& so = store();
    // Must come before hideAll(), which would hide the import-done screen too.
    if (so.torikomiSaikidou) return;  // the import-done screen stays as it is

    hideAll();
    if (so.get("dataikou").toInt() == 1) {
        setFieldText(kCodeKey, so.get("savekey").toText());
        setFieldText(kCodeCheck, so.get("rand_id").toText());
        setChildShown("sousin2_in.canBtn", true);
        setChildShown("sousin2_in.ng_mc", false);
        showScreen("sousin2_in");
        return;
    }
    showScreen("top_in");
}

void DataIkouPop::closeNow() {
    if (auto* p = mc_->parent()) p->removeChild(mc_.get());
    shown_ = false;
    Main::getInstance()->myClickManager->removeEventListenerAll(mc_.get());
}

void DataIkouPop::registerTaps() {
    Main* m = Main::getInstance();
    std::weak_ptr<DataIkouPop> weak = selfAs<DataIkouPop>();
    // Taps wait while a send, cancel or receive runs: its indicator covers the dialog.
    auto on = [&](const std::string& path, void (DataIkouPop::*action)()) {
        m->myClickManager->addEventListener(mc_->clip(path), [weak, action](rt::MouseEvent&) {
            auto self = weak.lock();
            if (self && !self->busy_) (self.get()->*action)();
        });
    };
    on("top_in.closeBtn", &DataIkouPop::closeNow);
    on("sousin_in.closeBtn", &DataIkouPop::closeNow);
    on("jusin_in.closeBtn", &DataIkouPop::closeNow);
    on("top_in.okuruBtn", &DataIkouPop::onOkuru);
    on("top_in.torikomuBtn", &DataIkouPop::onTorikomu);
    on("sousin_in.sendBtn", &DataIkouPop::onSend);
    m->myClickManager->addEventListener(mc_->clip("sousin2_in.send_ok_mc.copyBtn"), [weak](rt::MouseEvent&) {
        if (auto self = weak.lock(); self && !self->busy_) self->onCopy("savekey", "sousin2_in.send_ok_mc.copyMC");
    });
    m->myClickManager->addEventListener(mc_->clip("sousin2_in.send_ok_mc.copyBtn2"), [weak](rt::MouseEvent&) {
        if (auto self = weak.lock(); self && !self->busy_) self->onCopy("rand_id", "sousin2_in.send_ok_mc.copyMC2");
    });
    m->myClickManager->addEventListener(mc_->clip("sousin2_in.contactButton"), [weak](rt::MouseEvent&) {
        auto self = weak.lock();
        if (!self || self->busy_) return;
        if (contactOpener()) contactOpener()();
        else self->logWarning("no contact page to open");
    });
    on("sousin2_in.canBtn", &DataIkouPop::onCancel);
    m->myClickManager->addEventListener(mc_->clip("jusin_in.input_mc.haritukeBtn"), [weak](rt::MouseEvent&) {
        if (auto self = weak.lock(); self && !self->busy_) self->onPaste(kInputKey);
    });
    m->myClickManager->addEventListener(mc_->clip("jusin_in.input_mc.haritukeBtn2"), [weak](rt::MouseEvent&) {
        if (auto self = weak.lock(); self && !self->busy_) self->onPaste(kInputCheck);
    });
    on("jusin_in.jusinBtn", &DataIkouPop::onReceive);
}

// ---- screens ----------------------------------------------------------------------

void DataIkouPop::hideAll() {
    for (const char* s : kScreens) setChildShown(s, false);
    setBusy(false);
}

void DataIkouPop::showScreen(const std::string& name) {
    auto screen = mc_->clip(name);
    Main* m = Main::getInstance();
    // Centres the screen on whole pixels, dropping the fraction towards zero: on a display 640
    // wide, a screen 501 wide gets 320 - 250.5 = 69.5, so x is 69.
    screen->setX(std::trunc(m->displayWidth / 2.0 - screen->width() / 2.0));
    screen->setY(std::trunc(m->displayHeight / 2.0 - screen->height() / 2.0));
    screen->setVisible(true);
}

void DataIkouPop::setChildShown(const std::string& path, bool on) {
    if (auto obj = mc_->findByPath(path)) obj->setVisible(on);
}

void DataIkouPop::setFieldText(const std::string& path, const std::string& text) {
    if (auto tf = mc_->textField(path)) tf->setText(text);
}

std::string DataIkouPop::fieldText(const std::string& path) const {
    auto tf = mc_->textField(path);
    return tf ? tf->text() : std::string();
}

void DataIkouPop::setBusy(bool on) {
    busy_ = on;
    setChildShown("tushinchu", on);
}

// ---- taps -------------------------------------------------------------------------

void DataIkouPop::onOkuru() {
    hideAll();
    setChildShown("sousin_in.sendBtn", true);
    setChildShown("sousin_in.ng_mc", false);
    showScreen("sousin_in");
}

void DataIkouPop::onTorikomu() {
    hideAll();
    for (const char* mark : {"jusin_in.ng_mc", "jusin_in.ng_mc2", "jusin_in.ng_mc3"}) setChildShown(mark, false);
    setFieldText(kInputKey, "");
    setFieldText(kInputCheck, "");
    showScreen("jusin_in");
}

void DataIkouPop::onSend() {
    BaseSaveStore& so = store();
    setBusy(true);
    setChildShown("sousin_in.ng_mc", false);
    logInfo("データ送信します");
    // The old codes are cleared and flushed before the request starts, so if it fails or the
    // program ends midway, the next opening shows the first screen and not outdated codes.
    so.data["dataikou"] = SaveValue(0);
    so.data["savekey"] = SaveValue(std::string());
    so.data["rand_id"] = SaveValue(std::string());
    so.flush();
    std::weak_ptr<DataIkouPop> weak = selfAs<DataIkouPop>();
    so.sendSaveData([weak](int ok, const std::string& savekey, const std::string& rand_id) {
        if (auto self = weak.lock()) self->sendEnded(ok, savekey, rand_id);
    });
}

// On failure the send screen is still visible, since setBusy() does not hide it, and the user can
// try again. On success this fills only the text fields and sets the flag; onCopy(), onCancel()
// and a later openIn() read the codes from the store, so they depend on them being there as well.
void DataIkouPop::sendEnded(int ok, const std::string& savekey, const std::string& rand_id) {
    logInfo("データ送信結果 ok_flg=" + std::to_string(ok));
    if (ok != 1) {
        setBusy(false);
        setChildShown("sousin_in.ng_mc", true);
        return;
    }
    hideAll();
    setFieldText(kCodeKey, savekey);
    setFieldText(kCodeCheck, rand_id);
    setChildShown("sousin2_in.canBtn", true);
    setChildShown("sousin2_in.ng_mc", false);
    showScreen("sousin2_in");
    store().data["dataikou"] = SaveValue(1);
    store().flush();
}

void DataIkouPop::onCopy(const char* key, const char* notice) {
    rt::Platform* p = platform();
    // Returns before the notice plays, so no copy is announced when there is no platform to take
    // the text.
    if (!p) return;
    p->setClipboardText(store().get(key).toText());
    if (auto mc = mc_->clip(notice)) mc->gotoAndPlay(2);
}

void DataIkouPop::onCancel() {
    BaseSaveStore& so = store();
    setBusy(true);
    std::weak_ptr<DataIkouPop> weak = selfAs<DataIkouPop>();
    so.sendSaveCan(so.get("savekey").toText(), so.get("rand_id").toText(), [weak](int ok) {
        if (auto self = weak.lock()) self->cancelEnded(ok);
    });
}

// A failed cancel leaves the flag and codes in the store, so the codes screen stays usable and
// cancelling can be repeated.
void DataIkouPop::cancelEnded(int ok) {
    if (ok != 1) {
        setBusy(false);
        setChildShown("sousin2_in.ng_mc", true);
        return;
    }
    logInfo("データ送信キャンセル");
    store().data["dataikou"] = SaveValue(0);
    store().data["savekey"] = SaveValue(std::string());
    store().flush();
    hideAll();
    setChildShown("sousin_in.ng_mc", false);
    showScreen("sousin_in");
}

// Replaces the whole field, and empties it when there is no platform.
void DataIkouPop::onPaste(const char* field) {
    rt::Platform* p = platform();
    setFieldText(field, p ? p->clipboardText() : std::string());
}

void DataIkouPop::onReceive() {
    setChildShown("jusin_in.ng_mc2", false);
    setChildShown("jusin_in.ng_mc3", false);
    std::string savekey = fieldText(kInputKey), rand_id = fieldText(kInputCheck);
    bool bad = false;
    // The assignment inside the call both shows the mark and records the failure. Both fields are
    // tested before returning, so both marks can appear at once.
    if (savekey.empty()) setChildShown("jusin_in.ng_mc2", bad = true);
    if (rand_id.empty()) setChildShown("jusin_in.ng_mc3", bad = true);
    if (bad) return;
    // Lengths are measured after trimming: a key of 8 characters pasted with a space at each end
    // is 10 long but passes, while a check code of spaces alone passes the empty test and fails
    // here with length 0. The fields keep the text as typed; only the request gets the trimmed
    // values.
    savekey = Str::trim(savekey);
    rand_id = Str::trim(rand_id);
    if (Str::length(savekey) != 8) setChildShown("jusin_in.ng_mc2", bad = true);
    if (Str::length(rand_id) != 4) setChildShown("jusin_in.ng_mc3", bad = true);
    if (bad) return;

    setChildShown("jusin_in.ng_mc", false);
    setBusy(true);
    std::weak_ptr<DataIkouPop> weak = selfAs<DataIkouPop>();
    store().getSaveData(savekey, rand_id, [weak](int ok) {
        if (auto self = weak.lock()) self->receiveEnded(ok);
    });
}

// Busy ends on either result. After a failure the input screen and both typed codes remain for
// another attempt.
void DataIkouPop::receiveEnded(int ok) {
    setBusy(false);
    if (ok != 1) {
        setChildShown("jusin_in.ng_mc", true);
        return;
    }
    hideAll();
    showScreen("jusin2_in");
}
