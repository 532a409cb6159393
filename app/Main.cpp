/*
 * Builds the single root object, wires the shared managers together and starts the game. create()
 * makes the services that must exist first, then start() builds the rest in dependency order and
 * begins an asynchronous load of the data files. The title scene is requested only when those
 * files arrive and pass their check, in fileLoadCompletionCallback(). After that the root mostly
 * answers callbacks: whether a scene change may show an interstitial, where a back key press goes,
 * and what to log on lifecycle events.
 */
#include "Main.h"

#include <cmath>
#include <cstdlib>

#include "SoundDG.h"
#include "Tables.h"
#include "lib/BitmapDataMaster.h"
#include "lib/ButtonManager.h"
#include "lib/ConstantTag.h"
#include "lib/McInBmpDisposer.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "rt/core/assets.h"
#include "rt/core/runtime.h"
#include "src/scene/GameScene.h"
#include "src/scene/StickerScene.h"
#include "src/scene/TitleSelectScene.h"
#include "system/AdManager.h"
#include "system/ClassCatalogue.h"
#include "system/MainShori.h"
#include "system/MyClickManager.h"
#include "system/MyDB.h"
#include "system/SaveData/MySqlLite.h"
#include "system/SceneController.h"
#include "system/ServerAccess/ServerAccessEvent.h"
#include "system/ServerAccess/ServerAccessManager.h"
#include "system/TextFileManager.h"
#include "system/Utils/SysUtil.h"
#include "tessary/core/Log.h"
#include "tessary/utility/MathF.h"
#include "tessary/utility/Random.h"

Main* Main::instance_ = nullptr;

