#include "tools/datakit/NpcScriptWriter.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/VillageRooms.h"

#include <string>

namespace sample_data
{
namespace
{

// The story flag NPC 242 sets once it has given its gems.
constexpr uint8_t kGemsGivenFlag = 155;
constexpr uint8_t kGems = 100;

// The villagers' anim of the folk room, a prompt over their heads, facing her.
datakit::NpcScriptExtra chatExtra()
{
    datakit::NpcScriptExtra extra;
    extra.animFile = "Folk.anim";
    extra.promptY = kVillagerPromptY;
    extra.showPrompt = 1;
    extra.facesHeroine = 1;
    // Her position stands a tile above her feet: the box reaches a tile and a half up.
    extra.talkHalfHeight = 24;
    return extra;
}

Bytes script(std::vector<datakit::NpcScriptRoutine> routines)
{
    datakit::NpcScriptFile file;
    file.routines = std::move(routines);
    file.extra = chatExtra();
    return datakit::writeNpcScript(file);
}

// NPC 242: once flag 155 is set, a talk that ends by sending her to the island select;
// before, a talk that gives 100 gems and sets the flag.
Bytes gemsScript()
{
    datakit::NpcScriptRoutine select;
    select.triggers = {{0, kGemsGivenFlag}};
    select.steps = {villageStep(5, 0, "chatSelect"), villageStep(24, 0, "ISLAND_SELECT")};
    datakit::NpcScriptRoutine gems;
    gems.steps = {villageStep(5, 0, "chatGems"), villageStep(55, kGems), villageStep(0, kGemsGivenFlag)};
    return script({select, gems});
}

// NPC 243: wanders 4 tiles about where it stands, turning at the drop.
Bytes wanderScript()
{
    datakit::NpcScriptRoutine wander;
    datakit::NpcScriptStep step = villageStep(22);
    step.a = 4;
    wander.steps = {step};
    wander.loops = true;
    datakit::NpcScriptFile file;
    file.routines = {wander};
    file.extra = chatExtra();
    file.extra.facesHeroine = 0;
    file.extra.showPrompt = 0;
    return datakit::writeNpcScript(file);
}

// NPC 246: the step 7 before its talk makes it start by itself once she is within the
// radius of its placement (p1).
Bytes helloScript()
{
    datakit::NpcScriptRoutine hello;
    hello.steps = {villageStep(7), villageStep(5, 0, "chatHello")};
    return script({hello});
}

// The plain room with the floor a tile lower over its last eight tiles.
std::vector<std::string> chatMap()
{
    std::vector<std::string> map = plainFoeMap();
    std::string& ledge = map[map.size() - 2];
    for (size_t x = 25; x < ledge.size() - 1; ++x)
        ledge[x] = '.';
    return map;
}

datakit::LevelObject placedVillager(uint8_t npcId, float x, uint8_t radius = 0)
{
    datakit::LevelObject object = placedObject("GENERIC_NPC_OBJ", x, 3.0f);
    object.p0 = npcId;
    object.p1 = radius;
    return object;
}

} // namespace

VillageGroup chatVillage()
{
    VillageGroup group;
    group.room =
        foeRoom("LHI_CHAT",
                "three talking villagers: one gives gems and then sends her to the island select, one "
                "wanders by a drop, one speaks up by itself when she comes near",
                chatMap());
    group.room.objects = {placedVillager(242, 8.0f), placedVillager(246, 15.0f, 3),
                          placedVillager(243, 21.0f)};
    group.files = {
        {"242.kxnb", gemsScript},
        {"243.kxnb", wanderScript},
        {"246.kxnb", helloScript},
    };
    group.talks = {
        arenaLine("chatGems0", "Villager", "A traveller! Take these gems for the road.",
                  "Une voyageuse ! Prends ces gemmes pour la route.",
                  "¡Una viajera! Toma estas gemas para el camino.",
                  "Eine Reisende! Nimm diese Edelsteine mit.", "Una viaggiatrice! Prendi queste gemme."),
        arenaLine("chatGems1", "Tavessa", "Thank you!", "Merci !", "¡Gracias!", "Danke!", "Grazie!"),
        // The island select opens on a locked island: home lies to the right.
        arenaLine("chatSelect0", "Villager", "The sea is calm. Steer right for home, Wharrowtown!",
                  "La mer est calme. Barre à droite vers Wharrowtown !",
                  "El mar está en calma. ¡Vira a la derecha hacia Wharrowtown!",
                  "Das Meer ist ruhig. Steuere rechts nach Wharrowtown!",
                  "Il mare è calmo. Vira a destra verso Wharrowtown!"),
        arenaLine("chatHello0", "Villager", "Oh, hello there!", "Oh, bonjour !", "¡Oh, hola!", "Oh, hallo!",
                  "Oh, ciao!"),
    };
    return group;
}

} // namespace sample_data
