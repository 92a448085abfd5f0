/*
 * Calls each enemy class's registration hook in turn, so the entity factory can build those
 * enemies from level records by their entity type.
 */
#include "game/enemies/EnemyRegistry.h"

#include "game/enemies/ArcherLobber.h"
#include "game/enemies/ArcherRepeater.h"
#include "game/enemies/Bat.h"
#include "game/enemies/BatGal.h"
#include "game/enemies/Biterfish.h"
#include "game/enemies/BlackSoldier.h"
#include "game/enemies/BlueSoldier.h"
#include "game/enemies/Bot.h"
#include "game/enemies/Bug.h"
#include "game/enemies/Cactus.h"
#include "game/enemies/CannonSpitter.h"
#include "game/enemies/CeilingSoldier.h"
#include "game/enemies/Crab.h"
#include "game/enemies/CursedBat.h"
#include "game/enemies/Cyclops.h"
#include "game/enemies/DisarmBot.h"
#include "game/enemies/DragonHead.h"
#include "game/enemies/Druid.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/FakeGrave.h"
#include "game/enemies/FlukeWorm.h"
#include "game/enemies/FrogLips.h"
#include "game/enemies/GatlingSoldier.h"
#include "game/enemies/GearwhelpSmall.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/Golem.h"
#include "game/enemies/Grappler.h"
#include "game/enemies/GraveHand.h"
#include "game/enemies/GrenadeSoldier.h"
#include "game/enemies/HaremGuard.h"
#include "game/enemies/HaremSoldier.h"
#include "game/enemies/LobsterMan.h"
#include "game/enemies/Mermaid.h"
#include "game/enemies/MuckGal.h"
#include "game/enemies/MuckMan.h"
#include "game/enemies/MuckPile.h"
#include "game/enemies/Mumi.h"
#include "game/enemies/Naga.h"
#include "game/enemies/OctoHelmetBlue.h"
#include "game/enemies/OctoHelmetGreen.h"
#include "game/enemies/OctoTurban.h"
#include "game/enemies/Rat.h"
#include "game/enemies/Reaper.h"
#include "game/enemies/RedSoldier.h"
#include "game/enemies/Rock.h"
#include "game/enemies/Rocket.h"
#include "game/enemies/RopeSpike.h"
#include "game/enemies/ScarecrowThrow.h"
#include "game/enemies/ScarecrowVomit.h"
#include "game/enemies/ScarecrowWalk.h"
#include "game/enemies/Skeleton.h"
#include "game/enemies/SkullPlant.h"
#include "game/enemies/Slime.h"
#include "game/enemies/Slug.h"
#include "game/enemies/SnakeSpawner.h"
#include "game/enemies/SpikeTrapPiece.h"
#include "game/enemies/Swaglog.h"
#include "game/enemies/UnknownGuard.h"
#include "game/enemies/VariantSoldier.h"
#include "game/enemies/WaterDragon.h"
#include "game/enemies/WarbleFlop.h"
#include "game/enemies/WanderingSkull.h"
#include "game/enemies/WetGal.h"
#include "game/enemies/WetMan.h"
#include "game/enemies/Wolf.h"
// The hazards of the crushers' room.
#include "game/enemies/CrushableBlock.h"
#include "game/enemies/FirePlume.h"
#include "game/enemies/ZSmasher.h"
// The grove's stalkers.
#include "game/enemies/Mantis.h"
#include "game/enemies/Orc.h"
#include "game/enemies/ScorpGal.h"
#include "game/enemies/Spider.h"
// The lurkers, the plants and the zombies.
#include "game/enemies/Pincher.h"
#include "game/enemies/ToungeDropper.h"
#include "game/enemies/Vinepot.h"
#include "game/enemies/Zombie.h"

// This must run before any record of these types is spawned, or the entity factory has no creator
// to build it with.
void registerEnemyCreators()
{
    // Each registerCreator hands registerEntityCreator a lambda keyed by the class's kEntityType,
    // as FakeGrave and FirePlume show, and that lambda news the enemy from the spawn's plane,
    // position and record.
    Bat::registerCreator();
    Ghost::registerCreator();
    GraveHand::registerCreator();
    Cactus::registerCreator();
    CannonSpitter::registerCreator();
    DragonHead::registerCreator();
    Crab::registerCreator();
    CursedBat::registerCreator();
    Bot::registerCreator();
    DisarmBot::registerCreator();
    Grappler::registerCreator();
    Druid::registerCreator();
    FrogLips::registerCreator();
    ArcherLobber::registerCreator();
    ArcherRepeater::registerCreator();
    Bug::registerCreator();
    FlukeWorm::registerCreator();
    BatGal::registerCreator();
    FakeGrave::registerCreator();
    HaremGuard::registerCreator();
    Biterfish::registerCreator();
    Cyclops::registerCreator();
    Golem::registerCreator();
    Rock::registerCreator();
    Slug::registerCreator();
    ScarecrowThrow::registerCreator();
    ScarecrowVomit::registerCreator();
    ScarecrowWalk::registerCreator();
    SkullPlant::registerCreator();
    CeilingSoldier::registerCreator();
    VariantSoldier::registerCreator();
    RedSoldier::registerCreator();
    Slime::registerCreator();
    Skeleton::registerCreator();
    Rat::registerCreator();
    SnakeSpawner::registerCreator();
    RopeSpike::registerCreator();
    SpikeTrapPiece::registerCreator();
    Naga::registerCreator();
    LobsterMan::registerCreator();
    Wolf::registerCreator();
    BlackSoldier::registerCreator();
    GrenadeSoldier::registerCreator();
    BlueSoldier::registerCreator();
    GatlingSoldier::registerCreator();
    Rocket::registerCreator();
    UnknownGuard::registerCreator();
    HaremSoldier::registerCreator();
    Reaper::registerCreator();
    Swaglog::registerCreator();
    OctoHelmetBlue::registerCreator();
    OctoHelmetGreen::registerCreator();
    OctoTurban::registerCreator();
    Mermaid::registerCreator();
    WaterDragon::registerCreator();
    // Unlike the calls around it, this stores World's single factory maker rather than adding an
    // entity creator. EnemyFactory::make is then what turns a factory record into a controller.
    EnemyFactory::registerMaker();
    ZSmasher::registerCreator();
    // FirePlume's creator builds a jet whose whole rhythm comes from p0 to p4 of the spawn record
    // it is given.
    FirePlume::registerCreator();
    CrushableBlock::registerCreator();
    WarbleFlop::registerCreator();
    MuckPile::registerCreator();
    MuckGal::registerCreator();
    MuckMan::registerCreator();
    // The walkers and the water folk.
    Mumi::registerCreator();
    WanderingSkull::registerCreator();
    WetGal::registerCreator();
    WetMan::registerCreator();
    GearwhelpSmall::registerCreator();
    Mantis::registerCreator();
    ScorpGal::registerCreator();
    Spider::registerCreator();
    Orc::registerCreator();
    // The lurkers, the plants and the zombies.
    Pincher::registerCreator();
    ToungeDropper::registerCreator();
    Vinepot::registerCreator();
    ZombieSpawner::registerCreator();
}
