#pragma once
// The save-transfer dialog: send the save for two codes, show and copy them, cancel
// them, or type (or paste) two codes to receive a save. One instance, made at the
// first show(). Its container goes on top of the root object while shown.
//
// The scene controller calls show() at the end of every scene change while codes are
// pending or an import awaits a restart, and close() otherwise.
#include <functional>
#include <memory>
#include <string>

#include "DataIkouPopMc.h"
#include "tessary/core/BaseClipClass.h"
#include "tessary/core/IFDisposable.h"

class Main;

class DataIkouPop : public BaseClipClass, public IFDisposable {
public:
    DataIkouPop();
    ~DataIkouPop() override;

    // Opens the dialog in the state that fits: the import-done screen as it stands
    // while an import awaits a restart, the codes screen while codes are pending,
    // else the first screen.
    static void show();
    // Closes it when shown, dropping its tap handlers.
    static void close();
    static bool isShown();

    // The one instance, or null before the first show().
    static DataIkouPop* instance();
    // Closes the dialog and forgets the instance: the end of a run, for tests and
    // tools that launch again in one process.
    static void releaseInstance();
    // What the contact button calls (the maker's contact page).
    static void setContactOpener(std::function<void()> opener);

    // Forgets the single instance.
    void dispose() override;

    const std::shared_ptr<DataIkouPopMc>& container() const { return mc_; }
    // A send, cancel or receive is running (its indicator is up).
    bool isBusy() const { return busy_; }

private:
    static std::shared_ptr<DataIkouPop>& single();
    static std::function<void()>& contactOpener();

    bool build();
    void openIn(Main& root);
    void closeNow();
    void registerTaps();
    void hideAll();
    void showScreen(const std::string& name);
    void setChildShown(const std::string& path, bool on);
    void setFieldText(const std::string& path, const std::string& text);
    std::string fieldText(const std::string& path) const;
    void setBusy(bool on);

    void onOkuru();
    void onTorikomu();
    void onSend();
    void sendEnded(int ok, const std::string& savekey, const std::string& rand_id);
    void onCopy(const char* key, const char* notice);
    void onCancel();
    void cancelEnded(int ok);
    void onPaste(const char* field);
    void onReceive();
    void receiveEnded(int ok);

    std::weak_ptr<Main> root_;
    std::shared_ptr<DataIkouPopMc> mc_;
    bool shown_ = false;
    bool busy_ = false;
};
