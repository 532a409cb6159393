#pragma once
// A runtime of its own for one test, over a fresh temporary folder that is removed
// afterwards. Storage lives in the folder; assets too unless a folder is given.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "rt/core/runtime.h"

namespace zvtest {

class TempRuntime {
public:
    struct Setup {
        std::filesystem::path assetsDir;  // empty: an empty assets folder inside the temporary folder
        // Writes fixture assets before the runtime reads them.
        std::function<void(const std::filesystem::path& assets)> prepareAssets;
    };

    TempRuntime() : TempRuntime(Setup{}) {}
    explicit TempRuntime(std::filesystem::path assetsDir) : TempRuntime(Setup{std::move(assetsDir), {}}) {}
    explicit TempRuntime(const Setup& s) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zv-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir_ = pattern;
        std::filesystem::path assets = s.assetsDir.empty() ? dir_ / "assets" : s.assetsDir;
        std::filesystem::create_directories(assets);
        if (s.prepareAssets) s.prepareAssets(assets);
        rt::RuntimeOptions o;
        o.assetsDir = assets;
        o.storageDir = dir_ / "storage";
        o.echoLog = false;
        runtime_ = std::make_unique<rt::Runtime>(o);
    }
    ~TempRuntime() {
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempRuntime(const TempRuntime&) = delete;
    TempRuntime& operator=(const TempRuntime&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // Pointer-like, as the unique_ptr the tests held before.
    rt::Runtime& operator*() const { return *runtime_; }
    rt::Runtime* operator->() const { return runtime_.get(); }
    rt::Runtime* get() const { return runtime_.get(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<rt::Runtime> runtime_;
};

}  // namespace zvtest
