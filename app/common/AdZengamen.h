#pragma once
// The page loader of the house full-screen advertisement: a 480 × 400 web view of
// the maker's page, judged by its title when it has loaded.
#include <string>

#include "common/HouseAdLoader.h"

class AdZengamen : public HouseAdLoader {
public:
    AdZengamen(const std::string& domain, int appID, const std::string& vNo, int displayHeight, int displayWidth,
               const std::string& lang);

    void _set(int valueX, int valueY);
    void _start();
    void _stop();
    void _chudan();

protected:
    void onPageComplete() override;
};
