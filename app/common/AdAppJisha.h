#pragma once
// The page loader of the house app wall: a web view over the wall's page area,
// judged by its title on every load; a good page stays loaded between shows.
#include <string>

#include "common/HouseAdLoader.h"

class AdAppJisha : public HouseAdLoader {
public:
    AdAppJisha(const std::string& domain, int appID, const std::string& vNo, int displayWidth, int displayHeight,
               const std::string& lang);

    // The page area, from the wall's mc_in.
    void _set(const rt::Rect& area);
    void _start();
    void _stop();
    void _chudan();
};
