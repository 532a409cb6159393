#include "lib/Pro.h"

Pro::Pro() : SystemBaseClass("Pro") {}

void Pro::createPlayData() {}

bool Pro::checkInterConditions(int border) const {
    int cleared = 0;
    for (int i = 1; i <= stageMax && i < int(stageStats.size()); ++i)
        if (stageStats[size_t(i)] == 4 || stageStats[size_t(i)] == 5) ++cleared;
    return cleared >= border;
}