namespace {
// Host names of the maker's services are configuration.
std::string setting(const char* name) {
    // getenv() gives null for an unset name, and a std::string must not be built from null, so an
    // unset setting becomes an empty string.
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

Main::Main() : domain(setting("ZARVIK5_DOMAIN")), push_domain(setting("ZARVIK5_PUSH_DOMAIN")) {
    setName("Main");
    titleSceneClass = SceneClass::named(TitleSelectScene::CLASS_NAME);
}

Main::~Main() {
    // The listener holds a bare pointer to this root, so it must go before the root does. The weak
    // handle covers a stage that is already gone.
    if (auto target = keyTarget_.lock()) target->removeEventListener(keyDownId_);
    // The static sound entry registered this root.
    if (SoundDG::main == this) SoundDG::main = nullptr;
    // Cleared only when it points here, so that getInstance() never returns a destroyed root and
    // another registered root is left alone.
    if (instance_ == this) instance_ = nullptr;
}

void Main::registerAssetChecks(rt::AssetLibrary& assets) {
    // The same Tables::fileProblems() runs again on the loaded texts in
    // fileLoadCompletionCallback(), so both checks apply one set of rules.
    for (const std::string& name : Tables::fileNames())
        assets.checkTextFile(Tables::FOLDER + name,
                             [name](const std::string& text) { return Tables::fileProblems(name, text); });
    for (const CatalogueEntry& e : ClassCatalogue::get().entries()) assets.requireSymbol(e.symbol, e.requiredNames);
}

std::shared_ptr<Main> Main::createWithoutStartup() {
    if (instance_) return instance_->selfAs<Main>();
    // The constructor is private, so std::make_shared cannot reach it. instance_ is a bare pointer
    // and owns nothing: the caller must keep the returned pointer, or the root is destroyed and
    // instance_ goes back to null.
    std::shared_ptr<Main> m(new Main());
    instance_ = m.get();
    if (auto* rt = rt::Runtime::current()) {
        // The frame rate is cut to a whole number, so 29.97 becomes 29.
        m->fps = int(rt->stage().frameRate());
        ClassCatalogue::get().registerClips(rt->assets());
    }
    // Field initialisers: the lifecycle service and the install beacon exist before
    // the start-up body, so the service base records no link to Main for them.
    return m;
}

std::shared_ptr<Main> Main::create(uint64_t seed) {
    if (instance_) return instance_->selfAs<Main>();
    // Seeding comes before any service is built, so whatever they draw follows the seed. Zero
    // means no seeding here, and a call that finds an existing root ignores the seed.
    if (seed) Random::seed(seed);
    // The lifecycle service is built before the instance is stored.
    auto shori = std::make_shared<MainShori>();
    auto db = std::make_shared<MyDB>();
    auto m = createWithoutStartup();
    // Both services must be in place before start(), which uses mainShori near its beginning and
    // myDB near its end without a null check.
    m->mainShori = shori;
    m->myDB = db;
    m->start();
    return m;
}

Main* Main::getInstance() { return instance_; }

// The order of the steps matters. The save store is opened first because the sound switch and the
// install beacon use it. adManager is not created in this function, so it must be set by the time
// mainShori->init() returns; the lines after it use it unchecked.
void Main::start() {
    auto* rt = rt::Runtime::current();
    // The save store.
    so = MySqlLite::getLocal(appPrefix);
    // Lifecycle start-up: migration, new-user marker, version, geometry, ads, services.
    mainShori->init();
    // The back key.
    if (rt) {
        keyTarget_ = rt->stage().weak_from_this();
        keyDownId_ = rt->stage().addEventListener(rt::ev::KEY_DOWN,
                                                  [this](rt::Event& e) { keyDown(static_cast<rt::KeyboardEvent&>(e)); });
    }
    // House advertisements and the static interstitial overlay, idle and resume interstitials off.
    adManager->useJishaZengamen();
    if (rt) {
        adManager->useJishaWall(rt->assets().bitmapData("JishaHaikei"), rt->assets().bitmapData("JishaCloseBtn"),
                                rt->assets().bitmapData("JishaTitle"));
    }
    adManager->useInterAdMC([this](bool v, const std::string& k) { interAdStartCallback(v, k); },
                            [this](bool v, const std::string& k) { interAdEndCallback(v, k); });
    adManager->setHouchiOn(false);
    adManager->setChudanFukkiOn(false);
    // The app-API client.
    serverAccess = std::make_shared<ServerAccessManager>();
    serverAccess->addEventListener(ServerAccessEvent::ServerTimeUpdated,
                                   [this](rt::Event& e) { serverTimeUpdatedCallback(e); });
    // Scenes.
    sceneController = std::make_shared<SceneController>(
        this, adManager, [this](const SceneClass& a, const SceneClass& b) { return interAdCheckCallback(a, b); });
    // These two are the standing limits; the onetime_ pair near the end of this function sets 60
    // and 0.1 for the first change.
    sceneController->set_fps_ok_per(80);
    sceneController->set_fps_ok_sec(1);
    for (const CatalogueEntry* e : ClassCatalogue::get().ofKind(ClassKind::Scene))
        sceneController->registScence(SceneClass::named(e->name));
    // Input, play progress, sound, bitmaps, tables.
    myClickManager = std::make_shared<MyClickManager>();
    pro = std::make_shared<Pro>();
    soundMaster = std::make_shared<SoundMaster>();
    // Must follow the creation of soundMaster: regist() finds it through this root and returns
    // without applying the stored switch when it is null.
    SoundDG::regist();
    soundMaster->muteSet();
    soundMaster->initMasterVolume();
    bitmapDataMaster = std::make_shared<BitmapDataMaster>();
    dataTables = std::make_shared<Tables>();
    // The cache names stage and card pictures by tag, which only the tables know.
    bitmapDataMaster->stageTagOf = [this](int n) { return dataTables->getStageTag(n); };
    // The lambdas read pro and dataTables when they are called, not when they are set, so
    // replacing either manager later needs no new wiring.
    bitmapDataMaster->stickerTagOf = [this](int n) { return pro->getStickerTag(n); };
    bitmapDataMaster->maximumStageNum = [this] { return dataTables->maximumStageNum(); };
    // The data files, loaded asynchronously.
    textFileManager = std::make_shared<TextFileManager>("textfile/");
    // Both callbacks are set before load() is called, so no report of progress or completion can
    // come too early to be received.
    textFileManager->setProgressCallback([this](int total, int loaded) { fileLoadProgressCallback(total, loaded); });
    textFileManager->setCompleteCallback(
        [this](const std::vector<std::pair<std::string, std::string>>& texts) { fileLoadCompletionCallback(texts); });
    textFileManager->load({"StageData.txt", "HintData.txt", "StickerData.txt", "QuizData.txt"});
    // Button and disposal services.
    buttonManager = std::make_shared<ButtonManager>();
    mcInBmpDisposer = std::make_shared<McInBmpDisposer>();
    // Play progress's analytics and the transfer dialog's contact button reach the services.
    SysUtil::connect(*this);
    // The install beacon.
    myDB->_install(so);
    // The first change settles faster: 60 % within 0.1 s.
    sceneController->onetime_set_fps_ok_per(60);
    sceneController->onetime_set_fps_ok_sec(0.1);
    // The launch check-in, silent on failure.
    serverAccess->appLaunchApiRequest(nullptr, nullptr, false, false);
}

void Main::fileLoadProgressCallback(int total, int loaded) {
    // The cast makes the division run in double. With 3 of 4 files it gives 75; in whole numbers 3
    // / 4 would be 0 and the figure would stay at 0 until the last file.
    int percent = MathF::floor(double(loaded) / total * 100);
    Log::logInfo("Main", "ファイルロード状況: " + std::to_string(loaded) + "/" + std::to_string(total) + " (" +
                             std::to_string(percent) + "%)");
}

void Main::fileLoadCompletionCallback(const std::vector<std::pair<std::string, std::string>>& texts) {
    Log::logInfo("Main", "全てのファイルのロードが完了した。");
    Log::logInfo("Main", "texts.length=" + std::to_string(texts.size()));
    // A table is loaded whole or not at all: a file that changed since the launch check
    // stops the start-up under the data-file error screen, with no table loaded.
    bool usable = true;
    for (auto& [name, text] : texts) {
        // The loop goes on after a bad file, so each unusable file is refused and logged with its
        // first problem, not just the first such file.
        std::vector<std::string> problems = Tables::fileProblems(name, text);
        if (problems.empty()) continue;
        Log::logError("Main", Tables::FOLDER + name + ": " + problems.front());
        textFileManager->refuse(Tables::FOLDER + name);
        usable = false;
    }
    // Leaving here also skips the disposal below, so textFileManager stays in place with its
    // refusals, and the title scene is not requested.
    if (!usable) return;
    static const char* kFiles[] = {"StageData.txt", "HintData.txt", "StickerData.txt", "QuizData.txt"};
    for (auto& [name, text] : texts) {
        // A text whose name is not in the list is passed over.
        for (const char* f : kFiles)
            if (name == f) dataTables->setTextData(name, text);
    }
    // The texts must be stored and the play data created before loadStageData(). It parses each
    // table once, so a text stored later would have no effect, and it calls pro->addToPlayData()
    // on the way.
    pro->createPlayData();
    dataTables->loadStageData("fileLoadCompletionCallback");
    textFileManager->dispose();
    textFileManager = nullptr;
    sceneController->toScene(titleSceneClass);
}

// Answers true only when no exclusion applies and enough seconds have passed since the last
// interstitial. The tests run in order and the early returns leave the clear flag set; it is used
// up only once the gap is chosen at the end.
bool Main::interAdCheckCallback(const SceneClass& maeScene, const SceneClass& tugiScene) {
    Log::logInfo("Main", "************** interAdCheckCallback ***************");
    Log::logInfo("Main", "前回のシーンのクラス:" + maeScene.printed());
    Log::logInfo("Main", "次のシーンのクラス:" + tugiScene.printed());
    const SceneClass title = SceneClass::of<TitleSelectScene>();
    const SceneClass game = SceneClass::of<GameScene>();
    const SceneClass sticker = SceneClass::of<StickerScene>();
    // There is no previous scene on the first change, so the launch carries no interstitial.
    if (!maeScene) return false;
    if (!pro->checkInterConditions(ConstantTag::AD_TIMING)) return false;
    if (maeScene == title) return false;
    if (maeScene == sticker || tugiScene == sticker) return false;
    // The two checks below apply only while the last or the bonus stage is selected: going back to
    // the title with the clear flag set, and replaying the game as a reward retry, both go without
    // an interstitial.
    bool lastStages = pro->stageSelectNo == ConstantTag::LAST_STAGE || pro->stageSelectNo == ConstantTag::BONUS_STAGE;
    if (maeScene == game && tugiScene == title && lastStages && pro->isClearInter()) return false;
    if (maeScene == game && tugiScene == game && lastStages && pro->isRewardRetry) return false;
    int sec = adManager->getLastInterSec();
    Log::logInfo("Main", "前回インステ表示してからのシーンチェンジ数: " + std::to_string(adManager->getLastInterChangeCnt()));
    Log::logInfo("Main", "前回インステ表示してから経過した秒数: " + std::to_string(sec));
    // The scene-change count and the seconds since a reward video are only logged; the decision
    // rests on sec.
    Log::logInfo("Main", "前回リワード表示してから経過した秒数: " + std::to_string(adManager->getLastRewardVideoSec()));
    int gap = 120;
    // A clear halves the wait. At 90 seconds the answer is true with the flag and false without
    // it. The flag is reset even when the answer is false: a clear at 45 seconds is refused, and
    // the next change needs the full 120 unless the flag is set again.
    if (pro->isClearInter()) {
        pro->resetInterClearFlg();
        gap = 60;
    }
    return sec >= gap;
}

void Main::interAdStartCallback(bool isVideoAd, const std::string& kubun) {
    Log::logInfo("Main", std::string("interAdStartCallback() @ ") + (isVideoAd ? "動画" : "静止") +
                             "インステ開始。 区分: " + kubun);
}

void Main::interAdEndCallback(bool isVideoAd, const std::string& kubun) {
    Log::logInfo("Main", std::string("interAdEndCallback() @ ") + (isVideoAd ? "動画" : "静止") +
                             "インステ終了。 区分: " + kubun);
}

void Main::appStartCallback() { Log::logInfo("Main", "appStartCallback() @ アプリ起動。"); }
void Main::activateCallback() { Log::logInfo("Main", "activateCallback() @ アプリ復帰。"); }
void Main::deactivateCallback() { Log::logInfo("Main", "deactivateCallback() @ アプリ中断。"); }
void Main::exitCallback() { Log::logInfo("Main", "exitCallback() @ アプリ終了。"); }

void Main::rebootCallback() {
    Log::logInfo("Main", "rebootCallback() @ ゲーム再起動。");
    // The managers are tested because this callback may run on a root made by
    // createWithoutStartup(), which creates none of them.
    if (pro) pro->disableTitleEnd();
    if (adManager) {
        adManager->setHouchiOn(false);
        adManager->setChudanFukkiOn(false);
    }
}

void Main::serverTimeUpdatedCallback(rt::Event& e) {
    // An event of another type gives null here and is logged with an empty time.
    auto* se = dynamic_cast<ServerAccessEvent*>(&e);
    Log::logInfo("Main", "serverTimeUpdatedCallback() @ サーバー時刻更新: " + (se ? se->data : std::string()));
}

// One press of the back key acts on one layer: the first overlay found open is closed and the
// press ends there. Only with none of the three open does it reach the current scene. The default
// action is prevented before the key is tested, so this holds for other keys too.
void Main::keyDown(rt::KeyboardEvent& e) {
    // The platform's own back action (leaving the app) never runs.
    e.preventDefault();
    if (e.keyCode != rt::key::BACK) return;
    if (adManager->isShownJishaZengamen()) {
        adManager->closeJishaZengamen();
        return;
    }
    if (adManager->isShownInterAdMC()) {
        adManager->closeInterAdMC();
        return;
    }
    if (adManager->isShownJishaWall()) {
        adManager->closeJishaWall();
        return;
    }
    // The class picks the branch and the cast then checks the object itself, so a scene that is
    // absent or of another type ignores the key.
    SceneClass cls = sceneController->getStartClass();
    if (!cls) return;
    auto scene = sceneController->getStartScene();
    if (cls == SceneClass::of<TitleSelectScene>()) {
        if (auto s = std::dynamic_pointer_cast<TitleSelectScene>(scene)) s->keyDown();
    } else if (cls == SceneClass::of<GameScene>()) {
        if (auto s = std::dynamic_pointer_cast<GameScene>(scene)) s->virtualityKeyDown();
    } else if (cls == SceneClass::of<StickerScene>()) {
        if (auto s = std::dynamic_pointer_cast<StickerScene>(scene)) s->keyDown();
    }
}

void Main::playSE(const std::string& name) {
    // Silently does nothing before the root or its sound manager exists, so callers need no check
    // of their own.
    if (instance_ && instance_->soundMaster) instance_->soundMaster->playSE(name);
}

void Main::playBGM(const std::string& name) {
    if (instance_ && instance_->soundMaster) instance_->soundMaster->playBGM(name);
}
