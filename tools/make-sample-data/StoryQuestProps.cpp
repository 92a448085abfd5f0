#include "tools/make-sample-data/PuzzleRooms.h"

namespace sample_data
{

void addStoryQuestProps(WorksGroup& group)
{
    (void)group;
}

std::vector<ArenaTalkLine> storyQuestTalks()
{
    return {};
}

} // namespace sample_data
