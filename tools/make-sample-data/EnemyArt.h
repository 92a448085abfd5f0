// The first enemies drawn from shapes: the bat, the ghost and the grave hand with
// every clip their classes play and their body, attack and hurt boxes, the poof and
// popcorn effects enemies make, the enemy sounds, their tunables, and a small room
// where two bats, a ghost and a grave hand wait.
#pragma once

#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/SampleData.h"

#include <string>
#include <vector>

namespace sample_data
{

// "SmallPoof.anim", "BigPoof.anim", "PopcornExplosion.anim" and the enemies' sounds,
// for a volume mounted for the whole run.
void appendEnemyFiles(std::vector<SampleFile>& files);
// "ANIM_Bat.vol", "ANIM_Ghost.vol" and "ANIM_GraveHand.vol": each anim and its
// collision table, mounted by the records that place them.
std::vector<SampleVolume> enemyVolumes();
// The enemies' lines of "Global.cfg".
std::string enemyConfig();
// "LHI_BATS": two bats under a ceiling, a ghost haunting the middle and a grave hand
// by the far wall.
IslandRoom enemyRoom();

} // namespace sample_data
