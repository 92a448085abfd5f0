// An achievement store that records the ids unlocked, for a user who is logged on.
#pragma once

#include "game/app/Achievements.h"

#include <string>
#include <vector>

namespace app_test
{

class RecordingAchievements : public AchievementStore
{
public:
    void unlockAchievement(const char* id) override { unlocked.push_back(id); }
    bool isLoggedOn() const override { return true; }
    uint64_t userId() const override { return 1; }
    std::vector<Entry> achievements() const override { return {}; }

    std::vector<std::string> unlocked;
};

} // namespace app_test
