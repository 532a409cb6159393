/*
 * Wraps a drawn dialog whose parts are reached by dotted path. requiredNames() lists the paths,
 * and missingNames() looks each one up through clip() or textField(), so a part of the wrong type
 * counts as missing just like an absent one.
 */
#include "DataIkouPopMc.h"

#include <algorithm>


DataIkouPopMc::DataIkouPopMc() : rt::SymbolClip(SYMBOL, requiredNames()) {}

const std::vector<std::string>& DataIkouPopMc::requiredNames() {
    static const std::vector<std::string> names = {
        "top_in", "top_in.closeBtn", "top_in.okuruBtn", "top_in.torikomuBtn",
        "sousin_in", "sousin_in.closeBtn", "sousin_in.sendBtn", "sousin_in.ng_mc",
        "sousin2_in", "sousin2_in.send_ok_mc", "sousin2_in.send_ok_mc.savekey_txt", "sousin2_in.send_ok_mc.rand_id_txt",
        "sousin2_in.send_ok_mc.copyBtn", "sousin2_in.send_ok_mc.copyBtn2", "sousin2_in.send_ok_mc.copyMC",
        "sousin2_in.send_ok_mc.copyMC2", "sousin2_in.canBtn", "sousin2_in.contactButton", "sousin2_in.ng_mc",
        "jusin_in", "jusin_in.input_mc", "jusin_in.input_mc.savekey_txt", "jusin_in.input_mc.rand_id_txt",
        "jusin_in.input_mc.haritukeBtn", "jusin_in.input_mc.haritukeBtn2", "jusin_in.jusinBtn", "jusin_in.closeBtn",
        "jusin_in.ng_mc", "jusin_in.ng_mc2", "jusin_in.ng_mc3",
        "jusin2_in", "tushinchu", "embeddedFonts"};
    return names;
}

std::vector<std::string> DataIkouPopMc::missingNames() const {
    // The paths that must resolve to text fields; the others must be movie clips. A text path
    // added to requiredNames() has to be added here too, or it is looked up as a clip and reported
    // missing.
    static const std::vector<std::string> texts = {
        "sousin2_in.send_ok_mc.savekey_txt", "sousin2_in.send_ok_mc.rand_id_txt", "jusin_in.input_mc.savekey_txt",
        "jusin_in.input_mc.rand_id_txt", "embeddedFonts"};
    std::vector<std::string> missing;
    for (const auto& path : requiredNames()) {
        bool isText = std::find(texts.begin(), texts.end(), path) != texts.end();
        bool found = isText ? textField(path) != nullptr : clip(path) != nullptr;
        if (!found) missing.push_back(path);
    }
    return missing;
}

std::shared_ptr<rt::MovieClip> DataIkouPopMc::clip(const std::string& path) const {
    // Gives null both when the path leads nowhere and when the object there is not a movie clip,
    // so callers test one result.
    return std::dynamic_pointer_cast<rt::MovieClip>(findByPath(path));
}

std::shared_ptr<rt::TextField> DataIkouPopMc::textField(const std::string& path) const {
    return std::dynamic_pointer_cast<rt::TextField>(findByPath(path));
}
